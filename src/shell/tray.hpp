#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

namespace qv::shell {

class Anwendung;

// The tray icon `haupt-tray` with its menu "Öffnen", "Neuestes Briefing", "Beenden".
class Tray final : public QObject {
    Q_OBJECT
public:
    Tray(Anwendung& app, const QIcon& symbol, QObject* parent);

    // A message at the icon, as the system shows it; where notifications go this way.
    void meldung(const QString& titel, const QString& text);

private:
    void menue_ereignis(const QString& id);
    void tray_klick(QSystemTrayIcon::ActivationReason grund);

    Anwendung& app_;
    QMenu menue_;
    QSystemTrayIcon symbol_;
};

}  // namespace qv::shell
