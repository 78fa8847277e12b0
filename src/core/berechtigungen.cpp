/*
 * Builds the catalogue of the shell's command families and the grant for the main window, and
 * answers whether a page call may run a shell command. Fixed command lists feed
 * berechtigungen_erzeugen. It pairs each command in a group's default set with the label "haupt"
 * and sorts the resulting grant. erlaubt_fuer then searches that grant, but only for calls from
 * the app's own page. berechtigungs_namen derives allow and deny names from a group's full command
 * list, not from its default set.
 */
#include "core/berechtigungen.hpp"

#include <algorithm>

namespace qv {
namespace {

using Liste = std::vector<std::string>;

// The main window's label: the only window the program creates.
constexpr std::string_view kFenster = "haupt";

// The command tables keep their hand-aligned columns.
// clang-format off
const Liste kApplication = {"name",          "version",         "identifier",      "package_kind",
                            "shell_version", "multiple_windows", "listener_add",   "listener_remove"};
const Liste kEvents = {"emit", "emit_to", "listen", "unlisten"};
const Liste kImages = {"from_rgba", "from_bytes", "from_path", "rgba", "size"};
const Liste kMenus = {"new",         "create_default", "append",         "prepend",       "insert",
                      "remove",      "remove_at",      "items",          "get",           "popup",
                      "set_as_app_menu", "set_as_window_menu", "set_as_help_menu", "set_as_windows_menu",
                      "text",        "set_text",       "is_enabled",     "set_enabled",   "is_checked",
                      "set_checked", "set_icon",       "set_accelerator"};
const Liste kPaths = {"resolve_directory", "resolve", "join", "normalize", "dirname", "extname", "basename",
                      "is_absolute"};
const Liste kResources = {"close"};
const Liste kTray = {"new",      "get_by_id",  "remove_by_id",       "set_icon",        "set_icon_as_template",
                     "set_menu", "set_tooltip", "set_title",         "set_visible",     "set_show_menu_on_left_click",
                     "set_temp_dir_path", "remove_all"};
const Liste kWebviews = {"list", "position", "size", "toggle_devtools"};
const Liste kWindows = {
    "list",          "inner_position",  "outer_position", "inner_size",     "outer_size",     "scale_factor",
    "title",         "theme",           "is_fullscreen",  "is_minimized",   "is_maximized",   "is_focused",
    "is_decorated",  "is_resizable",    "is_maximizable", "is_minimizable", "is_closable",    "is_visible",
    "is_enabled",    "is_always_on_top", "current_monitor", "primary_monitor", "available_monitors",
    "monitor_from_point", "cursor_position", "activity_name", "scene_identifier", "internal_toggle_maximize"};

const Liste kAutostart = {"enable", "disable", "is_enabled"};
const Liste kDialoge = {"message", "ask", "confirm", "open", "save"};
const Liste kBenachrichtigungen = {"notify", "is_permission_granted", "request_permission"};
const Liste kUpdater = {"check", "download", "install", "download_and_install"};
const Liste kFensterzustand = {"save_window_state", "restore_state", "filename"};
// clang-format on

Liste ohne(Liste befehle, const Liste& weg) {
    // Every command that appears in `weg` is removed from the copy, and names in `weg` that are
    // not in the list are ignored; for example, ohne(kWebviews, {"toggle_devtools"}) leaves list,
    // position and size.
    std::erase_if(befehle, [&](const std::string& b) { return std::find(weg.begin(), weg.end(), b) != weg.end(); });
    return befehle;
}

}  // namespace

std::vector<std::string> berechtigungs_namen(const BerechtigungsGruppe& gruppe) {
    std::vector<std::string> namen;
    for (const auto& b : gruppe.befehle) {
        // Each command gives two names in this order, so a group of n commands yields 2n names;
        // for example, "name" gives "allow-name" and then "deny-name".
        namen.push_back("allow-" + b);
        namen.push_back("deny-" + b);
    }
    return namen;
}

Berechtigungen berechtigungen_erzeugen() {
    Berechtigungen b;
    // Read-only queries only: nothing that changes the desktop, listens, draws or opens tools.
    b.katalog = {
        {"application", kApplication, ohne(kApplication, {"listener_add", "listener_remove"})},
        {"autostart", kAutostart, {}},
        {"dialog", kDialoge, {}},
        {"events", kEvents, {}},
        {"images", kImages, {}},
        {"menus", kMenus, {}},
        {"notification", kBenachrichtigungen, {}},
        {"paths", kPaths, kPaths},
        {"resources", kResources, {}},
        {"tray", kTray, {}},
        {"updater", kUpdater, {}},
        {"webviews", kWebviews, ohne(kWebviews, {"toggle_devtools"})},
        {"window_state", kFensterzustand, {}},
        {"windows", kWindows, ohne(kWindows, {"internal_toggle_maximize"})},
    };
    // Only the default sets enter the grant: "paths" contributes all eight of its commands,
    // "application" six, and "windows" every command except internal_toggle_maximize, while groups
    // with an empty default set contribute nothing.
    for (const auto& gruppe : b.katalog) {
        for (const auto& befehl : gruppe.standard) b.erlaubt.push_back({gruppe.name, befehl, std::string(kFenster)});
    }
    // The defaulted comparison orders by family, then command, then window, which gives the
    // ascending order the header states; erlaubt_fuer scans linearly and does not depend on this
    // order.
    std::sort(b.erlaubt.begin(), b.erlaubt.end());
    return b;
}

bool Berechtigungen::erlaubt_fuer(std::string_view fenster_label, std::string_view familie, std::string_view befehl,
                                  bool eigene_seite) const {
    // A call that does not come from the app's own page is refused before the grant is consulted,
    // whatever window label it carries.
    if (!eigene_seite) return false;
    // The window patterns carry no wildcard, so matching is plain equality.
    return std::any_of(erlaubt.begin(), erlaubt.end(), [&](const Erlaubnis& e) {
        // All three fields must match; a call from "haupt" for family "paths" and command "join"
        // passes, and the same command from any other label fails.
        return e.familie == familie && e.befehl == befehl && e.fenster == fenster_label;
    });
}

}  // namespace qv
