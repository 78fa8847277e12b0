#include "shell/anwendung.hpp"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWebEngineProfile>

#include <iostream>

#include "platform/autostart.hpp"
#include "platform/konfigordner.hpp"
#include "platform/prozess.hpp"
#include "shell/einzelinstanz.hpp"
#include "shell/fensteraktivitaet.hpp"
#include "shell/fensterzustand.hpp"
#include "shell/hauptfenster.hpp"
#include "shell/schema.hpp"
#include "shell/tray.hpp"

namespace qv::shell {

namespace {

class ShellUmgebung final : public BefehlsUmgebung {
public:
    explicit ShellUmgebung(Anwendung& app) : app_(app) {}
    std::optional<std::filesystem::path> konfigordner() override { return app_.konfigordner(); }
    Autostart& autostart() override { return app_.autostart(); }
    Status neustarten() override { return app_.neustarten(); }
    std::ostream& diagnose() override { return std::cerr; }

private:
    Anwendung& app_;
};

QIcon fenstersymbol(const FensterIcon& icon) {
    const auto& pixel = icon.rgba;
    if (icon.breite != 32 || icon.hoehe != 32) return {};
    if (pixel.size() != 32 * 32 * 4) return {};
    const QImage bild(pixel.data(), 32, 32, 32 * 4, QImage::Format_RGBA8888);
    return QIcon(QPixmap::fromImage(bild.copy()));
}

}  // namespace

Anwendung::Anwendung(AppKontext kontext, Einzelinstanz& instanz)
    : kontext_(std::move(kontext)),
      instanz_(instanz),
      // The kernel's bytes of the path: the toolkit's text of it loses a name that is no UTF-8.
      autostart_(platform::autostart_erzeugen(platform::laufendes_programm().value_or(std::filesystem::path()))),
      umgebung_(std::make_unique<ShellUmgebung>(*this)) {
    connect(&instanz_, &Einzelinstanz::zweiter_start, this, [this] { hauptfenster_zeigen(); });
    const QIcon symbol = fenstersymbol(kontext_.fenster_icon);
    if (!symbol.isNull()) QApplication::setWindowIcon(symbol);
}

Anwendung::~Anwendung() = default;

bool Anwendung::erlaubt(std::string_view familie, std::string_view befehl, std::string_view fenster) const {
    // The caller has already made sure the page is the app's own.
    return kontext_.berechtigungen.erlaubt_fuer(fenster, familie, befehl, true);
}

std::optional<std::filesystem::path> Anwendung::konfigordner() const { return platform::konfigordner(); }

Status Anwendung::hauptfenster_erzeugen(const QString& init_skript) {
    if (fenster_) return Fehler{"a window with label `haupt` already exists"};
    // A profile of our own so web storage survives restarts (the default profile keeps nothing).
    profil_ = new QWebEngineProfile(QStringLiteral("quorvalent"), this);
    // The base hears the page's language too; the engine would send no Accept-Language at all.
    profil_->setHttpAcceptLanguage(QStringLiteral("de-DE,de"));
    profil_->installUrlSchemeHandler(app_schema(), new AssetSchema(profil_));
    fenster_ = new HauptFenster(*this, *profil_, init_skript);
    fenster_->setAttribute(Qt::WA_DeleteOnClose, false);
    new FensterAktivitaet(*fenster_, fenster_->seite());
    fensterzustand_wiederherstellen(*fenster_, konfigordner(), QSystemTrayIcon::isSystemTrayAvailable());
    return {};
}

Status Anwendung::tray_erzeugen() {
    tray_ = new Tray(*this, fenstersymbol(kontext_.fenster_icon), this);
    return {};
}

Status Anwendung::tray_meldung(const QString& titel, const QString& text) {
    if (tray_ == nullptr) return Fehler{"kein Infobereich für Meldungen"};
    tray_->meldung(titel, text);
    return Status::erfolg();
}

void Anwendung::hauptfenster_zeigen() {
    if (!fenster_) return;
    fenster_->zeigen();
    if (fenster_->isMinimized()) fenster_->setWindowState(fenster_->windowState() & ~Qt::WindowMinimized);
    fenster_->raise();
    fenster_->activateWindow();
}

void Anwendung::beenden() { QCoreApplication::exit(0); }

Status Anwendung::neustarten() {
    if (neustart_) return Status::erfolg();
    // The new process is started only once the engine is gone; a program that is missing or may not
    // run by then would leave the user with no app at all, so it is asked about while this one stays.
    const auto& programm = platform::laufendes_programm();
    const Status startbar =
        programm ? platform::programm_startbar(*programm) : Fehler{std::string(platform::kProgrammUnbekannt)};
    if (!startbar) {
        std::cerr << "Neustart fehlgeschlagen: " << startbar.fehler() << std::endl;
        return startbar;
    }
    neustart_ = true;
    instanz_.freigeben();
    QCoreApplication::exit(0);
    return Status::erfolg();
}

void Anwendung::fensterzustand_sichern(bool abschliessend) {
    if (!fenster_ || zustand_abgeschlossen_) return;
    fensterzustand_speichern(*fenster_, konfigordner());
    zustand_abgeschlossen_ = abschliessend;
}

void Anwendung::abbauen() {
    fensterzustand_sichern();
    delete tray_;
    tray_ = nullptr;
    delete fenster_;
    fenster_ = nullptr;
    delete profil_;
    profil_ = nullptr;
}

}  // namespace qv::shell
