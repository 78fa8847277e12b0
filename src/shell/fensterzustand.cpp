#include "shell/fensterzustand.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/atomar.hpp"
#include "core/datei.hpp"
#include "core/fensterzustand.hpp"

namespace qv::shell {

namespace {

constexpr std::string_view kLabel = "haupt";

std::optional<std::filesystem::path> datei(const std::optional<std::filesystem::path>& ordner) {
    if (!ordner) return std::nullopt;
    return *ordner / ".window-state.json";
}

std::string lesen(const std::filesystem::path& pfad) {
    std::string text;
    (void)datei_lesen(pfad, text);
    return text;
}

}  // namespace

void fensterzustand_wiederherstellen(QWidget& fenster, const std::optional<std::filesystem::path>& ordner,
                                     bool tray_verfuegbar) {
    const auto pfad = datei(ordner);
    if (pfad) temp_reste_entfernen(*pfad);
    const auto zustand = pfad ? fensterzustand_lesen(lesen(*pfad), kLabel) : std::nullopt;
    if (!zustand) {
        fenster.show();
        return;
    }
    std::vector<Rechteck> monitore;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        monitore.push_back({g.x(), g.y(), g.width(), g.height()});
    }
    const QRect ort(zustand->x, zustand->y, zustand->breite, zustand->hoehe);
    if (position_auf_monitor({ort.x(), ort.y(), ort.width(), ort.height()}, monitore))
        fenster.setGeometry(ort);
    else
        fenster.resize(ort.size());
    if (!zustand->dekoriert) fenster.setWindowFlag(Qt::FramelessWindowHint, true);
    // Set on the hidden window, the state takes effect whenever it is first shown.
    fenster.setWindowState(zustand->vollbild    ? Qt::WindowFullScreen
                           : zustand->maximiert ? Qt::WindowMaximized
                                                : Qt::WindowNoState);
    // A hidden start without a tray would leave no way back to the window.
    if (!zustand->sichtbar && tray_verfuegbar) return;
    fenster.show();
}

QRect normale_geometrie(const QWidget& fenster) {
    return (fenster.isMaximized() || fenster.isFullScreen()) ? fenster.normalGeometry() : fenster.geometry();
}

void fensterzustand_speichern(const QWidget& fenster, const std::optional<std::filesystem::path>& ordner) {
    const auto pfad = datei(ordner);
    if (!pfad) return;
    // The normal geometry, so an un-maximised window comes back where it was.
    const QRect normal = normale_geometrie(fenster);
    FensterZustand z;
    z.breite = normal.width();
    z.hoehe = normal.height();
    z.x = normal.x();
    z.y = normal.y();
    z.maximiert = fenster.isMaximized();
    z.sichtbar = fenster.isVisible();
    z.dekoriert = !fenster.windowFlags().testFlag(Qt::FramelessWindowHint);
    z.vollbild = fenster.isFullScreen();
    std::error_code ignoriert;
    std::filesystem::create_directories(pfad->parent_path(), ignoriert);
    (void)atomar_schreiben(*pfad, fensterzustand_schreiben(lesen(*pfad), kLabel, z));
}

}  // namespace qv::shell
