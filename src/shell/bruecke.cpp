/*
 * Connects the page's web-channel calls to the command layer and builds the scripts injected into
 * pages. aufruf converts each call to UTF-8, marks whether the page is on the app's origin and
 * hands it to seitenaufruf_bearbeiten, with the shell's command environment and Anwendung::erlaubt
 * as the permission check; the answer returns as a two-field map. brueckenskript fills
 * placeholders in scripts read from Qt resources.
 */
#include "shell/bruecke.hpp"

#include <QFile>
#include <QWebEnginePage>

#include "core/befehle.hpp"
#include "shell/anwendung.hpp"
#include "shell/schema.hpp"

namespace qv::shell {

namespace {

// An unreadable resource yields an empty string, so its placeholder is replaced by nothing.
QString datei_lesen(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(datei.readAll());
}

}  // namespace

Bruecke::Bruecke(QWebEnginePage& seite, QString fenster, Anwendung& app, QObject* parent)
    : QObject(parent), seite_(seite), fenster_(std::move(fenster)), app_(app) {}

QVariantMap Bruecke::aufruf(const QString& befehl, const QString& argumente) {
    // The transport lives only in the main frame, which the navigation guard keeps on the app's
    // origin; the URL is checked again for every call in case a navigation slipped through.
    const bool eigen = ist_app_ursprung(seite_.url());
    // These byte arrays own the UTF-8 that the string_views below point into, so they must live
    // until seitenaufruf_bearbeiten returns.
    const QByteArray name = befehl.toUtf8(), args = argumente.toUtf8(), label = fenster_.toUtf8();
    const BefehlsAntwort antwort = seitenaufruf_bearbeiten(
        {std::string_view(name.constData(), std::size_t(name.size())),
         std::string_view(args.constData(), std::size_t(args.size())),
         std::string_view(label.constData(), std::size_t(label.size())), eigen},
        app_.befehlsumgebung(), [this](std::string_view familie, std::string_view befehl_, std::string_view fenster) {
            return app_.erlaubt(familie, befehl_, fenster);
        });
    // Any answer kind other than wert or keine reaches the page as fehler.
    const char* art = antwort.art == BefehlsAntwort::Art::wert    ? "wert"
                      : antwort.art == BefehlsAntwort::Art::keine ? "keine"
                                                                  : "fehler";
    return {{"art", QString::fromLatin1(art)}, {"text", QString::fromStdString(antwort.text)}};
}

std::string brueckenskript(std::string_view name) {
    if (name == "bruecke") {
        QString skript = datei_lesen(QStringLiteral(":/qv/skripte/bruecke.js"));
        // Built into Qt; inside the bridge's function scope it leaves no global behind.
        skript.replace(QStringLiteral("/*QWEBCHANNEL*/"), datei_lesen(QStringLiteral(":/qtwebchannel/qwebchannel.js")));
        return skript.toStdString();
    }
    // Member on the page, command family, and the calls with their command names.
    const struct {
        std::string_view name;
        const char* mitglied;
        const char* familie;
        const char* befehle;
    } facilities[] = {
        {"autostart", "autostart", "autostart", R"({"enable":"enable","disable":"disable","isEnabled":"is_enabled"})"},
        {"dialoge", "dialog", "dialog",
         R"({"message":"message","ask":"ask","confirm":"confirm","open":"open","save":"save"})"},
        {"benachrichtigungen", "notification", "notification",
         R"({"sendNotification":"notify","isPermissionGranted":"is_permission_granted","requestPermission":"request_permission"})"},
        {"updater", "updater", "updater",
         R"({"check":"check","download":"download","install":"install","downloadAndInstall":"download_and_install"})"},
        {"fensterzustand", "windowState", "window_state",
         R"({"saveWindowState":"save_window_state","restoreState":"restore_state","filename":"filename"})"},
    };
    // The table's names are distinct, so at most one script is built per call.
    for (const auto& f : facilities) {
        if (f.name != name) continue;
        QString skript = datei_lesen(QStringLiteral(":/qv/skripte/einrichtung.js"));
        // Member and family go in as single-quoted JavaScript strings; the command map goes in
        // raw, as an object literal mapping page method names to command names.
        skript.replace(QStringLiteral("/*MITGLIED*/"), QStringLiteral("'%1'").arg(QLatin1String(f.mitglied)));
        skript.replace(QStringLiteral("/*FAMILIE*/"), QStringLiteral("'%1'").arg(QLatin1String(f.familie)));
        skript.replace(QStringLiteral("/*BEFEHLE*/"), QLatin1String(f.befehle));
        return skript.toStdString();
    }
    // An unknown name gives an empty script.
    return {};
}

}  // namespace qv::shell
