#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QProcess;
class QTemporaryFile;

// The settings a client of the simulated services needs, for as long as it lives: a settings file with the
// test CA ([Web] CertificadosCA), the reply wait ([Web] TempoLimite, in seconds) and the application code
// Trafegus requests carry ([Trafegus] Aplicacao), named by ROTEIRIZACAO_CONFIG; `secoes` adds further
// sections, as INI text ("[Visilog]\nEndereco=...\n").
class ConfiguracaoWeb {
public:
    static constexpr const char *kAplicacaoTrafegus = "042";

    // outrasSecoes: more INI text after those ("[Cep]\nEndereco=...\n").
    explicit ConfiguracaoWeb(int tempoLimite = 30, const QString &outrasSecoes = QString());
    ~ConfiguracaoWeb();
    // Sets one more setting ("Apisul/EnderecoSMP") for as long as this lives.
    void define(const QString &chave, const QString &valor);
    ConfiguracaoWeb(const ConfiguracaoWeb &) = delete;
    ConfiguracaoWeb &operator=(const ConfiguracaoWeb &) = delete;

private:
    std::unique_ptr<QTemporaryFile> m_arquivo;
};

// The simulated trip-monitoring services (host/servicos, program servicos_simulados) run for one test on a
// free port of 127.0.0.1, over HTTPS with the build's test certificates. The control calls go straight
// to the program with libcurl, never through the plug-in's code; every failure is a std::runtime_error.
class ServicoSimulado {
public:
    // Confiavel: the server's certificate signed by the test CA (caCertificados()); NaoConfiavel: a
    // self-signed one for the same names, which a client verifying with that CA refuses.
    enum class Certificado { Confiavel, NaoConfiavel };

    // credenciais: "ravex:usuario:senha", "pathfind:usuario:uuid", "trafegus:usuario:senha". Waits (10 s at
    // most) until the program listens.
    explicit ServicoSimulado(const QStringList &credenciais = {},
                             Certificado certificado = Certificado::Confiavel,
                             const QString &operadorPathFind = QString());
    // SIGTERM, then waits; a program that does not end cleanly fails the test.
    ~ServicoSimulado();
    ServicoSimulado(const ServicoSimulado &) = delete;
    ServicoSimulado &operator=(const ServicoSimulado &) = delete;

    QString urlBase() const; // "https://localhost:<porta>"
    int porta() const { return m_porta; }
    // The test CA the clients verify the server with (build/servicos/ca.pem).
    static QString caCertificados();

    // The next requests of the path (and method, unless empty) get this reply instead of the service's:
    // corpo null for {"success":false,"message":"Falha simulada"}; atrasoMs before replying; vezes -1 until
    // limpa().
    void falha(const QString &metodo, const QString &caminho, int status,
               const QByteArray &corpo = QByteArray(), int atrasoMs = 0, int vezes = -1);
    // The request of the path (a pattern, "/ravex/api/pedido/*/item", may stand for it) that comes after
    // `antes` others is held for `atrasoMs`, then answered 500 without the service doing anything: a call
    // the service holds while a test kills its caller.
    void segura(const QString &metodo, const QString &caminho, int antes, int atrasoMs);
    // Every request of the path is answered with a redirect (302) to `destino`.
    void redireciona(const QString &caminho, const QString &destino);
    // The path answers as usual, but only after atrasoMs.
    void lento(const QString &caminho, int atrasoMs);
    // Forgets failures, records and connections (credentials and tokens stay).
    void limpa();
    // Every token issued so far stops opening anything.
    void revogaTokens();
    // How many times PathFind answers a release as pending before "DONE" (1 unless told).
    void liberacaoPendente(int vezes);
    // Sets one member of what a service knows beforehand (Ravex's "transportadoras"): `valor` is JSON.
    void semeia(const QString &servico, const QString &membro, const QByteArray &valor);
    // What the services keep of what they were given, as JSON: {"ravex":{"viagens":...},"pathfind":...}.
    QByteArray dados() const;

    struct Requisicao {
        QString metodo, caminho, consulta; // caminho decoded; consulta: the raw query string
        QString alvo;                      // the request line's target as the client sent it (encoded)
        QMap<QString, QString> cabecalhos; // names in lower case
        QByteArray corpo;
        QString conexao; // "address:port" of the client's end
    };
    // The requests received (not the control calls), in arrival order; only those of the path when given.
    std::vector<Requisicao> requisicoes(const QString &caminho = QString()) const;
    // Distinct client connections that carried those requests.
    int conexoes() const;

private:
    QByteArray controle(const char *metodo, const QString &acao,
                        const QByteArray &corpo = QByteArray()) const;
    QString log() const;

    std::unique_ptr<QProcess> m_processo;
    std::unique_ptr<QTemporaryFile> m_log;
    QString m_confianca; // the certificate the control calls trust
    int m_porta = 0;
};
