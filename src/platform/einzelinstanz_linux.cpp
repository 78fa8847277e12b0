#include "platform/einzelinstanz.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "core/identitaet.hpp"
#include "platform/umgebung.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {

namespace {

// A folder only this user can place sockets in: a real folder (no link), ours, writable by nobody else.
std::optional<std::string> ordner_mangel(const std::filesystem::path& ordner) {
    struct stat st {};
    if (::lstat(ordner.c_str(), &st) != 0) return std::system_category().message(errno);
    if (!S_ISDIR(st.st_mode)) return "kein Ordner";
    if (st.st_uid != ::geteuid()) return "gehört einem anderen Benutzer";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "für andere beschreibbar";
    return std::nullopt;
}

// The session's runtime folder when it is set and private; else a 0700 folder of our own in the
// temp folder, which another user may have made first: then it is refused.
Ergebnis<std::filesystem::path> laufzeitordner() {
    if (auto xdg = absoluter_pfad(std::getenv("XDG_RUNTIME_DIR")); xdg && !ordner_mangel(*xdg)) return *xdg;
    const auto temp = absoluter_pfad(std::getenv("TMPDIR")).value_or("/tmp");
    const auto ordner =
        temp / system::pfad_aus_utf8(std::string(identitaet::kIdentifier) + "-" + std::to_string(::geteuid()));
    if (::mkdir(ordner.c_str(), 0700) != 0 && errno != EEXIST)
        return Fehler{"Laufzeitordner " + system::utf8_aus_pfad(ordner) + ": " + std::system_category().message(errno)};
    if (auto mangel = ordner_mangel(ordner))
        return Fehler{"Laufzeitordner " + system::utf8_aus_pfad(ordner) + ": " + *mangel};
    return ordner;
}

}  // namespace

Ergebnis<InstanzOrt> instanz_ort(const std::string& name) {
    auto ordner = laufzeitordner();
    if (!ordner) return Fehler{ordner.fehler()};
    return InstanzOrt{system::utf8_aus_pfad(ordner.wert() / system::pfad_aus_utf8(name)),
                      ordner.wert() / system::pfad_aus_utf8(name + ".lock")};
}

bool gegenseite_ist_benutzer(std::intptr_t deskriptor, bool) {
    ucred gegenseite{};
    socklen_t laenge = sizeof gegenseite;
    if (::getsockopt(static_cast<int>(deskriptor), SOL_SOCKET, SO_PEERCRED, &gegenseite, &laenge) != 0) return false;
    return laenge == sizeof gegenseite && gegenseite.uid == ::geteuid();
}

}  // namespace qv::platform
