#include "core/atomar.hpp"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#include "system/dateisystem.hpp"

namespace qv {
namespace fs = std::filesystem;

namespace {

// The same bound the kernel sets for a path, so a loop of links ends with the system's text.
constexpr int kHoechstensLinks = 40;

// "<name>.tmp-": what every temporary file of `echt` begins with.
fs::path::string_type temp_praefix(const fs::path& echt) {
    fs::path::string_type praefix = echt.filename().native();
    praefix += fs::path(".tmp-").native();
    return praefix;
}

// Unique within the folder: process id and a per-process counter.
fs::path temp_name(const fs::path& echt) {
    static std::atomic<unsigned> zaehler{0};
    fs::path p = echt.parent_path();
    p /= temp_praefix(echt) +
         fs::path(std::to_string(system::prozess_kennung()) + "-" + std::to_string(zaehler++)).native();
    return p;
}

// The writer's process id from the part after the prefix, "<pid>-<counter>"; nothing for names
// that are not ours.
std::optional<unsigned long> temp_prozess(const fs::path::string_type& rest) {
    unsigned long kennung = 0;
    std::size_t i = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        if (kennung > 100'000'000UL) return std::nullopt;
        kennung = kennung * 10 + static_cast<unsigned long>(rest[i] - '0');
    }
    if (i == 0 || i + 1 >= rest.size() || rest[i] != '-') return std::nullopt;
    for (++i; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    return kennung;
}

}  // namespace

Ergebnis<fs::path> link_aufloesen(const fs::path& ziel) {
    fs::path p = ziel;
    for (int i = 0; i <= kHoechstensLinks; ++i) {
        std::error_code ec;
        // Anything that cannot be looked at is left to the write, which reports it in its own words.
        if (fs::symlink_status(p, ec).type() != fs::file_type::symlink) return p;
        const fs::path weiter = fs::read_symlink(p, ec);
        if (ec) return Fehler{ec.message()};
        p = weiter.is_absolute() ? weiter : p.parent_path() / weiter;
    }
    return Fehler{std::make_error_code(std::errc::too_many_symbolic_link_levels).message()};
}

Status atomar_schreiben(const fs::path& ziel, std::string_view inhalt, std::optional<fs::perms> rechte) {
    auto echt = link_aufloesen(ziel);
    if (!echt) return Fehler{echt.fehler()};
    return system::datei_ersetzen(echt.wert(), temp_name(echt.wert()), inhalt, rechte);
}

void temp_reste_entfernen(const fs::path& ziel) {
    const auto echt = link_aufloesen(ziel);
    if (!echt) return;
    const auto praefix = temp_praefix(echt.wert());
    const fs::path ordner = echt.wert().parent_path().empty() ? fs::path(".") : echt.wert().parent_path();
    std::error_code ec;
    for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
        const fs::path::string_type name = it->path().filename().native();
        if (name.compare(0, praefix.size(), praefix) != 0) continue;
        const auto kennung = temp_prozess(name.substr(praefix.size()));
        if (!kennung || *kennung == system::prozess_kennung() || system::prozess_lebt(*kennung)) continue;
        std::error_code egal;
        if (fs::symlink_status(it->path(), egal).type() == fs::file_type::regular) fs::remove(it->path(), egal);
    }
}

}  // namespace qv
