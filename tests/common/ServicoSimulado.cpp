/*
 * Runs a simulated HTTPS service as a child process and steers it through JSON calls under
 * /_controle/. The constructor blocks until the child prints its port, which urlBase() and so the
 * control calls depend on. The other methods build or parse JSON and leave the transfer to
 * controle(), which throws on a transport error or a status other than 200. The settings class
 * writes a temporary INI file and publishes its path in an environment variable, so it has to
 * exist before a client reads its settings.
 */
#include "ServicoSimulado.h"

#include "Caminhos.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryFile>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// libcurl write callback, called for each chunk received; destino is the QByteArray given as
// CURLOPT_WRITEDATA. Returning a count other than the bytes handed in would make libcurl abort the
// transfer.
size_t acumula(char *dados, size_t tamanho, size_t quantos, void *destino) {
    static_cast<QByteArray *>(destino)->append(dados, static_cast<qsizetype>(tamanho * quantos));
    return tamanho * quantos;
}

} // namespace

ConfiguracaoWeb::ConfiguracaoWeb(int tempoLimite, const QString &outrasSecoes)
    : m_arquivo(std::make_unique<QTemporaryFile>()) {
    if (!m_arquivo->open())
        throw std::runtime_error("não foi possível criar o arquivo de configuração");
    m_arquivo->write(QStringLiteral("[Web]\nCertificadosCA=%1\nTempoLimite=%2\n[Trafegus]\nAplicacao=%3\n")
                         .arg(ServicoSimulado::caCertificados())
                         .arg(tempoLimite)
                         .arg(QLatin1String(ConfiguracaoWeb::kAplicacaoTrafegus))
                         .toUtf8());
    m_arquivo->write(outrasSecoes.toUtf8());
    // The file stays open, so without the flush a reader opening it by name could find the text
    // missing.
    m_arquivo->flush();
    // The variable belongs to the whole process: a second live instance replaces this path, and
    // whichever is destroyed first unsets it for both.
    qputenv("ROTEIRIZACAO_CONFIG", m_arquivo->fileName().toLocal8Bit());
}

// The part of chave before the slash is the INI section: "Apisul/EnderecoSMP" sets EnderecoSMP
// under [Apisul]. The local QSettings writes the change out when it is destroyed on return.
void ConfiguracaoWeb::define(const QString &chave, const QString &valor) {
    QSettings arquivo(m_arquivo->fileName(), QSettings::IniFormat);
    arquivo.setValue(chave, valor);
}

ConfiguracaoWeb::~ConfiguracaoWeb() {
    qunsetenv("ROTEIRIZACAO_CONFIG");
}

ServicoSimulado::ServicoSimulado(const QStringList &credenciais, Certificado certificado,
                                 const QString &operadorPathFind)
    : m_processo(std::make_unique<QProcess>()), m_log(std::make_unique<QTemporaryFile>()) {
    const QString pasta = pastaCertificados() + u'/';
    const QString nome =
        certificado == Certificado::Confiavel ? QStringLiteral("servidor") : QStringLiteral("nao_confiavel");
    // A self-signed certificate is its own CA: the control calls trust exactly the one being served.
    m_confianca =
        certificado == Certificado::Confiavel ? caCertificados() : pasta + nome + QStringLiteral(".pem");
    QStringList argumentos{QStringLiteral("--porta"),       QStringLiteral("0"),
                           QStringLiteral("--certificado"), pasta + nome + QStringLiteral(".pem"),
                           QStringLiteral("--chave"),       pasta + nome + QStringLiteral(".key")};
    for (const QString &c : credenciais)
        argumentos << QStringLiteral("--credencial") << c;
    if (!operadorPathFind.isEmpty())
        argumentos << QStringLiteral("--operador") << operadorPathFind;

    // The program logs every request on stderr: into a file, so that a full pipe never stops it.
    if (!m_log->open())
        throw std::runtime_error("servicos_simulados: no temporary file for the log");
    m_processo->setStandardErrorFile(m_log->fileName());
    m_processo->start(servicosSimulados(), argumentos);

    QByteArray saida;
    const QDeadlineTimer limite(10000);
    // The line may arrive in pieces, so output is gathered until a newline, the deadline or the
    // end of the process. qMax keeps the wait positive, because -1 would mean no limit.
    while (!saida.contains('\n') && !limite.hasExpired()) {
        if (!m_processo->waitForReadyRead(static_cast<int>(qMax<qint64>(1, limite.remainingTime()))) &&
            m_processo->state() == QProcess::NotRunning)
            break;
        saida += m_processo->readAllStandardOutput();
    }
    // From "PORTA 40123\n" the text after index 6, "40123", is the port. Without a newline indexOf
    // gives -1, linha is empty and the prefix test fails.
    const QByteArray linha = saida.left(saida.indexOf('\n'));
    bool ok = linha.startsWith("PORTA ");
    m_porta = ok ? linha.mid(6).toInt(&ok) : 0;
    if (!ok || m_porta <= 0) {
        // A constructor that throws gets no destructor call, so the child is stopped here, before
        // log() reads what it wrote.
        m_processo->kill();
        m_processo->waitForFinished(5000);
        throw std::runtime_error("servicos_simulados did not start (" + saida.toStdString() +
                                 "): " + log().toStdString());
    }
}

ServicoSimulado::~ServicoSimulado() {
    m_processo->terminate();
    if (!m_processo->waitForFinished(10000)) {
        m_processo->kill();
        m_processo->waitForFinished(5000);
        ADD_FAILURE() << "servicos_simulados did not stop on SIGTERM";
        return;
    }
    // Dying from the signal itself counts as a crash exit, so the program has to catch SIGTERM and
    // return 0.
    if (m_processo->exitStatus() != QProcess::NormalExit || m_processo->exitCode() != 0)
        ADD_FAILURE() << "servicos_simulados ended with code " << m_processo->exitCode() << ":\n"
                      << log().toStdString();
}

QString ServicoSimulado::urlBase() const {
    return QStringLiteral("https://localhost:%1").arg(m_porta);
}

QString ServicoSimulado::caCertificados() {
    return pastaCertificados() + QStringLiteral("/ca.pem");
}

void ServicoSimulado::falha(const QString &metodo, const QString &caminho, int status,
                            const QByteArray &corpo, int atrasoMs, int vezes) {
    QJsonObject pedido{{QStringLiteral("caminho"), caminho},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("atraso_ms"), atrasoMs},
                       {QStringLiteral("vezes"), vezes}};
    if (!metodo.isEmpty())
        pedido.insert(QStringLiteral("metodo"), metodo);
    // The test is isNull, not isEmpty: QByteArray() leaves the key out and gets the default
    // failure body, while QByteArray("") asks for an empty one.
    if (!corpo.isNull())
        pedido.insert(QStringLiteral("corpo"), QString::fromUtf8(corpo));
    controle("POST", QStringLiteral("falha"), QJsonDocument(pedido).toJson(QJsonDocument::Compact));
}

// Same action as falha(), with pula as the number of matching requests to let through first: antes
// = 2 holds the third, and vezes = 1 leaves the fourth alone.
void ServicoSimulado::segura(const QString &metodo, const QString &caminho, int antes, int atrasoMs) {
    const QJsonObject pedido{{QStringLiteral("metodo"), metodo}, {QStringLiteral("caminho"), caminho},
                             {QStringLiteral("status"), 500},    {QStringLiteral("atraso_ms"), atrasoMs},
                             {QStringLiteral("vezes"), 1},       {QStringLiteral("pula"), antes}};
    controle("POST", QStringLiteral("falha"), QJsonDocument(pedido).toJson(QJsonDocument::Compact));
}

void ServicoSimulado::redireciona(const QString &caminho, const QString &destino) {
    const QJsonObject pedido{{QStringLiteral("caminho"), caminho},
                             {QStringLiteral("status"), 302},
                             {QStringLiteral("corpo"), QString()},
                             {QStringLiteral("local"), destino}};
    controle("POST", QStringLiteral("falha"), QJsonDocument(pedido).toJson(QJsonDocument::Compact));
}

// Status 0 goes with a rule that only delays, so the service's own reply is still sent.
void ServicoSimulado::lento(const QString &caminho, int atrasoMs) {
    falha(QString(), caminho, 0, QByteArray(), atrasoMs, -1);
}

void ServicoSimulado::limpa() {
    controle("POST", QStringLiteral("limpa"));
}

void ServicoSimulado::revogaTokens() {
    controle("POST", QStringLiteral("revoga"));
}

void ServicoSimulado::liberacaoPendente(int vezes) {
    controle("POST", QStringLiteral("liberacao"), QStringLiteral("{\"pendentes\":%1}").arg(vezes).toUtf8());
}

// The JSON is assembled as text so that valor can be a value of any type, pasted in as it stands:
// "[]" ends the request with "valor":[]}. servico and membro are not escaped, so they must hold no
// quotes or backslashes.
void ServicoSimulado::semeia(const QString &servico, const QString &membro, const QByteArray &valor) {
    controle(
        "POST", QStringLiteral("semeia"),
        QStringLiteral("{\"servico\":\"%1\",\"membro\":\"%2\",\"valor\":").arg(servico, membro).toUtf8() +
            valor + '}');
}

QByteArray ServicoSimulado::dados() const {
    return controle("GET", QStringLiteral("dados"));
}

// The program sends its whole record and the filter is applied here, by exact match on the path. A
// reply that is not a JSON array yields an empty vector.
std::vector<ServicoSimulado::Requisicao> ServicoSimulado::requisicoes(const QString &caminho) const {
    std::vector<Requisicao> r;
    const QJsonArray lista = QJsonDocument::fromJson(controle("GET", QStringLiteral("requisicoes"))).array();
    for (const QJsonValue &v : lista) {
        const QJsonObject o = v.toObject();
        if (!caminho.isEmpty() && o.value(QStringLiteral("caminho")).toString() != caminho)
            continue;
        Requisicao q;
        q.metodo = o.value(QStringLiteral("metodo")).toString();
        q.caminho = o.value(QStringLiteral("caminho")).toString();
        q.alvo = o.value(QStringLiteral("alvo")).toString();
        q.consulta = o.value(QStringLiteral("consulta")).toString();
        const QJsonObject cabecalhos = o.value(QStringLiteral("cabecalhos")).toObject();
        for (auto it = cabecalhos.begin(); it != cabecalhos.end(); ++it)
            q.cabecalhos.insert(it.key(), it.value().toString());
        q.corpo = o.value(QStringLiteral("corpo")).toString().toUtf8();
        q.conexao = o.value(QStringLiteral("conexao")).toString();
        r.push_back(std::move(q));
    }
    return r;
}

// A reply without the number gives -1, which cannot be mistaken for zero connections.
int ServicoSimulado::conexoes() const {
    return QJsonDocument::fromJson(controle("GET", QStringLiteral("conexoes")))
        .object()
        .value(QStringLiteral("conexoes"))
        .toInt(-1);
}

// One handle per call: a control call never shares a connection with, nor counts as, the client under test.
QByteArray ServicoSimulado::controle(const char *metodo, const QString &acao, const QByteArray &corpo) const {
    const QByteArray url = (urlBase() + QStringLiteral("/_controle/") + acao).toUtf8();
    const QByteArray ca = m_confianca.toLocal8Bit();
    QByteArray resposta;
    CURL *curl = curl_easy_init();
    if (!curl)
        throw std::runtime_error("curl_easy_init failed");
    curl_slist *cabecalhos = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // libcurl verifies the server by default, so this file must match the certificate being served
    // or the control calls fail.
    curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, metodo);
    // CURLOPT_CUSTOMREQUEST changes only the method word; CURLOPT_POSTFIELDS is what makes libcurl
    // send a body. libcurl does not copy that data, so corpo must stay alive until the transfer
    // ends.
    if (qstrcmp(metodo, "GET") != 0) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(corpo.size()));
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, acumula);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    const CURLcode codigo = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The header list is in use until the transfer ends, and both are released before the checks
    // below because those may throw.
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    if (codigo != CURLE_OK)
        throw std::runtime_error("control call " + url.toStdString() + ": " + curl_easy_strerror(codigo));
    if (status != 200)
        throw std::runtime_error("control call " + url.toStdString() + " answered " + std::to_string(status) +
                                 ": " + resposta.toStdString());
    return resposta;
}

// Reads through a second QFile, leaving m_log itself untouched, so it can be called while the
// program is still running. A file that cannot be opened gives an empty text.
QString ServicoSimulado::log() const {
    QFile arquivo(m_log->fileName());
    return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QString();
}
