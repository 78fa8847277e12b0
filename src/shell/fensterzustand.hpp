#pragma once

#include <filesystem>
#include <optional>

#include <QRect>

class QWidget;

namespace qv::shell {

// `.window-state.json` in the configuration folder: size, position, maximised, visible,
// decorations and full screen of the main window.
void fensterzustand_wiederherstellen(QWidget& fenster, const std::optional<std::filesystem::path>& ordner,
                                     bool tray_verfuegbar);
void fensterzustand_speichern(const QWidget& fenster, const std::optional<std::filesystem::path>& ordner);

// The window's inner rectangle in its normal state, also while it is maximised or full screen.
QRect normale_geometrie(const QWidget& fenster);

}  // namespace qv::shell
