// Clients that ask for a large file and never read it, while one ordinary client keeps asking
// for a small one: how long the ordinary answers take, how many of the slow answers were begun,
// and how much memory the kernel holds for TCP meanwhile (against its pressure threshold, the
// middle value of net.ipv4.tcp_mem). Prints one line of figures.
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "netz_hilfen.hpp"

namespace {

using Uhr = std::chrono::steady_clock;

std::string anfrage(const std::string& pfad, std::uint16_t port, bool schliessen) {
    return "GET " + pfad + " HTTP/1.1\r\n" + testnetz::host_kopf(port) + (schliessen ? "Connection: close\r\n" : "") +
           "\r\n";
}

// Pages of memory the kernel has allocated for TCP, system-wide.
long tcp_seiten() {
    std::ifstream f("/proc/net/sockstat");
    std::string zeile;
    while (std::getline(f, zeile)) {
        if (zeile.rfind("TCP:", 0) != 0) continue;
        const auto p = zeile.find(" mem ");
        if (p != std::string::npos) return std::atol(zeile.c_str() + p + 5);
    }
    return -1;
}

long druckschwelle() {
    std::ifstream f("/proc/sys/net/ipv4/tcp_mem");
    long klein = 0, mitte = 0;
    f >> klein >> mitte;
    return mitte;
}

// One ordinary request on a fresh connection: milliseconds until the whole answer is in, or a
// negative value when it was not a complete 200.
double normale_anfrage(std::uint16_t port, const std::string& pfad) {
    const auto anfang = Uhr::now();
    const int s = testnetz::verbinden(port);
    if (s < 0) return -1;
    testnetz::alles_senden(s, anfrage(pfad, port, true));
    const auto a = testnetz::zerlegen(testnetz::bis_ende_lesen(s, std::chrono::seconds(60)));
    ::close(s);
    if (a.status != 200 || a.feld("Content-Length") != std::to_string(a.rumpf.size())) return -1;
    return std::chrono::duration<double, std::milli>(Uhr::now() - anfang).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: langsame_klienten PORT LARGE_PATH SMALL_PATH CLIENTS HOLD_SECONDS\n";
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::string gross = argv[2], klein = argv[3];
    const int anzahl = std::atoi(argv[4]);
    const auto halten = std::chrono::seconds(std::atoi(argv[5]));

    rlimit grenze{};
    ::getrlimit(RLIMIT_NOFILE, &grenze);
    grenze.rlim_cur = grenze.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &grenze);
    if (grenze.rlim_cur < static_cast<rlim_t>(anzahl) + 64) {
        std::cerr << "descriptor limit " << grenze.rlim_cur << " is too low for " << anzahl << " clients\n";
        return 1;
    }

    const long vorher = tcp_seiten();
    std::atomic<long> spitze{vorher};
    std::atomic<bool> fertig{false};
    std::thread messer([&] {
        while (!fertig) {
            const long jetzt = tcp_seiten();
            if (jetzt > spitze) spitze = jetzt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    // The ordinary client asks all the time, from before the first slow client on.
    std::vector<double> zeiten;
    int fehlschlaege = 0;
    std::thread normal([&] {
        while (!fertig) {
            const double ms = normale_anfrage(port, klein);
            if (ms < 0)
                ++fehlschlaege;
            else
                zeiten.push_back(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    std::vector<int> langsam;
    const auto anfang = Uhr::now();
    for (int i = 0; i < anzahl; ++i) {
        const int s = testnetz::verbinden(port);
        if (s < 0) {
            std::cerr << "slow client " << i << " could not connect\n";
            break;
        }
        testnetz::alles_senden(s, anfrage(gross, port, false));
        langsam.push_back(s);
    }
    const double verbunden_s = std::chrono::duration<double>(Uhr::now() - anfang).count();
    std::this_thread::sleep_until(anfang + halten);

    // An answer is begun when some of it waits unread in the client's socket.
    int begonnen = 0;
    for (int s : langsam) {
        int n = 0;
        if (::ioctl(s, FIONREAD, &n) == 0 && n > 0) ++begonnen;
    }
    fertig = true;
    normal.join();
    messer.join();
    for (int s : langsam) ::close(s);

    std::sort(zeiten.begin(), zeiten.end());
    const double median = zeiten.empty() ? -1 : zeiten[zeiten.size() / 2];
    const double hoechstens = zeiten.empty() ? -1 : zeiten.back();
    const long schwelle = druckschwelle();
    const double seite = static_cast<double>(::sysconf(_SC_PAGESIZE));
    std::printf(
        "%d slow clients (%d answers begun, connected in %.1f s) | ordinary request: %zu answered, %d failed, "
        "median %.0f ms, max %.0f ms | TCP memory peak %ld pages = %.0f MB (before %ld, pressure threshold %ld = %.0f "
        "MB)\n",
        static_cast<int>(langsam.size()), begonnen, verbunden_s, zeiten.size(), fehlschlaege, median, hoechstens,
        spitze.load(), spitze.load() * seite / 1e6, vorher, schwelle, schwelle * seite / 1e6);
    return langsam.size() == static_cast<std::size_t>(anzahl) ? 0 : 1;
}
