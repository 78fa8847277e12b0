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

private:
    void menue_ereignis(const QString& id);
    void tray_klick(QSystemTrayIcon::ActivationReason grund);

    Anwendung& app_;
    QMenu menue_;
    QSystemTrayIcon symbol_;
};

}  // namespace qv::shell
