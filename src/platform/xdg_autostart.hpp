#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/autostart.hpp"

namespace qv::platform {

// The Linux desktops' autostart entry (a desktop file), the form autostart_erzeugen takes here.

// Where the desktop looks for this program's autostart entry: autostart/ in the user's
// configuration folder (xdg_konfig_basis: $XDG_CONFIG_HOME, else $HOME/.config; only absolute
// settings count). Null pointers stand for unset variables.
std::optional<std::filesystem::path> xdg_autostart_pfad(const char* xdg_config_home, const char* home);

// The entry's text: Exec is the quoted absolute program path, without arguments. Fails for a path
// that a desktop entry cannot carry (no UTF-8, a line break) and for one that is not absolute.
Ergebnis<std::string> xdg_autostart_eintrag(const std::filesystem::path& programm);

// The facility over one entry file: registered means the file exists.
class XdgAutostart final : public Autostart {
public:
    XdgAutostart(std::optional<std::filesystem::path> eintrag, std::filesystem::path programm)
        : eintrag_(std::move(eintrag)), programm_(std::move(programm)) {}

    Ergebnis<bool> ist_aktiv() override;
    Status aktivieren() override;
    Status deaktivieren() override;

private:
    std::optional<std::filesystem::path> eintrag_;
    std::filesystem::path programm_;
};

}  // namespace qv::platform
