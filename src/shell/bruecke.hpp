#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <string>
#include <string_view>

namespace qv {
class BefehlsUmgebung;
}

class QWebEnginePage;

namespace qv::shell {

class Anwendung;

// The host end of `__QV_HOST__`: one call per page command, answered through the web channel.
class Bruecke final : public QObject {
    Q_OBJECT
public:
    Bruecke(QWebEnginePage& seite, QString fenster, Anwendung& app, QObject* parent = nullptr);

    // Answers {art: "wert"|"fehler"|"keine", text}. `argumente` is the argument object as JSON text.
    Q_INVOKABLE QVariantMap aufruf(const QString& befehl, const QString& argumente);

private:
    QWebEnginePage& seite_;
    QString fenster_;
    Anwendung& app_;
};

// The text of one of the context's bridge scripts by its name ("bruecke" and the five facilities).
std::string brueckenskript(std::string_view name);

}  // namespace qv::shell
