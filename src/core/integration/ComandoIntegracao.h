#pragma once

#include "common/Configuracao.h"
#include "common/Interacao.h"
#include "common/web/ClienteHttp.h"
#include "integration/Autenticador.h"
#include "integration/LogIntegracao.h"
#include "integration/MotorRequisicao.h"
#include "integration/ParametrosMonitoramento.h"
#include "integration/RegistroIntegracao.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

class BancoDados;

// One command against a company's web-service API, whoever runs it (the monitoring form's trips, the
// route planner's orders and routes): the deployment settings and the API registry read once per command,
// the authentication, the calls through the request engine (MotorRequisicao) and the integration log
// (LogIntegracao), the coloured lines of the progress log. A step that fails records its FalhaPasso here;
// when the command ends with an error, its failure row is written from it.
class ComandoIntegracao : public ContextoIntegracao {
public:
    // How the failure row of a command that ended with an error reads: a trip sent ("Envia") or a vehicle
    // registered ("Envia Carga") tell what the last reply's status says about the registry; the send
    // keeps its failed step's resource, the others the last resource looked up.
    enum class FalhaComando { Envio, Carga, Outra };

    ComandoIntegracao(const BancoDados &banco, Interacao &interacao);
    ~ComandoIntegracao() override;

    // The company's parameters (Q_Parametros) of vCodigoEmpresa.
    void leParametros();
    const ParametrosMonitoramento &parametros() const { return m_parametros; }
    QString layout() const { return m_parametros.layout_integracao; }

    // Runs `operacao` as the command `nome` ("Envia", "Envia Pedido", ...): true when it ran to its end
    // with no failure. No exception leaves it.
    bool executa(const QString &nome, FalhaComando falha, const std::function<bool()> &operacao);
    // The command being run.
    const QString &actionButton() const { return m_actionButton; }

    // A company whose parameters name no API for the service (`idApiServico` null) cannot run the
    // command: the failure is recorded and told. True when the API is there.
    bool exigeApi(const QVariant &idApiServico);
    static QString mensagemApiNaoParametrizada();
    // Authenticates the command against its API by the company's layout; a failure is told and ends the
    // command.
    bool Autenticacao(const QString &ARecurso, int AIdAPI);
    static QString recursoAutenticacao();
    // The bearer token the command authenticated with.
    const QString &accessToken() const { return m_autenticador.token(); }
    // One call through the request engine, judged by the rule of the command's service.
    Desfecho requisita(const RequisicaoMonitoramento &requisicao);
    void GravaLogIntegracao(const QString &recurso, int operacao, const QString &identificador,
                            const QString &retorno, const QString &envio, const QString &chave,
                            int statusCode, int idApi);
    double Sequence(const QString &ANome_Sequence);
    void exibirLog(const QString &texto, Interacao::Cor cor) override;
    // Every line the progress log has shown since the command's owner was made, one per line.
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

protected:
    // The rule the command's replies are judged by (the "success" rule when none is given).
    void definePolitica(const PoliticaServico *politica) { m_politica = politica; }
    // Called at each command's start, once its settings are read.
    virtual void preparaComando() {}

    ParametrosMonitoramento m_parametros;
    FalhaPasso m_falha;

private:
    RecursoIntegracao recursoDaApi(const QString &nome, int idApi);
    void trataErroComando(FalhaComando falha, const QString &erro);
    const PoliticaServico &politica() const;

    const BancoDados &m_banco;
    Interacao &m_interacao;
    Configuracao m_configuracao;
    ClienteHttp m_cliente;
    LogIntegracao m_log;
    MotorRequisicao m_motor{*this};
    Autenticador m_autenticador{*this};
    const PoliticaServico *m_politica = nullptr;
    QString m_actionButton;
    bool m_erro = false;
    // The return message of the last call, for the Trafegus layout's log rows.
    QString m_mensagemRetorno;
    // the nome_recurso of the last resource looked up, which the other commands log their failure under
    QString m_ultimoNomeRecurso;
    QStringList m_progresso;
    // The API registry as the command read it: the resources of each API.
    std::map<int, std::vector<RecursoIntegracao>> m_recursos;
};
