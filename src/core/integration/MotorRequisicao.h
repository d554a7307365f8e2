#pragma once

#include "common/Interacao.h"
#include "common/web/ClienteHttp.h"
#include "integration/LogIntegracao.h"
#include "integration/RegistroIntegracao.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class BancoDados;

// A failed step of a command, as the command's failure row records it: the monitoring form's vStatusCode
// (the HTTP status, 999 for a failure that is no HTTP reply), vRecurso (the step's name), vJsonEnvio (what
// was sent) and vIdentificador (the step's pending identifier).
struct FalhaPasso {
    int status = 0;
    QString recurso;
    QString envio;
    QString identificador;
};

// How a call ended, by the service's own rule: done, declined by a service that understood it (Ravex's
// "success": false, a PathFind status other than the one awaited, a Trafegus reply without the id), or
// failed (no reply, a reply that cannot be read, a server error, a success the ERP could not keep).
enum class ClasseDesfecho { Ok, Recusada, Falhou };

// The outcome of one call, handed back to the flow that made it.
struct Desfecho {
    ClasseDesfecho classe = ClasseDesfecho::Falhou;
    // HTTP status; 0 when no reply arrived
    long status = 0;
    // the reply's text, or why no reply arrived
    QString texto;
    // the id a success brought (the member the call names)
    QString id;
    // what the log keeps as the request: the body, or the URL called
    QString envio;
    // the step's failure as the command records it, for a flow to which a refusal is a failure too
    FalhaPasso falha;
    // what a failure says, for a flow that ends the command with it: the service's rule's explanation
    // (Trafegus's communication errors), the part of the reply that tells the failure, or why the ERP
    // could not keep what the reply brought
    QString erro;

    bool ok() const { return classe == ClasseDesfecho::Ok; }
    bool recusada() const { return classe == ClasseDesfecho::Recusada; }
    bool falhou() const { return classe == ClasseDesfecho::Falhou; }
};

// One call of a web service, as data: the resource, what goes to it, what the service's rule needs to judge
// the reply, where its success keeps the id, and the texts the operator and the log read. What a failure
// does to the command is its flow's to decide, with the Desfecho in hand.
struct RequisicaoMonitoramento {
    // resource name in the API registry
    QString recurso;
    // the step's own name, recorded as the failed step; the resource name when empty
    QString nome;
    QString metodo = QStringLiteral("POST");
    QString mensagemInicio;
    // placeholders of the resource's URL (":id_viagem") and their values, percent-encoded. A placeholder of
    // an id (its name starts with ":id" or ends with "Id") never goes empty or 0: the call is not made.
    std::vector<std::pair<QString, QString>> marcadores;
    // a value appended to the URL, percent-encoded
    QString sufixoUrl;
    // query parameters after the URL (the registered URL ends with its "?" or "&"), values percent-encoded
    std::vector<std::pair<QString, QString>> parametrosUrl;
    // JSON text of the body; a GET goes without one
    QByteArray corpo;
    int operacao = 0;

    // What the service's rule reads of the call to judge its reply.
    // The reply member holding the id the success keeps; a success without it failed.
    QString membroId;
    // The HTTP status of a success when the service's rule goes by it (PathFind's 202, Trafegus's 201).
    long statusEsperado = 0;
    // PathFind: the "status" a success answers ("DONE").
    QString valorEsperado;
    // A look-up: any readable answer but a success only says that the service does not know the thing.
    bool consulta = false;
    // Trafegus: a 4xx reply says the registry or the network is wrong (ValidaStatusHttp).
    bool validaStatusHttp = false;
    // A resource the registry lacks is told and ends the command, unless the flow can do without it.
    bool recursoOpcional = false;

    // What a success keeps: the id (or the gravação's own value) in its row, with its log row, committed
    // together; `efeito` makes further writes in the same transaction.
    Gravacao gravacao;
    std::function<void(const QString &id)> efeito;

    // Texts of a success: its message (none for a step that is only part of a record), its log row.
    QString mensagemSucesso;
    Interacao::Cor corSucesso = Interacao::Cor::Verde;
    QString identificadorSucesso;
    // the log row's identifier is the id the reply brought
    bool identificadorRetornado = false;
    // key of the log row; the returned id when null
    QString chaveLog;
    // false when the flow logs the success itself, once it has done what the reply brought
    bool registraSucesso = true;

    // The message of a refusal that only says how things stand ("not found", "still pending"), in its
    // colour; a flow to which a refusal is a failure leaves it empty and tells it its own way.
    QString mensagemRecusa;
    Interacao::Cor corRecusa = Interacao::Cor::Vermelho;

    // Texts of a failure: the pending identifier, and the message (`mensagemFalha`, else the prefix, the
    // reply and the suffix).
    QString identificadorPendente;
    QString mensagemFalha;
    QString prefixoFalha;
    QString sufixoFalha = QStringLiteral(", verifique no console de integração");
};

// What sets one service's calls apart from another's: how it judges a reply, what it adds to every
// request, what its log keeps of a call.
class PoliticaServico {
public:
    virtual ~PoliticaServico() = default;

    // The reply that arrived, judged by the service's own rule. A failure the rule explains (Trafegus's
    // communication errors) puts its text in `erro`.
    virtual ClasseDesfecho classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                                      QString &erro) const = 0;
    virtual std::vector<std::pair<QByteArray, QByteArray>> cabecalhos() const { return {}; }
    // What the log row and the failure keep as the request: the body (none for a GET).
    virtual QString envio(const RequisicaoHttp &pedido) const;
    virtual QString envioFalha(const RequisicaoHttp &pedido) const { return envio(pedido); }
    // The part of the reply a failure message of the call shows.
    virtual QString textoFalha(const RequisicaoMonitoramento &, const QString &resposta) const {
        return resposta;
    }
    // The log's return message of a call that ended so; null for the reply itself.
    virtual QString mensagemRetorno(ClasseDesfecho) const { return QString(); }
    // The service authenticates with a bearer token, forgotten when a call is refused with 401.
    virtual bool portador() const { return false; }
};

// The operator's message when a service concluded a step (with the id, when it gave one) that the ERP
// could not keep.
QString mensagemIdNaoGravado(const QString &passo, const QString &id, const QString &erro);

// A JSON object read from a reply; whether it is one.
bool respostaObjetoJson(const RespostaHttp &resposta);

// Ravex's rule, and the rule of the calls of no particular service: status 200 with "success" true is done,
// with "success" false declined; anything else failed.
class PoliticaSucesso : public PoliticaServico {
public:
    ClasseDesfecho classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                              QString &erro) const override;
    bool portador() const override { return true; }
};

// What a call needs of the command that makes it.
class ContextoIntegracao {
public:
    virtual ~ContextoIntegracao() = default;
    virtual const BancoDados &banco() const = 0;
    virtual ClienteHttp &cliente() = 0;
    virtual LogIntegracao &log() = 0;
    // A resource of the command's API as the command read the registry.
    virtual RecursoIntegracao parametrosIntegracao(const QString &nome) = 0;
    virtual int idApi() const = 0;
    // A line of the progress log.
    virtual void exibirLog(const QString &texto, Interacao::Cor cor) = 0;
    // A failure of a step: recorded for the command's failure row, told in red.
    virtual void registraFalha(const FalhaPasso &falha, const QString &mensagem) = 0;
    // The return message the command's later log rows keep (Trafegus: "Sucesso", "Falha").
    virtual void defineMensagemRetorno(const QString &mensagem) = 0;
    // After a write to the registry (a token, a pointer): the next look-up reads it again.
    virtual void esqueceRegistro() = 0;
};

// The request engine: one call is look up the resource, send, judge the reply by the service's rule, keep
// the id with the call's log row, and hand the outcome back. It writes the call's messages; what a failure
// means to the flow is the flow's.
class MotorRequisicao {
public:
    explicit MotorRequisicao(ContextoIntegracao &contexto) : m_contexto(contexto) {}

    Desfecho executa(const RequisicaoMonitoramento &r, const PoliticaServico &politica);

    // The failure message of a call: the one it gives, else prefix, the part of the reply, suffix.
    static QString mensagemFalha(const RequisicaoMonitoramento &r, const PoliticaServico &politica,
                                 const QString &texto);

private:
    // The call's failure told and recorded.
    Desfecho falha(Desfecho d, const QString &mensagem, const QString &erro);
    // Keeps what a success brought with its log row; false (the operator told) when the ERP refused it.
    bool guarda(const RequisicaoMonitoramento &r, const PoliticaServico &politica, Desfecho &d);

    ContextoIntegracao &m_contexto;
};
