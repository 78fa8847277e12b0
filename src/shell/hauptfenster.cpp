#include "shell/hauptfenster.hpp"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <iostream>
#include <string_view>
#include <utility>

#include "core/seitendialog.hpp"
#include "platform/prozess.hpp"
#include "shell/anwendung.hpp"
#include "shell/bruecke.hpp"
#include "shell/fensterzustand.hpp"
#include "shell/schema.hpp"

namespace qv::shell {

namespace {

QWebEngineScript hauptrahmen_skript(const QString& name, const QString& quelle) {
    QWebEngineScript skript;
    skript.setName(name);
    skript.setSourceCode(quelle);
    skript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    skript.setWorldId(QWebEngineScript::MainWorld);
    skript.setRunsOnSubFrames(false);
    return skript;
}

// The engine hands over the origin of the frame that raised the dialog, not the main frame's.
QString dialog_titel(const QUrl& ursprung) {
    const QByteArray schema = ursprung.scheme().toUtf8();
    // Encoded: a host in another script is named as it really is.
    const QByteArray host = ursprung.host(QUrl::FullyEncoded).toUtf8();
    return QString::fromStdString(seitendialog_titel(
        {ist_app_ursprung(ursprung), std::string_view(schema.constData(), std::size_t(schema.size())),
         std::string_view(host.constData(), std::size_t(host.size())), ursprung.port()}));
}

// A dialog narrower than its title has it shortened by the window manager, and an origin cut in
// the middle names nothing: the dialog is made wide enough for the title and the title bar's
// buttons, up to the screen's width. Through its layout, which sets the dialog's size itself.
void titel_lesbar_machen(QDialog& dialog) {
    // An input dialog builds its layout only when it is first measured.
    (void)dialog.minimumSizeHint();
    QFont schrift = dialog.font();
    schrift.setBold(true);
    int breite = QFontMetrics(schrift).horizontalAdvance(dialog.windowTitle()) + 160;
    if (const QScreen* schirm = dialog.screen()) breite = std::min(breite, schirm->availableGeometry().width());
    auto* platz = new QSpacerItem(breite, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* raster = qobject_cast<QGridLayout*>(dialog.layout()))
        raster->addItem(platz, raster->rowCount(), 0, 1, raster->columnCount());
    else if (auto* reihe = qobject_cast<QBoxLayout*>(dialog.layout()))
        reihe->addSpacerItem(platz);
    else
        delete platz;
}

// The page's texts are shown as they are: markup in them is not the app's to render.
int seitendialog(QWidget* eltern, const QUrl& ursprung, QMessageBox::Icon symbol, const QString& text,
                 QMessageBox::StandardButtons knoepfe) {
    QMessageBox dialog(symbol, dialog_titel(ursprung), text, knoepfe, eltern);
    dialog.setTextFormat(Qt::PlainText);
    titel_lesbar_machen(dialog);
    return dialog.exec();
}

}  // namespace

HauptSeite::HauptSeite(QWebEngineProfile& profil, QObject* parent) : QWebEnginePage(&profil, parent) {
    // Navigations that need no request (about:blank, about:srcdoc) pass the navigation guard
    // unasked and commit at once; the main frame is brought back to the app's page.
    connect(this, &QWebEnginePage::urlChanged, this, &HauptSeite::ursprung_halten);
    // No facility is granted to the page: notifications and every other feature request are refused.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& ursprung, QWebEnginePage::Feature merkmal) {
                setFeaturePermission(ursprung, merkmal, QWebEnginePage::PermissionDeniedByUser);
            });
}

bool HauptSeite::acceptNavigationRequest(const QUrl& url, NavigationType art, bool hauptrahmen) {
    // Frames show website pages and never see the bridge.
    if (!hauptrahmen) return true;
    if (ist_app_ursprung(url)) return true;
    // Links the user follows out of the app open in the system browser; nothing else leaves.
    const QString schema = url.scheme();
    if (art == NavigationTypeLinkClicked && (schema == "https" || schema == "http" || schema == "mailto")) {
        // Not the toolkit's opener: it hands the browser every descriptor of ours that is not
        // close-on-exec, the engine's among them.
        if (const Status s = platform::im_browser_oeffnen(url.toString(QUrl::FullyEncoded).toStdString()); !s)
            std::cerr << "Link öffnen fehlgeschlagen: " << s.fehler() << std::endl;
    }
    return false;
}

void HauptSeite::ursprung_halten(const QUrl& url) {
    if (url.isEmpty()) return;
    if (ist_app_ursprung(url)) {
        // The foreign entry must not be one step back in the history.
        if (std::exchange(zurueckgeholt_, false)) history()->clear();
        return;
    }
    // Once only: should the app's own page ever fail to load, this must not loop.
    if (zurueckgeholt_) return;
    zurueckgeholt_ = true;
    load(app_url(QStringLiteral("index.html")));
}

QWebEnginePage* HauptSeite::createWindow(WebWindowType) { return nullptr; }

void HauptSeite::javaScriptAlert(const QUrl& ursprung, const QString& text) {
    seitendialog(QWebEngineView::forPage(this), ursprung, QMessageBox::Information, text, QMessageBox::Ok);
}

bool HauptSeite::javaScriptConfirm(const QUrl& ursprung, const QString& text) {
    return seitendialog(QWebEngineView::forPage(this), ursprung, QMessageBox::Question, text,
                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool HauptSeite::javaScriptPrompt(const QUrl& ursprung, const QString& text, const QString& vorgabe,
                                  QString* ergebnis) {
    QInputDialog dialog(QWebEngineView::forPage(this));
    dialog.setWindowTitle(dialog_titel(ursprung));
    dialog.setLabelText(text);
    dialog.setTextValue(vorgabe);
    for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
    titel_lesbar_machen(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (ergebnis) *ergebnis = dialog.textValue();
    return true;
}

HauptFenster::HauptFenster(Anwendung& app, QWebEngineProfile& profil, const QString& init_skript) : app_(app) {
    setObjectName(kLabel);
    setWindowTitle(QStringLiteral("Quorvalent"));
    setMinimumSize(1080, 720);
    resize(1360, 900);

    ansicht_ = new QWebEngineView(this);
    seite_ = new HauptSeite(profil, ansicht_);
    auto* kanal = new QWebChannel(seite_);
    kanal->registerObject(QStringLiteral("qv"), new Bruecke(*seite_, QString::fromLatin1(kLabel), app_, kanal));
    seite_->setWebChannel(kanal, QWebEngineScript::MainWorld);
    // All run at document creation in this order: the bridge, its five facilities, then the base.
    for (const SeitenSkript& s : app_.kontext().bruecken_skripte)
        seite_->scripts().insert(
            hauptrahmen_skript(QString::fromStdString("qv-" + s.name), QString::fromStdString(s.quelltext)));
    seite_->scripts().insert(hauptrahmen_skript(QStringLiteral("qv-init"), init_skript));
    ansicht_->setPage(seite_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ansicht_);

    seite_->load(app_url(QStringLiteral("index.html")));
}

void HauptFenster::skript_ausfuehren(const QString& skript) { seite_->runJavaScript(skript); }

void HauptFenster::verbergen() {
    verborgen_bei_ = Ort{normale_geometrie(*this), windowState() & ~Qt::WindowMinimized};
    hide();
}

void HauptFenster::zeigen() {
    if (!isVisible() && verborgen_bei_) {
        const Ort ort = *verborgen_bei_;
        verborgen_bei_.reset();
        // The normal place first, so un-maximising later returns there. Through the native window:
        // the widget skips a geometry it believes unchanged, and the window manager then places
        // the window by its own rule.
        setWindowState(Qt::WindowNoState);
        if (QWindow* nativ = windowHandle())
            nativ->setGeometry(ort.normal);
        else
            setGeometry(ort.normal);
        setWindowState(ort.zustand);
    }
    show();
}

void HauptFenster::closeEvent(QCloseEvent* ereignis) {
    if (app_.schliessen_zum_tray().value_or(true)) {
        ereignis->ignore();
        app_.fensterzustand_sichern();
        // Without a tray a hidden window could only come back through a second start; minimised,
        // it stays in reach while the app keeps running for its notifications.
        if (QSystemTrayIcon::isSystemTrayAvailable())
            verbergen();
        else
            showMinimized();
        return;
    }
    app_.fensterzustand_sichern(true);
    ereignis->accept();
    // With its only window gone the application ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

}  // namespace qv::shell
