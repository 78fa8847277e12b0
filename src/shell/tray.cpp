/*
 * Shows the tray icon with a three-entry context menu and passes its choices and left clicks on to
 * the application. Each menu action carries its id both as object name and in its slot, and
 * menue_ereignis compares that id to choose the call on Anwendung. The icon keeps only a reference
 * to the application, which must outlive the Tray.
 */
#include "shell/tray.hpp"

#include "shell/anwendung.hpp"
#include "shell/hauptfenster.hpp"

namespace qv::shell {

Tray::Tray(Anwendung& app, const QIcon& symbol, QObject* parent) : QObject(parent), app_(app) {
    symbol_.setObjectName(QStringLiteral("haupt-tray"));
    const struct {
        const char* id;
        QString text;
    } eintraege[] = {
        {"oeffnen", QStringLiteral("Öffnen")},
        {"neuestes", QStringLiteral("Neuestes Briefing")},
        {"beenden", QStringLiteral("Beenden")},
    };
    for (const auto& e : eintraege) {
        QAction* aktion = menue_.addAction(e.text);
        aktion->setObjectName(QString::fromLatin1(e.id));
        const QString id = QString::fromLatin1(e.id);
        // The id is captured by value, so the slot does not depend on the local table that ends
        // with the constructor.
        connect(aktion, &QAction::triggered, this, [this, id] { menue_ereignis(id); });
    }
    // The menu is a member declared before the icon, so the icon is destroyed first and never
    // holds a dangling menu.
    symbol_.setContextMenu(&menue_);
    symbol_.setToolTip(QStringLiteral("Quorvalent"));
    // A null icon is skipped and the icon stays unset.
    if (!symbol.isNull()) symbol_.setIcon(symbol);
    connect(&symbol_, &QSystemTrayIcon::activated, this, &Tray::tray_klick);
    symbol_.show();
}

void Tray::meldung(const QString& titel, const QString& text) { symbol_.showMessage(titel, text); }

void Tray::menue_ereignis(const QString& id) {
    if (id == QLatin1String("neuestes")) {
        app_.hauptfenster_zeigen();
        // When there is no main window the script is not run; the script itself checks that the
        // page's function exists before calling it.
        if (HauptFenster* fenster = app_.hauptfenster())
            fenster->skript_ausfuehren(QStringLiteral("window.__QV_NEUESTES && window.__QV_NEUESTES();"));
    } else if (id == QLatin1String("oeffnen")) {
        app_.hauptfenster_zeigen();
    } else if (id == QLatin1String("beenden")) {
        app_.beenden();
    }
}

void Tray::tray_klick(QSystemTrayIcon::ActivationReason grund) {
    // Trigger is the toolkit's left-click activation; the right button (Context) opens the menu
    // on its own, and middle or double clicks do nothing.
    if (grund == QSystemTrayIcon::Trigger) app_.hauptfenster_zeigen();
}

}  // namespace qv::shell
