#pragma once

#include <QRect>
#include <QWebEnginePage>
#include <QWidget>

#include <optional>

class QWebEngineProfile;
class QWebEngineView;

namespace qv::shell {

class Anwendung;

// The page of window `haupt`: stays on the app's origin, opens no windows, grants no permissions.
class HauptSeite final : public QWebEnginePage {
    Q_OBJECT
public:
    HauptSeite(QWebEngineProfile& profil, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType art, bool hauptrahmen) override;
    QWebEnginePage* createWindow(WebWindowType art) override;
    void javaScriptAlert(const QUrl& ursprung, const QString& text) override;
    bool javaScriptConfirm(const QUrl& ursprung, const QString& text) override;
    bool javaScriptPrompt(const QUrl& ursprung, const QString& text, const QString& vorgabe,
                          QString* ergebnis) override;

private:
    void ursprung_halten(const QUrl& url);

    bool zurueckgeholt_ = false;
};

class HauptFenster final : public QWidget {
    Q_OBJECT
public:
    static constexpr char kLabel[] = "haupt";

    HauptFenster(Anwendung& app, QWebEngineProfile& profil, const QString& init_skript);

    HauptSeite& seite() { return *seite_; }
    // Runs a script in the page's main world; errors are dropped.
    void skript_ausfuehren(const QString& skript);

    // Hides the window and keeps its place and state: shown again, the window manager would
    // otherwise place it anew.
    void verbergen();
    // Shows it as it was when hidden; a window hidden while minimised comes back normal.
    void zeigen();

protected:
    // The window-event handler: a close request hides the window unless closing ends the app.
    void closeEvent(QCloseEvent* ereignis) override;

private:
    Anwendung& app_;
    QWebEngineView* ansicht_ = nullptr;
    HauptSeite* seite_ = nullptr;

    struct Ort {
        QRect normal;
        Qt::WindowStates zustand;
    };
    std::optional<Ort> verborgen_bei_;
};

}  // namespace qv::shell
