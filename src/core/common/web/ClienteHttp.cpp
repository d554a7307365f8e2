/*
 * Sends HTTP requests through one libcurl handle that each client object keeps for its lifetime.
 * The authentication setters store a mode and its credentials, which every later request uses
 * until another setter replaces them. A request resets the handle, applies all options again,
 * runs, and returns the body and status. A transport failure gives status 0 and a text in falha,
 * while an HTTP error status such as 404 is returned as a normal answer. The handle must not be
 * used by two threads at once.
 */
#include "common/web/ClienteHttp.h"

#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace {

void iniciaCurl() {
    // Clients may be created on several threads; call_once makes the others wait until the global
    // setup has finished.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this once per received block, and the data has no terminating zero. Returning a
// count other than the one received would abort the transfer.
size_t recebe(char *dados, size_t tamanho, size_t quantidade, void *destino) {
    static_cast<QByteArray *>(destino)->append(dados, static_cast<qsizetype>(tamanho * quantidade));
    return tamanho * quantidade;
}

// Frees what one request allocated, whichever way it ends.
struct Recursos {
    curl_slist *cabecalhos = nullptr;
    curl_mime *formulario = nullptr;
    // Both pointers may still be null here, which the two libcurl functions accept. The lists must
    // live until the transfer ends, because the handle refers to them without copying.
    ~Recursos() {
        curl_slist_free_all(cabecalhos);
        curl_mime_free(formulario);
    }
};

} // namespace

ClienteHttp::ClienteHttp() {
    iniciaCurl();
    m_curl = curl_easy_init();
}

ClienteHttp::~ClienteHttp() {
    curl_easy_cleanup(m_curl);
}

// Each setter clears the credentials of the other mode, so none linger after a switch.
void ClienteHttp::autenticacaoBasica(const QString &usuario, const QString &senha) {
    m_autenticacao = Autenticacao::Basica;
    m_usuario = usuario.toUtf8();
    m_senha = senha.toUtf8();
    m_token.clear();
}

void ClienteHttp::autenticacaoPortador(const QString &token) {
    m_autenticacao = Autenticacao::Portador;
    m_token = token.toUtf8();
    m_usuario.clear();
    m_senha.clear();
}

void ClienteHttp::semAutenticacao() {
    m_autenticacao = Autenticacao::Nenhuma;
    m_usuario.clear();
    m_senha.clear();
    m_token.clear();
}

RespostaHttp ClienteHttp::executa(const RequisicaoHttp &requisicao) {
    RespostaHttp resposta;
    if (!m_curl) {
        resposta.falha = QStringLiteral("não foi possível iniciar o cliente HTTP");
        return resposta;
    }
    // Reset drops the last request's options but keeps the open connections and TLS sessions.
    curl_easy_reset(m_curl);
    Recursos recursos;
    char erro[CURL_ERROR_SIZE] = {};
    const QByteArray url = requisicao.url.toUtf8();
    const QByteArray metodo = requisicao.metodo.toUpper().toLatin1();
    const QByteArray autoridades = m_autoridades.toLocal8Bit();

    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, erro);
    // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A call made over TLS stays over TLS: a redirect may not take its credentials and body to plain
    // HTTP.
    const bool seguro = requisicao.url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    curl_easy_setopt(m_curl, CURLOPT_REDIR_PROTOCOLS_STR, seguro ? "https" : "http,https");
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name, in addition to the chain check
    // above.
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!autoridades.isEmpty())
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, autoridades.constData());
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_tempoLimiteMs));
    // Connecting gets at most 30 seconds of the total: a limit of 120000 ms gives 30000, and one
    // of 10000 stays 10000.
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(m_tempoLimiteMs, 30000)));
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &resposta.corpo);

    switch (m_autenticacao) {
    case Autenticacao::Basica:
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_usuario.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_senha.constData());
        break;
    case Autenticacao::Portador:
        curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BEARER);
        curl_easy_setopt(m_curl, CURLOPT_XOAUTH2_BEARER, m_token.constData());
        break;
    case Autenticacao::Nenhuma:
        break;
    }

    recursos.cabecalhos = curl_slist_append(recursos.cabecalhos, "Accept: application/json");
    // curl_slist_append copies the text, so the temporary byte arrays may die right after the
    // call.
    for (const auto &[nome, valor] : requisicao.cabecalhos)
        recursos.cabecalhos =
            curl_slist_append(recursos.cabecalhos, QByteArray(nome + ": " + valor).constData());

    const bool semCorpo = metodo == "GET";
    // A form takes precedence over corpo, and a GET sends neither. No Content-Type is added for a
    // form because libcurl writes the multipart header with its own boundary.
    if (!semCorpo && !requisicao.formulario.empty()) {
        recursos.formulario = curl_mime_init(m_curl);
        for (const CampoFormulario &campo : requisicao.formulario) {
            curl_mimepart *parte = curl_mime_addpart(recursos.formulario);
            curl_mime_name(parte, campo.nome.toUtf8().constData());
            const QByteArray valor = campo.valor.toUtf8();
            curl_mime_data(parte, valor.constData(), static_cast<size_t>(valor.size()));
        }
        curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, recursos.formulario);
    } else if (!semCorpo) {
        recursos.cabecalhos = curl_slist_append(
            recursos.cabecalhos, QByteArray("Content-Type: " + requisicao.tipoConteudo).constData());
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // without it the body would end at its first zero byte.
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(requisicao.corpo.size()));
        curl_easy_setopt(m_curl, CURLOPT_COPYPOSTFIELDS, requisicao.corpo.constData());
    }
    if (metodo == "GET")
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
    else if (metodo != "POST")
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, metodo.constData());
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, recursos.cabecalhos);

    const CURLcode codigo = curl_easy_perform(m_curl);
    // Blocks received before the failure are dropped, so a partial body is not mistaken for an
    // answer. The error buffer is preferred because it is more specific than the general text for
    // the code.
    if (codigo != CURLE_OK) {
        resposta.status = 0;
        resposta.corpo.clear();
        resposta.falha = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(codigo));
        return resposta;
    }
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &resposta.status);
    return resposta;
}

QString codificaUrl(const QString &valor) {
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

QString substituiMarcadores(QString url, std::vector<std::pair<QString, QString>> marcadores) {
    // Longer names go first so that a short one cannot replace part of them: with ":id" = 5
    // handled first, ":idade" would become "5ade".
    std::stable_sort(marcadores.begin(), marcadores.end(),
                     [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    for (const auto &[nome, valor] : marcadores)
        url.replace(nome, codificaUrl(valor));
    return url;
}
