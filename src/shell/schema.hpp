#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include "core/identitaet.hpp"

namespace qv::shell {

// The page's own origin (identitaet::app_ursprung). Its files come from the embedded asset table.
inline QByteArray app_schema() {
    return QByteArray(identitaet::kAppSchema.data(), qsizetype(identitaet::kAppSchema.size()));
}

// Must run before the application object exists.
void schema_registrieren();

// The app's own page: scheme and host of the app origin, nothing else.
bool ist_app_ursprung(const QUrl& url);
QUrl app_url(const QString& pfad);

class AssetSchema final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* auftrag) override;
};

}  // namespace qv::shell
