#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/identitaet.hpp"
#include "platform/benachrichtigung.hpp"

namespace qv::platform {
namespace {

// org.freedesktop.Notifications over a session-bus connection of its own, so the watcher's
// thread never shares a connection with the GUI thread.
class DbusBenachrichtiger final : public Benachrichtiger {
public:
    DbusBenachrichtiger() {
        static QAtomicInteger<int> zaehler;
        name_ = QStringLiteral("qv-benachrichtigung-%1").arg(zaehler.fetchAndAddRelaxed(1));
    }
    Status zeigen(const std::string& titel, const std::string& text) override {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_);
        if (!bus.isConnected()) return fehler(bus.lastError());
        QDBusMessage aufruf = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        aufruf << QString::fromUtf8(identitaet::kProduktName.data(), identitaet::kProduktName.size())
               << static_cast<uint>(0) << QString() << QString::fromStdString(titel)
               << QString::fromStdString(fuer_markup(text)) << QStringList() << QVariantMap() << -1;
        const QDBusMessage antwort = bus.call(aufruf, QDBus::Block, 10'000);
        if (antwort.type() == QDBusMessage::ErrorMessage)
            return Fehler{(antwort.errorName() + QStringLiteral(": ") + antwort.errorMessage()).toStdString()};
        return {};
    }

private:
    static Status fehler(const QDBusError& e) {
        if (!e.isValid()) return Fehler{"keine Verbindung zum Sitzungsbus"};
        return Fehler{(e.name() + QStringLiteral(": ") + e.message()).toStdString()};
    }

    // The connection stays open for the life of the process; closing it while the
    // application object goes away would race the bus manager's own teardown.
    QString name_;
};

}  // namespace

std::unique_ptr<Benachrichtiger> benachrichtiger_erzeugen(TrayMeldung) {
    return std::make_unique<DbusBenachrichtiger>();
}

}  // namespace qv::platform
