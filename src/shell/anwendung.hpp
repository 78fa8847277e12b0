#pragma once

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/autostart.hpp"
#include "core/befehle.hpp"
#include "core/kontext.hpp"
#include "system/ergebnis.hpp"

class QWebEngineProfile;

namespace qv::shell {

class Einzelinstanz;
class HauptFenster;
class Tray;

// The application handle: what the setup step, the handlers and the commands share.
class Anwendung final : public QObject {
    Q_OBJECT
public:
    Anwendung(AppKontext kontext, Einzelinstanz& instanz);
    ~Anwendung() override;

    const AppKontext& kontext() const { return kontext_; }
    // The permission check of the shell's own commands for the app's own page.
    bool erlaubt(std::string_view familie, std::string_view befehl, std::string_view fenster) const;
    // The updater's compiled-in public key (Base64 of minisign's key file).
    const std::string& update_pubkey() const { return kontext_.updater.pubkey; }
    std::optional<std::filesystem::path> konfigordner() const;
    Autostart& autostart() { return *autostart_; }
    BefehlsUmgebung& befehlsumgebung() { return *umgebung_; }

    // Managed state: written once by the setup step, read on every close request.
    void schliessen_zum_tray_setzen(bool wert) { schliessen_zum_tray_ = wert; }
    std::optional<bool> schliessen_zum_tray() const { return schliessen_zum_tray_; }

    Status hauptfenster_erzeugen(const QString& init_skript);
    Status tray_erzeugen();
    // A message at the tray icon (the notifications of systems that show them there); GUI thread only.
    Status tray_meldung(const QString& titel, const QString& text);
    // The window `haupt`, or null before the setup step created it.
    HauptFenster* hauptfenster() const { return fenster_; }

    // Show, un-minimise, focus; nothing when there is no window.
    void hauptfenster_zeigen();
    // Ends the event loop with 0; the tray's "Beenden".
    void beenden();

    // Ends this process after its clean-up and starts the program anew as the one running instance.
    // Used by `app_neustarten` and after an installed update. A program that cannot be started is
    // found before anything is let go: then one line, the error, and the app runs on.
    Status neustarten();
    bool neustart_angefordert() const { return neustart_; }
    // Called by main once the event loop has ended: saves the window state, removes tray and window.
    // main starts the new process of a restart only after the application object is gone.
    void abbauen();

    // Remembers the window's state now; `abschliessend` when the window is about to close for good,
    // so the state it had while open is the one kept.
    void fensterzustand_sichern(bool abschliessend = false);

private:
    AppKontext kontext_;
    Einzelinstanz& instanz_;
    std::unique_ptr<Autostart> autostart_;
    std::unique_ptr<BefehlsUmgebung> umgebung_;
    std::optional<bool> schliessen_zum_tray_;
    QWebEngineProfile* profil_ = nullptr;
    HauptFenster* fenster_ = nullptr;
    Tray* tray_ = nullptr;
    bool neustart_ = false;
    bool zustand_abgeschlossen_ = false;
};

}  // namespace qv::shell
