#pragma once

#include "common/Interacao.h"
#include "common/web/ClienteHttp.h"
#include "monitoring/ParametrosMonitoramento.h"
#include "monitoring/RegistroIntegracao.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BancoDados;
class Consulta;
class ServicoMonitoramento;

// The manifest the monitoring form shows (Q_Romaneio): one row per order.
struct LinhaRomaneio {
    qint64 id_viagem_trafegus = 0;
    QString rota_monitoramento_id;
    QString sequencial_pedido;
    int status_monitoramento = 0;
    qint64 sequencial_romaneio = 0;
    int rota_monitoramento_pendente = 0;
    QVariant codigo_veiculo;
    QVariant codigo_motorista;
    QString placa_veiculo;
    QString tipo_rodado;
    QString cpf_cnpj_motorista;
    QString nome;
    QVariant id_entidade_motorista;
    QVariant id_motorista_trafegus;
    QString polyline_roteirizador;
};

// What the manifest panel shows: "Romaneio:", "Transportador:" (code and name) and "Placa:".
struct PainelRomaneio {
    QString romaneio;
    QString codigoTransportador;
    QString nomeTransportador;
    QString placa;
};

// One call of a monitoring service, as data: the run makes every call the same way (resource lookup and
// its two checks, URL, body, method, success test, id stored, messages and log row).
struct RequisicaoMonitoramento {
    QString mensagemInicio;
    // resource name in the API registry
    QString recurso;
    // the request's own name, recorded as the failed step; the resource name when empty
    QString nome;
    QString metodo = QStringLiteral("POST");
    // placeholders of the resource's URL (":id_viagem") and their values, percent-encoded
    std::vector<std::pair<QString, QString>> marcadores;
    // a value appended to the URL, percent-encoded
    QString sufixoUrl;
    // query parameters written after the URL as name=value joined by "&", the values percent-encoded (the
    // registered URL ends with its "?" or "&")
    std::vector<std::pair<QString, QString>> parametrosUrl;
    // JSON text of the body; a GET goes without one
    QByteArray corpo;
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos;
    // Whether the reply is a success; by default status 200 and member "success" = "true".
    std::function<bool(const RespostaHttp &)> sucesso;
    // A reply that is no success but says the service understood and declined (Ravex's "success": false,
    // a PathFind status other than the one awaited): when this says so, the flow is told instead of the
    // failure path running. It writes `mensagemRecusa` (the reply's text when not given) in `corRecusa`;
    // with `recusaMarcaErro` the failure fields and vErro are set as well, which ends the flow at its next
    // check. No log row is written for it.
    std::function<bool(const RespostaHttp &)> recusada;
    std::function<QString(const RespostaHttp &)> mensagemRecusa;
    Interacao::Cor corRecusa = Interacao::Cor::Vermelho;
    bool recusaMarcaErro = false;

    // What a success stores into an ERP column by the row's key (`tabela`, `coluna` and `colunaChave` are
    // names fixed in the code): the reply's member `campoId` (read with getCamposJsonString), or
    // `valorGravado` when no member is named.
    QString campoId;
    QVariant valorGravado;
    QString tabela, coluna, colunaChave;
    QVariant chave;
    // Further writes of a success, after the column above and before the success message, given the id
    // the reply returned (empty when no member is named); a database error in them makes the call a
    // failure.
    std::function<void(const QString &id)> efeito;

    QString mensagemSucesso;
    Interacao::Cor corSucesso = Interacao::Cor::Verde;
    QString identificadorSucesso;
    // The log row's identifier is the id the reply returned, in place of `identificadorSucesso`.
    bool identificadorRetornado = false;
    int operacao = 0;
    // key of the log row; the returned id when null
    QString chaveLog;

    // False when the flow writes the success's log row itself, after it stored what the reply brought.
    bool logSucesso = true;

    QString identificadorPendente;
    // A reply that is no success gets a log row of its own under this identifier (key: the reply's first
    // "id") before the failure path runs.
    QString identificadorLogFalha;
    // The failure's message in place of prefix, reply and suffix.
    QString mensagemFalha;
    QString prefixoFalha;
    // written after the reply's text in the failure message
    QString sufixoFalha = QStringLiteral(", verifique no console de integração");
    // The log row and the failure fields keep the URL called instead of the body (PathFind's calls); the
    // failure fields write `prefixoUrlFalha` before it.
    bool urlComoEnvio = false;
    QString prefixoUrlFalha = QStringLiteral("Apenas url: ");
    // A failure ends the command (silent abort; the command writes the failure's log row) instead of
    // returning false to its flow.
    bool encerraComando = false;

    // Checks the reply's status before anything else is read from it (Trafegus's ValidaStatusHttp): an
    // Erro it raises makes the call a failure, and once the failure is reported the command ends with
    // that error, whose text the command shows and logs.
    std::function<void(long)> validaStatus;
    // The part of the reply's text that the failure message shows (the whole text when not given).
    std::function<QString(const QString &)> textoFalha;
    // A failure ends the command with an error carrying the reply's text (the part `textoFalha` gives
    // when there is one) instead of a silent abort.
    bool falhaComErro = false;
    // A resource without credentials or not in the registry ends the command (silent abort); a lookup
    // that the flow can do without only reports it, sets vErro and returns no success.
    bool semRecursoEncerra = true;
};

struct RespostaMonitoramento {
    bool ok = false;
    // not a success, but declined by the service (RequisicaoMonitoramento::recusada)
    bool recusada = false;
    long status = 0;
    QString texto;
    QString id;
    // what the log keeps as the request: the body, or the URL called
    QString envio;
};

// The trip-monitoring run behind the monitoring form: the company's service, the manifest, the commands
// ("Envia", "Resolve", "Cancela" and the hidden ones run by the route-planning screen), the validation,
// the authentication, the calls and the integration log. It talks to a person only through Interacao:
// questions, and the coloured lines of the progress log. The screen, the command line and the tests drive
// it the same way. The working fields keep the names the flows use.
class MonitoramentoViagens {
public:
    enum class Acao { Envia, Resolve, Cancela, EnviaCarga, EnviaPedido, ProcessaRetorno };

    MonitoramentoViagens(const BancoDados &banco, Interacao &interacao);
    ~MonitoramentoViagens();

    // What the form does when shown: the company's parameters (Q_Parametros), the API id and the caption by
    // layout, and the manifest (CarregaDadosRomaneio).
    void abre();
    const ParametrosMonitoramento &parametros() const { return m_parametros; }
    QString layout() const { return m_parametros.layout_integracao; }
    QString titulo() const { return m_titulo; }
    // The service the commands dispatch to, in place of the layout's (after abre()).
    void defineServico(std::unique_ptr<ServicoMonitoramento> servico);

    // Q_Romaneio for the company and manifest; no manifest gives no rows.
    void CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio);
    const std::vector<LinhaRomaneio> &romaneio() const { return m_romaneio; }
    PainelRomaneio painel() const;

    // Runs one command as the form's buttons do ("Cancela" asks first). True when it ran to its end with
    // no failure.
    bool executa(Acao acao);
    static QString textoAcao(Acao acao);

    // Services the flows of each monitoring service use.
    bool ValidaParametrizacao(const QString &AIntegracao, int AIdAPI);
    // Q_ValidaStatusRomaneio: the manifest's monitoring state and its SMP (NumeroSMP, AnoSMP; empty when
    // it has none).
    void leStatusRomaneio();
    // Q_ParametrosIntegracao: one resource of the command's API (vIdApi), with the API's credentials.
    RecursoIntegracao parametrosIntegracao(const QString &nome);
    bool Autenticacao(const QString &ARecurso, int AIdAPI);
    RespostaMonitoramento requisita(const RequisicaoMonitoramento &requisicao);
    void GravaLogIntegracao(const QString &recurso, int operacao, const QString &identificador,
                            const QString &retorno, const QString &envio, const QString &chave,
                            int statusCode, int idApi);
    double Sequence(const QString &ANome_Sequence);
    void exibirLog(const QString &texto, Interacao::Cor cor);
    // Every line the progress log has shown since the form opened, one per line.
    QString textoProgresso() const;
    // A failure of a step: the failure fields, a red message, vErro.
    void registraFalha(int statusCode, const QString &recurso, const QString &jsonEnvio,
                       const QString &identificador, const QString &mensagem);
    // The romaneio number as the log's key.
    QString chaveRomaneio() const;
    // A resource of the command's API as the command read it (its pointer included).
    RecursoIntegracao recurso(const QString &nome) { return recursoIntegracao(nome, vIdApi); }
    // Sets the pointer of a resource of the command's API (the route retrieval moves its own).
    void gravaPonteiro(const QString &nome, const QDateTime &momento);
    // While a flow's own transaction is open its log rows wait: written inside it, a rollback would take
    // them along. gravaLogPendente() writes them once the transaction ended.
    void retemLog(bool reter) { m_logRetido = reter; }
    void gravaLogPendente();

    const BancoDados &banco() const { return m_banco; }
    Interacao &interacao() { return m_interacao; }
    ClienteHttp &cliente() { return m_cliente; }

    // Form state (set by the opener, then by the commands).
    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    double vSequencialPedido = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    // The vehicle the vehicle registration sends (initial load of the Ravex layout).
    int vCodigoEquipamento = 0;
    int vIdApi = 0;
    QString actionButton;
    bool vErro = false;
    int vStatusCode = 0;
    QString vRecurso;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vIdentificador;
    QString vMsgRetorno;
    QString accessToken;
    // Q_ValidaStatusRomaneio, read by the validation
    int statusMonitoramento = 0;
    QString NumeroSMP;
    QString AnoSMP;

private:
    bool operacao(Acao acao);
    bool validaEAutentica(bool valida, const QString &recursoAutenticacao);
    bool obtemToken(const RecursoIntegracao &recurso, const QString &ARecurso, int AIdAPI);
    void trataErroComando(Acao acao, const QString &erro);
    RecursoIntegracao recursoIntegracao(const QString &nome, int idApi);
    // The text with every known secret (passwords, tokens) replaced, for anything that is shown or logged.
    QString semSegredos(QString texto) const;
    void guardaSegredo(const QString &segredo);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    ClienteHttp m_cliente;
    ParametrosMonitoramento m_parametros;
    std::unique_ptr<ServicoMonitoramento> m_servico;
    QString m_titulo;
    std::vector<LinhaRomaneio> m_romaneio;
    // the nome_recurso of the last resource looked up, which the hidden commands log their failure under
    QString m_ultimoNomeRecurso;
    QStringList m_segredos;
    QStringList m_progresso;
    // The API registry as the command read it: the resources of each API.
    std::map<int, std::vector<RecursoIntegracao>> m_recursos;
    // The writes of the ids a request stores, prepared once per command and statement: a loop of
    // thousands of calls would otherwise prepare and release the same statement after each call.
    std::map<QString, std::unique_ptr<Consulta>> m_gravacoes;
    // A row of the integration log waiting to be written.
    struct LinhaLog {
        int id_integracao_recurso = 0;
        QDateTime timestamp_log;
        QString identificador, chave, situacao, json_envio, json_retorno, mensagem_retorno;
        int resolve_integracao = 0;
        bool movePonteiro = false;
    };
    std::vector<LinhaLog> m_logPendente;
    QElapsedTimer m_idadeLog;
    // The log rows' time of the last second a row was written in.
    qint64 m_segundoLog = -1;
    QDateTime m_horaLog;
    bool m_emComando = false;
    bool m_logRetido = false;
};
