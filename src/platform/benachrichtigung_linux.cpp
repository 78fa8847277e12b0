#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <string>
#include <vector>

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
        if (!faehigkeiten_) faehigkeiten_ = faehigkeiten_erfragen(bus);
        QDBusMessage aufruf = aufruf_an(QStringLiteral("Notify"));
        aufruf << QString::fromUtf8(identitaet::kProduktName.data(), identitaet::kProduktName.size())
               << static_cast<uint>(0) << QString() << QString::fromStdString(titel)
               << QString::fromStdString(benachrichtigung_koerper(text, faehigkeiten_)) << QStringList()
               << QVariantMap() << -1;
        const QDBusMessage antwort = bus.call(aufruf, QDBus::Block, 10'000);
        if (antwort.type() == QDBusMessage::ErrorMessage)
            return Fehler{(antwort.errorName() + QStringLiteral(": ") + antwort.errorMessage()).toStdString()};
        return {};
    }

private:
    static QDBusMessage aufruf_an(const QString& methode) {
        return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                              QStringLiteral("/org/freedesktop/Notifications"),
                                              QStringLiteral("org.freedesktop.Notifications"), methode);
    }

    // The server's capabilities, or nothing when it does not answer; then the next notification
    // asks again, and the failed Notify reports why.
    static std::optional<std::vector<std::string>> faehigkeiten_erfragen(QDBusConnection& bus) {
        const QDBusMessage antwort = bus.call(aufruf_an(QStringLiteral("GetCapabilities")), QDBus::Block, 10'000);
        if (antwort.type() != QDBusMessage::ReplyMessage || antwort.arguments().size() != 1) return std::nullopt;
        const QVariant liste = antwort.arguments().constFirst();
        if (liste.metaType() != QMetaType::fromType<QStringList>()) return std::nullopt;
        std::vector<std::string> faehigkeiten;
        for (const QString& f : liste.toStringList()) faehigkeiten.push_back(f.toStdString());
        return faehigkeiten;
    }

    static Status fehler(const QDBusError& e) {
        if (!e.isValid()) return Fehler{"keine Verbindung zum Sitzungsbus"};
        return Fehler{(e.name() + QStringLiteral(": ") + e.message()).toStdString()};
    }

    // Asked at the first notification that reaches the server; only the watcher's thread touches it.
    std::optional<std::vector<std::string>> faehigkeiten_;
    // The connection stays open for the life of the process; closing it while the
    // application object goes away would race the bus manager's own teardown.
    QString name_;
};

}  // namespace

std::unique_ptr<Benachrichtiger> benachrichtiger_erzeugen(TrayMeldung) {
    return std::make_unique<DbusBenachrichtiger>();
}

}  // namespace qv::platform
