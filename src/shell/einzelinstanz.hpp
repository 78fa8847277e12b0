#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "system/ergebnis.hpp"

namespace qv::shell {

// One running instance per user: the first start listens on a local socket named from the
// identifier in a place of the user's own; a later start hands over its arguments and working
// directory and ends. Both ends check that the other runs as the same user.
class Einzelinstanz final : public QObject {
    Q_OBJECT
public:
    enum class Rolle { erste, zweite };

    // "org.quorvalent.app", or the value of QV_INSTANZ_NAME (parallel tests).
    static QString kanalname();

    explicit Einzelinstanz(QString name, QObject* parent = nullptr);
    ~Einzelinstanz() override;

    // Either becomes the running instance or hands over to it. An error means neither was possible.
    Ergebnis<Rolle> beanspruchen();
    // Stops listening so that a newly started process can take over (restart).
    void freigeben();

signals:
    void zweiter_start(const QStringList& argumente, const QString& arbeitsordner);

private:
    void verbindung_annehmen();

    QString name_;
    QLocalServer server_;
};

}  // namespace qv::shell
