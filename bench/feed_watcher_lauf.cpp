// Drives the feed watcher's cycle and wait for the benchmark: three cycles against BASE, with
// WAIT seconds between them, status file in FOLDER. Marker lines on standard error let a syscall
// trace be split into cycles and waits.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <thread>

#include "core/feed_watcher.hpp"
#include "core/wecker.hpp"

namespace {
class Stumm final : public qv::Benachrichtiger {
public:
    qv::Status zeigen(const std::string&, const std::string&) override { return {}; }
};
void marke(const char* text) { (void)!::write(2, text, std::char_traits<char>::length(text)); }
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string basis = argv[1];
    const std::filesystem::path status = std::filesystem::path(argv[2]) / "app_status.json";
    const int warten = std::atoi(argv[3]);
    std::thread faden([&] {
        std::cerr << "TID " << ::syscall(SYS_gettid) << std::endl;
        Stumm stumm;
        qv::Wecker wecker;
        qv::FeedUmgebung u{stumm, [&] { return std::optional(status); },
                           [&](std::chrono::seconds s) { return wecker.schlafen(s); }, std::cerr};
        auto klient = qv::HttpKlient::erzeugen().wert();
        qv::FeedZustand zustand{basis + "/daten/feed.json", std::nullopt};
        for (int i = 0; i < 3; ++i) {
            marke("ZYKLUS_ANFANG\n");
            qv::feed_zyklus(klient, zustand, u);
            marke("WARTEN_ANFANG\n");
            if (i < 2) wecker.schlafen(std::chrono::seconds(warten));
            marke("WARTEN_ENDE\n");
        }
    });
    faden.join();
}
