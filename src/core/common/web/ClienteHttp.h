#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

typedef void CURL;
class Configuracao;

// A field of a multipart/form-data body.
struct CampoFormulario {
    QString nome;
    QString valor;
};

// One HTTP request. A GET goes without a body; a body goes with its content type, or as a
// multipart/form-data form when `formulario` is filled.
struct RequisicaoHttp {
    QString metodo = QStringLiteral("GET");
    QString url;
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;
    QByteArray tipoConteudo = "application/json";
    std::vector<CampoFormulario> formulario;
};

// What came back: the status and the text of the reply, or why none arrived.
struct RespostaHttp {
    // HTTP status; 0 when no reply arrived (no connection, certificate refused, time-out).
    long status = 0;
    QByteArray corpo;
    // Why no reply arrived; empty when one did.
    QString falha;

    bool recebida() const { return status != 0; }
    QString texto() const { return QString::fromUtf8(corpo); }
};

// The HTTP client of the web-service calls, over libcurl. One handle lives as long as the client, so
// consecutive calls to the same server reuse its connection (and its TLS session) instead of opening a
// new one per call. Certificates are always verified, against the system's authorities or against the
// file of authorities of the deployment settings ("Web/CertificadosCA"). Redirects are followed, from
// https only to https.
// Authentication set once (basic or bearer) goes with every later request until changed.
class ClienteHttp {
public:
    ClienteHttp();
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp &) = delete;
    ClienteHttp &operator=(const ClienteHttp &) = delete;

    // File of the certificate authorities to trust instead of the system's; empty for the system's.
    void defineAutoridades(const QString &arquivoPem) { m_autoridades = arquivoPem; }
    // How long a request may take, connection included, before it fails.
    void defineTempoLimite(int milissegundos) { m_tempoLimiteMs = milissegundos; }
    int tempoLimite() const { return m_tempoLimiteMs; }

    void autenticacaoBasica(const QString &usuario, const QString &senha);
    void autenticacaoPortador(const QString &token);
    void semAutenticacao();

    RespostaHttp executa(const RequisicaoHttp &requisicao);

private:
    enum class Autenticacao { Nenhuma, Basica, Portador };

    CURL *m_curl = nullptr;
    QString m_autoridades;
    int m_tempoLimiteMs = 30000;
    Autenticacao m_autenticacao = Autenticacao::Nenhuma;
    QByteArray m_usuario, m_senha, m_token;
};

// The text of a value as it may stand inside a URL: everything but letters, digits and "-._~" is
// percent-encoded, so a value can never change the URL's path, query or host.
QString codificaUrl(const QString &valor);

// The URL with every occurrence of each named placeholder (":id_viagem") replaced by its value,
// percent-encoded. Longer names are replaced first, so ":idRoute" is not taken for ":id".
QString substituiMarcadores(QString url, std::vector<std::pair<QString, QString>> marcadores);
