#include "shell/schema.hpp"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include "core/assets.hpp"

namespace qv::shell {

void schema_registrieren() {
    QWebEngineUrlScheme schema(app_schema());
    schema.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure so the page gets a full origin with web storage; CORS-enabled so it may fetch the base.
    schema.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(schema);
}

bool ist_app_ursprung(const QUrl& url) {
    return url.scheme() == QLatin1String(app_schema()) &&
           url.host() == QLatin1String(identitaet::kAppHost.data(), qsizetype(identitaet::kAppHost.size())) &&
           url.port() == -1 && url.userInfo().isEmpty();
}

QUrl app_url(const QString& pfad) { return QUrl(QString::fromStdString(identitaet::app_ursprung() + '/') + pfad); }

void AssetSchema::requestStarted(QWebEngineUrlRequestJob* auftrag) {
    const QUrl url = auftrag->requestUrl();
    if (!ist_app_ursprung(url)) {
        auftrag->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (auftrag->requestMethod() != QByteArrayLiteral("GET")) {
        auftrag->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The table lookup decodes the path itself; hand it over as it came.
    const QByteArray pfad = url.path(QUrl::FullyEncoded).toUtf8();
    const AssetAntwort antwort = asset_liefern(std::string_view(pfad.constData(), std::size_t(pfad.size())));
    // The reply reads the buffer after this returns; the job owns it.
    auto* puffer = new QBuffer(auftrag);
    puffer->setData(QByteArray(antwort.inhalt.data(), qsizetype(antwort.inhalt.size())));
    puffer->open(QIODevice::ReadOnly);
    auftrag->reply(QByteArray::fromStdString(antwort.inhaltstyp), puffer);
}

}  // namespace qv::shell
