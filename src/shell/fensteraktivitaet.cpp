#include "shell/fensteraktivitaet.hpp"

#include <QEvent>
#include <QWebEnginePage>
#include <QWidget>

namespace qv::shell {

FensterAktivitaet::FensterAktivitaet(QWidget& fenster, QWebEnginePage& seite)
    : QObject(&fenster), fenster_(fenster), seite_(seite) {
    fenster_.installEventFilter(this);
    // A new document starts without the mark: hand it the current state once it exists.
    connect(&seite_, &QWebEnginePage::loadFinished, this, [this] { melden(true); });
}

bool FensterAktivitaet::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (objekt == &fenster_) {
        switch (ereignis->type()) {
            case QEvent::ActivationChange:
            case QEvent::WindowStateChange:
            case QEvent::Show:
            case QEvent::Hide: melden(false); break;
            default: break;
        }
    }
    return QObject::eventFilter(objekt, ereignis);
}

void FensterAktivitaet::melden(bool auch_unveraendert) {
    const bool aktiv = fenster_.isVisible() && !fenster_.isMinimized() && fenster_.isActiveWindow();
    if (!auch_unveraendert && gemeldet_ == int(aktiv)) return;
    gemeldet_ = int(aktiv);
    // Between a navigation's commit and its first parsed element the document has no root; the
    // mark is then skipped, and the loadFinished report hands the state over.
    seite_.runJavaScript(
        aktiv ? QStringLiteral("document.documentElement&&document.documentElement.removeAttribute('data-ruhe');")
              : QStringLiteral("document.documentElement&&document.documentElement.setAttribute('data-ruhe','');"));
}

}  // namespace qv::shell
