#include "core/programm_ersetzen.hpp"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace qv {
namespace {

struct DateiSchliessen {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string zufallsendung() {
    unsigned char roh[8];
    randombytes_buf(roh, sizeof roh);
    char hex[sizeof roh * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, roh, sizeof roh);
    return hex;
}

}  // namespace

Status programm_ersetzen(const std::filesystem::path& ziel, std::string_view inhalt) {
    namespace fs = std::filesystem;
    if (sodium_init() < 0) return Fehler{"libsodium nicht verfügbar"};
    std::error_code ec;
    const auto rechte = fs::status(ziel, ec).permissions();
    if (ec) return Fehler{ziel.string() + ": " + ec.message()};

    const fs::path neu = ziel.parent_path() / ("." + ziel.filename().string() + ".neu-" + zufallsendung());
    {
        // "x": never reuse a file someone else placed under that name.
        std::unique_ptr<std::FILE, DateiSchliessen> f(std::fopen(neu.string().c_str(), "wbx"));
        if (!f) return Fehler{neu.string() + ": " + std::strerror(errno)};
        const bool geschrieben = std::fwrite(inhalt.data(), 1, inhalt.size(), f.get()) == inhalt.size() &&
                                 std::fflush(f.get()) == 0;
        const int fehler = errno;
        if (!geschrieben || std::fclose(f.release()) != 0) {
            fs::remove(neu, ec);
            return Fehler{neu.string() + ": " + std::strerror(geschrieben ? errno : fehler)};
        }
    }
    fs::permissions(neu, rechte, fs::perm_options::replace, ec);
    if (!ec) fs::rename(neu, ziel, ec);
    if (ec) {
        const std::string text = ziel.string() + ": " + ec.message();
        std::error_code egal;
        fs::remove(neu, egal);
        return Fehler{text};
    }
    return Status::erfolg();
}

}  // namespace qv
