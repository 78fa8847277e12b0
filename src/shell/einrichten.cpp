/*
 * Performs the one-time startup in order: configuration, base choice and optional local server,
 * close and autostart settings, window and tray, then the feed and update services.
 */
#include "shell/einrichten.hpp"

#include <iostream>

#include "core/basis.hpp"
#include "core/konfig.hpp"
#include "shell/anwendung.hpp"
#include "shell/dienste.hpp"
#include "system/dateisystem.hpp"

namespace qv::shell {

Status einrichten(Anwendung& app) {
    const AppKonfig konfig = konfig_laden(app.konfigordner(), std::cerr);

    const BasisWahl wahl = basis_waehlen(konfig);
    if (wahl.meldung) std::cerr << *wahl.meldung << '\n';
    if (wahl.lokal) lokalen_server_starten(system::pfad_aus_utf8(konfig.lokal_ordner), konfig.lokal_port);

    app.schliessen_zum_tray_setzen(schliessen_zum_tray(konfig.beim_schliessen));

    // An autostart failure is only reported; setup continues.
    if (const Status s = autostart_abgleichen(app.autostart(), konfig.autostart); !s)
        std::cerr << "Autostart nicht umstellbar: " << s.fehler() << '\n';

    const std::string skript = init_skript(wahl.basis);
    // A window or tray error returns early, so the feed watcher and update check never start.
    if (Status s = app.hauptfenster_erzeugen(QString::fromStdString(skript)); !s) return s;
    if (Status s = app.tray_erzeugen(); !s) return s;

    feed_watcher_starten(app, wahl.basis, konfig.poll_sekunden);
    update_pruefung_starten(app, wahl.basis);
    return {};
}

}  // namespace qv::shell
