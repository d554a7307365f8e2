#pragma once

#include "common/Configuracao.h"
#include "common/Interacao.h"
#include "common/web/ClienteHttp.h"
#include "monitoring/Autenticador.h"
#include "monitoring/LogIntegracao.h"
#include "monitoring/MotorRequisicao.h"
#include "monitoring/ParametrosMonitoramento.h"
#include "monitoring/RegistroIntegracao.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

class BancoDados;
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

// Q_ValidaStatusRomaneio: the manifest's monitoring state and its Apisul SMP (number and year, empty when
// it has none).
struct StatusRomaneio {
    int statusMonitoramento = 0;
    QString NumeroSMP;
    QString AnoSMP;
};

// The trip-monitoring run behind the monitoring form: the company's service, the manifest, the commands
// ("Envia", "Resolve", "Cancela" and the hidden ones run by the route-planning screen) with their
// validation. It talks to a person only through Interacao: questions, and the coloured lines of the
// progress log. The screen, the command line and the tests drive it the same way.
//
// A command reads the deployment settings and the API registry once, authenticates (Autenticador), and
// hands the operation to the company's service, whose calls go through the request engine
// (MotorRequisicao) and the integration log (LogIntegracao). A step that fails records its FalhaPasso
// here; when the command ends with an error, its failure row is written from it.
class MonitoramentoViagens : public ContextoIntegracao {
public:
    enum class Acao { Envia, Resolve, Cancela, EnviaCarga, EnviaPedido, ProcessaRetorno };

    MonitoramentoViagens(const BancoDados &banco, Interacao &interacao);
    ~MonitoramentoViagens() override;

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
    // The command being run: "Envia", "Resolve", "Cancela", "Envia Carga", "Envia Pedido", "Processa
    // Retorno".
    const QString &actionButton() const { return m_actionButton; }

    // Services the flows of each monitoring service use.
    // The parameters and the manifest's state against the command (ValidacaoMonitoramento.cpp).
    bool ValidaParametrizacao(const QString &AIntegracao, int AIdAPI);
    StatusRomaneio leStatusRomaneio() const;
    // Authenticates the command against its API; a failure is told and ends the command.
    bool Autenticacao(const QString &ARecurso, int AIdAPI);
    // The bearer token the command authenticated with.
    const QString &accessToken() const { return m_autenticador.token(); }
    // One call through the request engine, judged by the rule of the command's service.
    Desfecho requisita(const RequisicaoMonitoramento &requisicao);
    void GravaLogIntegracao(const QString &recurso, int operacao, const QString &identificador,
                            const QString &retorno, const QString &envio, const QString &chave,
                            int statusCode, int idApi);
    double Sequence(const QString &ANome_Sequence);
    void exibirLog(const QString &texto, Interacao::Cor cor) override;
    // Every line the progress log has shown since the form opened, one per line.
    QString textoProgresso() const;
    void registraFalha(const FalhaPasso &falha, const QString &mensagem) override;
    // A failure already told: recorded only.
    void registraFalha(const FalhaPasso &falha);
    // A refusal that is the step's failure: recorded and told with the call's failure message.
    void recusaComoFalha(const RequisicaoMonitoramento &r, const Desfecho &d);
    // The last failed step of the command, and whether one failed.
    const FalhaPasso &falha() const { return m_falha; }
    bool erro() const { return m_erro; }
    // The romaneio number as the log's key.
    QString chaveRomaneio() const;
    // Q_ParametrosIntegracao: one resource of the command's API (vIdApi), with the API's credentials and
    // the resource's pointer as the command read them.
    RecursoIntegracao parametrosIntegracao(const QString &nome) override;
    // Sets the pointer of a resource of the command's API, never back (the route retrieval moves its own).
    void gravaPonteiro(const QString &nome, const QDateTime &momento);

    const BancoDados &banco() const override { return m_banco; }
    Interacao &interacao() { return m_interacao; }
    ClienteHttp &cliente() override { return m_cliente; }
    LogIntegracao &log() override { return m_log; }
    // The deployment settings as the command read them.
    const Configuracao &configuracao() const { return m_configuracao; }
    int idApi() const override { return vIdApi; }
    void defineMensagemRetorno(const QString &mensagem) override { m_mensagemRetorno = mensagem; }
    void esqueceRegistro() override { m_recursos.clear(); }

    // Set by the opener (and, for the order and the manifest, by the flows that walk them).
    int vCodigoEmpresa = 0;
    double vSequencialRomaneio = 0;
    double vSequencialPedido = 0;
    // The vehicle the vehicle registration sends (initial load of the Ravex layout).
    int vCodigoEquipamento = 0;
    int vIdApi = 0;

private:
    static QString mensagemApiNaoParametrizada();
    RecursoIntegracao recursoDaApi(const QString &nome, int idApi);
    bool operacao(Acao acao);
    bool validaEAutentica(bool valida, const QString &recursoAutenticacao);
    void trataErroComando(Acao acao, const QString &erro);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    Configuracao m_configuracao;
    ClienteHttp m_cliente;
    LogIntegracao m_log;
    MotorRequisicao m_motor{*this};
    Autenticador m_autenticador{*this};
    ParametrosMonitoramento m_parametros;
    std::unique_ptr<ServicoMonitoramento> m_servico;
    QString m_titulo;
    std::vector<LinhaRomaneio> m_romaneio;
    QString m_actionButton;
    StatusRomaneio m_status;
    FalhaPasso m_falha;
    bool m_erro = false;
    // The return message of the last call, for the Trafegus layout's log rows.
    QString m_mensagemRetorno;
    // the nome_recurso of the last resource looked up, which the hidden commands log their failure under
    QString m_ultimoNomeRecurso;
    QStringList m_progresso;
    // The API registry as the command read it: the resources of each API.
    std::map<int, std::vector<RecursoIntegracao>> m_recursos;
};
