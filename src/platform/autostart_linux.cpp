/*
 * Manages the XDG autostart desktop entry. xdg_autostart_pfad places it as
 * autostart/<identifier>.desktop under the config base that xdg_konfig_basis derives from
 * XDG_CONFIG_HOME and HOME. xdg_autostart_eintrag renders the entry text with a quoted Exec path.
 * XdgAutostart tests, writes and removes that one file.
 */
#include <cstdlib>
#include <system_error>

#include "core/atomar.hpp"
#include "core/identitaet.hpp"
#include "core/strikt_json.hpp"
#include "platform/autostart.hpp"
#include "platform/prozess.hpp"
#include "platform/umgebung.hpp"
#include "platform/xdg_autostart.hpp"
#include "system/dateisystem.hpp"

namespace qv::platform {
namespace {

const std::string kOrdnerUnbekannt = "Autostart-Ordner unbekannt";
const std::string kKeinUtf8 = "Programmpfad ist kein gültiges UTF-8 — kein Autostart-Eintrag möglich";

}  // namespace

std::optional<std::filesystem::path> xdg_autostart_pfad(const char* xdg_config_home, const char* home) {
    auto basis = xdg_konfig_basis(xdg_config_home, home);
    if (!basis) return std::nullopt;
    return *basis / "autostart" / system::pfad_aus_utf8(std::string(identitaet::kIdentifier) + ".desktop");
}

Ergebnis<std::string> xdg_autostart_eintrag(const std::filesystem::path& programm) {
    if (!programm.is_absolute()) return Fehler{std::string(kProgrammUnbekannt)};
    // A desktop entry is UTF-8 text with no escape for other bytes, so a path that is no UTF-8
    // cannot be named in it; written as it stands, GLib's reader (most desktops') refuses the value.
    const std::string& pfad = programm.native();
    if (!strikt::ist_utf8(pfad)) return Fehler{kKeinUtf8};
    // Inside the quoted argument ", `, $ and \ take a backslash; then the value level doubles every
    // backslash, and % would start a field code.
    std::string exec = "\"";
    for (char c : pfad) {
        // A line break would end the Exec value and start a new line of the entry, so it has no
        // quoted form and is refused.
        if (c == '\n' || c == '\r') return Fehler{"Programmpfad mit Zeilenumbruch"};
        // For example, /opt/a$b becomes "/opt/a\\$b" in the file: the backslash the quoted
        // argument needs is itself doubled at the value level.
        if (c == '"' || c == '`' || c == '$') {
            exec += "\\\\";
            exec += c;
        } else if (c == '\\') {
            exec += "\\\\\\\\";
        } else if (c == '%') {
            // %% is the desktop-entry form of a literal percent sign.
            exec += "%%";
        } else {
            exec += c;
        }
    }
    exec += "\"";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(identitaet::kProduktName) +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Ergebnis<bool> XdgAutostart::ist_aktiv() {
    if (!eintrag_) return Fehler{kOrdnerUnbekannt};
    std::error_code ec;
    auto st = std::filesystem::symlink_status(*eintrag_, ec);
    // not_found is tested before ec, so a missing entry counts as inactive; symlink_status does
    // not follow links, so a dangling link still counts as active.
    if (st.type() == std::filesystem::file_type::not_found) return false;
    if (ec) return Fehler{ec.message()};
    return true;
}

Status XdgAutostart::aktivieren() {
    if (!eintrag_) return Fehler{kOrdnerUnbekannt};
    auto text = xdg_autostart_eintrag(programm_);
    if (!text) return Fehler{text.fehler()};
    std::error_code ec;
    // The autostart folder may not exist yet; create_directories also succeeds when it already
    // does.
    std::filesystem::create_directories(eintrag_->parent_path(), ec);
    if (ec) return Fehler{ec.message()};
    return atomar_schreiben(*eintrag_, text.wert());
}

Status XdgAutostart::deaktivieren() {
    if (!eintrag_) return Fehler{kOrdnerUnbekannt};
    std::error_code ec;
    // remove reports no error for a missing file, so deactivating twice succeeds.
    std::filesystem::remove(*eintrag_, ec);
    if (ec) return Fehler{ec.message()};
    return Status::erfolg();
}

std::unique_ptr<Autostart> autostart_erzeugen(std::filesystem::path programm) {
    return std::make_unique<XdgAutostart>(xdg_autostart_pfad(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")),
                                          std::move(programm));
}

}  // namespace qv::platform
