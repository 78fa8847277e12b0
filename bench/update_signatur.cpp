// Verification time and peak memory of one package check, as the update thread does it:
// the whole package in memory, then the minisign check of exactly those bytes.
#include <sys/resource.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/minisign.hpp"

namespace {

long spitze_kib() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss;
}

std::string lesen(const char* pfad) {
    std::ifstream in(pfad, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends in the 16 KiB pieces in which libcurl hands over a download.
std::string wie_heruntergeladen(const char* pfad) {
    std::ifstream in(pfad, std::ios::binary);
    std::string daten;
    char stueck[16384];
    while (in.read(stueck, sizeof stueck) || in.gcount() > 0)
        daten.append(stueck, static_cast<std::size_t>(in.gcount()));
    return daten;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "aufruf: update_signatur PAKET SIGNATUR PUBKEY_BASE64\n";
        return 2;
    }
    const auto schluessel = qv::minisign_schluessel_lesen(lesen(argv[3]));
    if (!schluessel) {
        std::cerr << schluessel.fehler() << "\n";
        return 1;
    }
    const std::string signatur = lesen(argv[2]);
    const long vorher = spitze_kib();
    const std::string paket = wie_heruntergeladen(argv[1]);
    const long geladen = spitze_kib();
    const auto start = std::chrono::steady_clock::now();
    const auto s = qv::minisign_pruefen(schluessel.wert(), signatur, paket, "0.7.0");
    const auto dauer = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    if (!s) {
        std::cerr << s.fehler() << "\n";
        return 1;
    }
    std::cout << "package bytes:            " << paket.size() << "\n"
              << "verification time:        " << dauer.count() << " ms\n"
              << "peak RSS before load:     " << vorher / 1024 << " MiB\n"
              << "peak RSS after download: " << geladen / 1024 << " MiB\n"
              << "peak RSS after verify:    " << spitze_kib() / 1024 << " MiB\n";
}
