#pragma once

#include <QObject>

class QWebEnginePage;
class QWidget;

namespace qv::shell {

// Tells the page whether its window is the active one. The page pauses its endless animations while
// it is not, so an inactive, minimised or hidden window makes the engine draw no frames at all.
class FensterAktivitaet final : public QObject {
    Q_OBJECT
public:
    FensterAktivitaet(QWidget& fenster, QWebEnginePage& seite);

protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

private:
    void melden(bool auch_unveraendert);

    QWidget& fenster_;
    QWebEnginePage& seite_;
    int gemeldet_ = -1;
};

}  // namespace qv::shell
