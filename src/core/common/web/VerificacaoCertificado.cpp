/*
 * Makes a TLS handshake with the URL's server on a libcurl handle that lives for this call only,
 * and turns the outcome into text, empty for success.
 */
#include "common/web/VerificacaoCertificado.h"

#include <curl/curl.h>
#include <memory>

QString verificaCertificado(const QString &url, const QString &autoridades, int tempoLimiteMs) {
    const std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return QStringLiteral("libcurl não iniciou");
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray endereco = url.toUtf8();
    const QByteArray arquivo = autoridades.toLocal8Bit();
    curl_easy_setopt(curl.get(), CURLOPT_URL, endereco.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "https");
    // The transfer ends once connection and handshake are done, so the connect time-out bounds it.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name this host; the peer check alone would accept a valid
    // certificate of another host.
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    if (!autoridades.isEmpty())
        curl_easy_setopt(curl.get(), CURLOPT_CAINFO, arquivo.constData());
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, long(tempoLimiteMs));
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    const CURLcode codigo = curl_easy_perform(curl.get());
    if (codigo == CURLE_OK)
        return QString();
    // The buffer starts zeroed, so an empty first byte means libcurl gave no detail.
    return erro[0] ? QString::fromUtf8(erro) : QString::fromUtf8(curl_easy_strerror(codigo));
}
