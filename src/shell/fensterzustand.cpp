#include "shell/fensterzustand.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

Rechteck rechteck(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

std::vector<Rechteck> monitore() {
    std::vector<Rechteck> ergebnis;
    for (const QScreen* s : QGuiApplication::screens()) ergebnis.push_back(rechteck(s->geometry()));
    return ergebnis;
}

// The screen a window opens on: the one that holds the most of it, else the one Qt gives it.
const QScreen* bildschirm(const QRect& fenster, const QScreen* sonst) {
    const auto schirme = QGuiApplication::screens();
    if (const auto i = monitor_des_fensters(rechteck(fenster), monitore()); i && *i < std::size_t(schirme.size()))
        return schirme[qsizetype(*i)];
    return sonst ? sonst : QGuiApplication::primaryScreen();
}

// Until a window is shown its frame is unknown: the window manager puts it around the window
// when it maps it. The first fit keeps room for a frame as large as the common ones, so the
// window manager already places a window that fits; once the window is shown, the fit is done
// again with the real frame.
constexpr Rahmen kRahmenVorbehalt{8, 40, 8, 8};

class Einpasser final : public QObject {
public:
    Einpasser(QWidget& fenster, QRect wunsch, bool mit_ort, QSize min_wunsch)
        : QObject(&fenster), fenster_(fenster), wunsch_(wunsch), mit_ort_(mit_ort), min_wunsch_(min_wunsch) {
        fenster_.installEventFilter(this);
    }

    void vorab_einpassen() {
        const QScreen* schirm = mit_ort_ ? bildschirm(wunsch_, nullptr) : QGuiApplication::primaryScreen();
        if (!schirm) return;
        const Einpassung e = fenster_einpassen(rechteck(wunsch_), min_wunsch_.width(), min_wunsch_.height(),
                                               kRahmenVorbehalt, rechteck(schirm->availableGeometry()));
        fenster_.setMinimumSize(e.min_breite, e.min_hoehe);
        const QRect innen(e.innen.x, e.innen.y, e.innen.breite, e.innen.hoehe);
        // Without a saved place the window manager places the window.
        if (mit_ort_)
            fenster_.setGeometry(innen);
        else
            fenster_.resize(innen.size());
        gesetzt_ = fenster_.geometry();
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (objekt == &fenster_ && ereignis->type() == QEvent::Show && !nativ_) {
            nativ_ = fenster_.windowHandle();
            if (nativ_) nativ_->installEventFilter(this);
        } else if (objekt == nativ_ && ereignis->type() == QEvent::Expose && nativ_->isExposed()) {
            // The frame is known once the window manager has mapped the window. Fitted after this
            // event, not inside it.
            nativ_->removeEventFilter(this);
            fenster_.removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                nachher_einpassen();
                deleteLater();
            });
        }
        return false;
    }

private:
    void nachher_einpassen() {
        // A maximised or full-screen window has no frame of its normal state to measure; its
        // normal place keeps the first fit.
        if (fenster_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
        // Hidden again at once, the window comes back where it was hidden.
        if (!fenster_.isVisible()) return;
        const QRect ist = fenster_.geometry(), aussen = fenster_.frameGeometry();
        const Rahmen rahmen{ist.left() - aussen.left(), ist.top() - aussen.top(), aussen.right() - ist.right(),
                            aussen.bottom() - ist.bottom()};
        // What the first fit took away for a frame that may be smaller comes back, unless the
        // window has been resized or moved since.
        QRect basis = ist;
        if (ist.size() == gesetzt_.size()) basis.setSize(wunsch_.size());
        if (mit_ort_ && ist.topLeft() == gesetzt_.topLeft()) basis.moveTopLeft(wunsch_.topLeft());
        const QScreen* schirm = bildschirm(aussen, fenster_.screen());
        if (!schirm) return;
        const Einpassung e = fenster_einpassen(rechteck(basis), min_wunsch_.width(), min_wunsch_.height(), rahmen,
                                               rechteck(schirm->availableGeometry()));
        fenster_.setMinimumSize(e.min_breite, e.min_hoehe);
        const QRect innen(e.innen.x, e.innen.y, e.innen.breite, e.innen.hoehe);
        if (innen != ist) fenster_.setGeometry(innen);
    }

    QWidget& fenster_;
    const QRect wunsch_;
    const bool mit_ort_;
    const QSize min_wunsch_;
    QRect gesetzt_;
    QPointer<QWindow> nativ_;
};

}  // namespace

void fensterzustand_wiederherstellen(QWidget& fenster, const std::optional<std::filesystem::path>& ordner,
                                     bool tray_verfuegbar) {
    const auto pfad = datei(ordner);
    if (pfad) temp_reste_entfernen(*pfad);
    const auto zustand = pfad ? fensterzustand_lesen(lesen(*pfad), kLabel) : std::nullopt;
    // The window's own size and minimum, or the saved size, are what the window is asked to be.
    QRect wunsch(QPoint(), fenster.size());
    bool mit_ort = false;
    if (zustand) {
        wunsch = QRect(zustand->x, zustand->y, zustand->breite, zustand->hoehe);
        mit_ort = position_auf_monitor(rechteck(wunsch), monitore());
        if (!zustand->dekoriert) fenster.setWindowFlag(Qt::FramelessWindowHint, true);
    }
    auto* einpasser = new Einpasser(fenster, wunsch, mit_ort, fenster.minimumSize());
    einpasser->vorab_einpassen();
    if (zustand) {
        // Set on the hidden window, the state takes effect whenever it is first shown.
        fenster.setWindowState(zustand->vollbild    ? Qt::WindowFullScreen
                               : zustand->maximiert ? Qt::WindowMaximized
                                                    : Qt::WindowNoState);
        // A hidden start without a tray would leave no way back to the window.
        if (!zustand->sichtbar && tray_verfuegbar) return;
    }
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
