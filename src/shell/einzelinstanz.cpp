#include "shell/einzelinstanz.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include "core/identitaet.hpp"
#include "platform/einzelinstanz.hpp"
#include "system/dateisystem.hpp"

namespace qv::shell {

namespace {

constexpr int kWarteMs = 3000;
// A hand-over is a few hundred bytes; anything larger is not one of ours.
constexpr qint64 kMaxNachricht = 64 * 1024;

}  // namespace

QString Einzelinstanz::kanalname() {
    const QString vorgabe = qEnvironmentVariable("QV_INSTANZ_NAME");
    if (!vorgabe.isEmpty()) return vorgabe;
    return QString::fromUtf8(identitaet::kIdentifier.data(), qsizetype(identitaet::kIdentifier.size()));
}

Einzelinstanz::Einzelinstanz(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {
    // Only this user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &Einzelinstanz::verbindung_annehmen);
}

Einzelinstanz::~Einzelinstanz() { freigeben(); }

Ergebnis<Einzelinstanz::Rolle> Einzelinstanz::beanspruchen() {
    const auto ort = platform::instanz_ort(name_.toStdString());
    if (!ort) return Fehler{"Einzelinstanz: " + ort.fehler()};
    const QString kanal = QString::fromStdString(ort.wert().kanal);

    // Two fast starts must not both find no instance and then remove each other's socket.
    QLockFile sperre(QString::fromStdString(system::utf8_aus_pfad(ort.wert().sperre)));
    sperre.tryLock(10'000);

    QLocalSocket vorgaenger;
    vorgaenger.connectToServer(kanal);
    if (vorgaenger.waitForConnected(kWarteMs)) {
        // Only a listener of this user gets the arguments; anyone else is treated as a stale socket.
        if (!platform::gegenseite_ist_benutzer(vorgaenger.socketDescriptor(), false)) {
            vorgaenger.abort();
        } else {
            QJsonArray argumente;
            for (const QString& a : QCoreApplication::arguments()) argumente.append(a);
            const QJsonObject nachricht{{"argumente", argumente}, {"arbeitsordner", QDir::currentPath()}};
            vorgaenger.write(QJsonDocument(nachricht).toJson(QJsonDocument::Compact));
            vorgaenger.waitForBytesWritten(kWarteMs);
            vorgaenger.disconnectFromServer();
            if (vorgaenger.state() != QLocalSocket::UnconnectedState) vorgaenger.waitForDisconnected(kWarteMs);
            return Rolle::zweite;
        }
    }
    // Nobody of ours answers: a socket left by a killed instance is stale.
    QLocalServer::removeServer(kanal);
    if (!server_.listen(kanal))
        return Fehler{"Einzelinstanz " + kanal.toStdString() + ": " + server_.errorString().toStdString()};
    return Rolle::erste;
}

void Einzelinstanz::freigeben() {
    if (server_.isListening()) server_.close();
}

void Einzelinstanz::verbindung_annehmen() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        if (!platform::gegenseite_ist_benutzer(socket->socketDescriptor(), true)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readChannelFinished, this, [this, socket] {
            const QJsonObject nachricht = QJsonDocument::fromJson(socket->readAll()).object();
            QStringList argumente;
            for (const auto& a : nachricht.value("argumente").toArray()) argumente.append(a.toString());
            emit zweiter_start(argumente, nachricht.value("arbeitsordner").toString());
        });
        connect(socket, &QLocalSocket::readyRead, this, [socket] {
            if (socket->bytesAvailable() > kMaxNachricht) socket->abort();
        });
    }
}

}  // namespace qv::shell
