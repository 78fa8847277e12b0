#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/autostart.hpp"

namespace qv {

// What the commands need of the running program; the shell gives the real one, tests a fake.
class BefehlsUmgebung {
public:
    virtual ~BefehlsUmgebung() = default;
    virtual std::optional<std::filesystem::path> konfigordner() = 0;
    virtual Autostart& autostart() = 0;
    // Ends this process and starts the program anew; the call that asked for it never settles.
    // An error when the program cannot be started: the process then runs on.
    virtual Status neustarten() = 0;
    // Where the settings loader writes its diagnostic lines.
    virtual std::ostream& diagnose() = 0;
};

struct BefehlsAntwort {
    enum class Art {
        wert,        // `text` is the answer as compact JSON
        fehler,      // `text` is the error text for the page
        keine,       // the call never settles (restart)
        nicht_meins  // not one of the application's commands
    };
    Art art = Art::nicht_meins;
    std::string text;
};

// The application's three commands. `argumente` is the page's argument object as JSON text, so the
// settings reader sees the bytes the page sent (repeated keys, 300.0 and the like are refused).
BefehlsAntwort befehle_verteilen(std::string_view befehl, std::string_view argumente, BefehlsUmgebung& umgebung);

// The shell's own error texts, which reach the page unchanged.
namespace fehlertext {
std::string unbekannter_befehl(std::string_view befehl);
std::string ungueltiges_argument(std::string_view befehl, std::string_view schluessel, std::string_view grund);
std::string nicht_erlaubt(std::string_view befehl);
inline constexpr std::string_view kFremdeSeite = "Nicht erlaubt: Aufruf von einer fremden Seite";
}  // namespace fehlertext

// The permission check of the shell's own commands: family, command, label of the calling window.
using ErlaubnisPruefung =
    std::function<bool(std::string_view familie, std::string_view befehl, std::string_view fenster)>;

struct Seitenaufruf {
    std::string_view befehl;     // an application command, or "familie|befehl" for a shell command
    std::string_view argumente;  // JSON text of the argument object
    std::string_view fenster;    // label of the calling window
    bool eigene_seite = false;   // the caller is the app's own page in the main frame on the app's origin
};

// Everything a page call goes through: the origin check, the application's commands, then the shell's
// own commands under the permission check. Never answers `nicht_meins`.
BefehlsAntwort seitenaufruf_bearbeiten(const Seitenaufruf& aufruf, BefehlsUmgebung& umgebung,
                                       const ErlaubnisPruefung& erlaubnis);

}  // namespace qv
