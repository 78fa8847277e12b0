#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One group of the shell's commands that pages could call: its family name, every command, and
// the commands of its default set. Each command has an allow and a deny permission.
struct BerechtigungsGruppe {
    std::string name;
    std::vector<std::string> befehle;
    std::vector<std::string> standard;
};

// One allowed command for windows whose label matches `fenster` exactly.
struct Erlaubnis {
    std::string familie;
    std::string befehl;
    std::string fenster;
    auto operator<=>(const Erlaubnis&) const = default;
};

struct Berechtigungen {
    std::vector<BerechtigungsGruppe> katalog;  // ascending by group name
    std::vector<Erlaubnis> erlaubt;            // the resolved grant, ascending by family and command

    // A page's call to a shell command: allowed only for the app's own page in a window whose label
    // matches a grant of exactly this command.
    bool erlaubt_fuer(std::string_view fenster_label, std::string_view familie, std::string_view befehl,
                      bool eigene_seite) const;
};

// The catalogue and the grant of window `haupt`: the read-only query commands only.
Berechtigungen berechtigungen_erzeugen();

// "allow-<command>" / "deny-<command>": the permission names of a group's catalogue.
std::vector<std::string> berechtigungs_namen(const BerechtigungsGruppe& gruppe);

}  // namespace qv
