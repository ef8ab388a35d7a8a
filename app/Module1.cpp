/*
 * Fetches a small web text synchronously for the update check. The address is checked first; then
 * one GET is sent with no proxy and no cache, and a local event loop waits until the reply
 * finishes or is aborted for size or for the overall time limit. The mouse shows an hourglass
 * while waiting, and a message box reports any failure. The manager, reply, loop and timer all
 * live on the stack and are gone when the function returns.
 */
#include "app/Module1.h"

#include "platform/UiHost.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace Module1 {

QString LeerPaginaWeb(const QString& direccion, bool* leida, int esperaMs) {
    // Cleared first so that every early return leaves it false.
    if (leida) *leida = false;
    const QUrl url(direccion.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme();
    // StrictMode rejects malformed text; an address without a host, or with a scheme other than
    // http or https, fails here before any network use.
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QStringLiteral("http") && esquema != QStringLiteral("https"))) {
        UiHost::MsgBox(QStringLiteral("Error opening Web page"));
        return {};
    }

    UiHost::MousePointer(UiHost::vbHourglass);
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy); // direct access
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("QUENDA"));
    // Always fetched from the network and never stored, so a newly published version is seen at
    // once.
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    pedido.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Redirects are followed, except from https to http.
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // This limit only covers a pause with no data; the timer below bounds the whole read.
    pedido.setTransferTimeout(esperaMs);
    if (esquema == QStringLiteral("https")) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        pedido.setSslConfiguration(ssl);
    }

    // The reply is deleted on return, before the manager, which is declared earlier.
    std::unique_ptr<QNetworkReply> respuesta(red.get(pedido));
    QEventLoop espera;
    QObject::connect(respuesta.get(), &QNetworkReply::finished, &espera, &QEventLoop::quit);
    // A version file is a few bytes: a longer answer is not read to its end.
    bool demasiado = false;
    QObject::connect(respuesta.get(), &QNetworkReply::downloadProgress, respuesta.get(),
                     [&demasiado, r = respuesta.get()](qint64 recibidos, qint64 total) {
                         // total is -1 when the size is unknown, so recibidos is checked as well;
                         // a declared length of 70000 bytes aborts at the first progress report.
                         if (recibidos > TamanoMaximo || total > TamanoMaximo) {
                             demasiado = true;
                             r->abort();
                         }
                     });
    // The whole read, not only each pause, is bounded.
    QTimer limite;
    limite.setSingleShot(true);
    // Aborting emits finished, which ends the wait loop below.
    QObject::connect(&limite, &QTimer::timeout, respuesta.get(), &QNetworkReply::abort);
    limite.start(esperaMs);
    // ExcludeUserInputEvents holds clicks and keys until the read ends, so the user cannot act in
    // other windows meanwhile.
    if (!respuesta->isFinished()) espera.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();

    // An aborted or unanswered request has no status; toInt gives 0, which fails the 200-299 test.
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool bien =
        !demasiado && respuesta->error() == QNetworkReply::NoError && estado >= 200 && estado < 300;
    // Latin-1 maps each byte to one character, so a UTF-8 "ñ" arrives as two characters.
    const QString texto = bien ? QString::fromLatin1(respuesta->readAll()) : QString();
    // The pointer is restored before either message box.
    UiHost::MousePointer(UiHost::vbArrow);
    if (!bien) {
        UiHost::MsgBox(QStringLiteral("Error opening Web page"));
        return {};
    }
    if (leida) *leida = true;
    return texto;
}

} // namespace Module1
