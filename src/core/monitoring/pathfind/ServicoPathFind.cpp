/*
 * Drives a manifest's trip through PathFind over HTTP: confirm the load, ask for the trip's
 * release, poll until the release is done, or revert it. Each step fills a request with its
 * resource, body, expected answer and user messages, then hands it to the run, which returns an
 * outcome. The policy class decides that outcome from the HTTP code and the JSON "status" of the
 * reply. The steps are tied together by the manifest's monitoring state: 1 after the load is
 * confirmed, 2 after the release is asked, 3 once it is done, 0 after a reversal. The resolve
 * command picks its step from that state.
 */
#include "monitoring/pathfind/ServicoPathFind.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "monitoring/MonitoramentoViagens.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;
using Cor = Interacao::Cor;

// The reply's top-level member "status"; none when the reply is no JSON object or lacks it.
std::optional<QString> statusDe(const RespostaHttp &resposta) {
    // With exceptions turned off, a malformed body gives a discarded value instead of throwing, so
    // an HTML error page ends up as "no status".
    const Json lido = Json::parse(resposta.corpo.toStdString(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object() || !lido.contains("status"))
        return std::nullopt;
    const Json &status = lido["status"];
    if (status.is_string())
        return QString::fromStdString(status.get<std::string>());
    // A null status counts as a missing one, which the policy classes as a failure rather than a
    // refusal.
    if (status.is_null())
        return std::nullopt;
    // Numbers, booleans and nested values are compared by their JSON text: 3 becomes "3" and true
    // becomes "true".
    return QString::fromStdString(status.dump());
}

// Separates a call that failed from one the service answered with a "no". The steps depend on the
// difference: a refusal may be an ordinary answer, such as a release still pending.
class PoliticaPathFind : public PoliticaServico {
public:
    ClasseDesfecho classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                              QString &) const override {
        const auto status = statusDe(resposta);
        // Checked before the expectations, so a 200 whose body has no readable status still fails.
        if (resposta.status >= 500 || !status)
            return ClasseDesfecho::Falhou;
        // An expected code of 0 or an empty expected value switches that check off. With 200
        // expected, a 404 carrying a status is refused, not failed. The text must match exactly,
        // case included.
        const bool ok = (r.statusEsperado == 0 || resposta.status == r.statusEsperado) &&
                        (r.valorEsperado.isEmpty() || *status == r.valorEsperado);
        return ok ? ClasseDesfecho::Ok : ClasseDesfecho::Recusada;
    }
    // The log keeps the URL called, and a failure says so.
    QString envio(const RequisicaoHttp &pedido) const override { return pedido.url; }
    QString envioFalha(const RequisicaoHttp &pedido) const override {
        return QStringLiteral("Apenas url: ") + pedido.url;
    }
    bool portador() const override { return true; }
};

// A PathFind call: its success moves the manifest's monitoring state, the key is the manifest.
RequisicaoMonitoramento requisicaoPathFind(MonitoramentoViagens &run, const QString &recurso,
                                           const QString &nome, int novoStatus) {
    RequisicaoMonitoramento r;
    r.recurso = recurso;
    r.nome = nome;
    // Filled by position: table, key column, key value, state column, new state. Keep this order
    // when changing it.
    r.gravacao = {QStringLiteral("kovra_ven.romaneio"),
                  QStringLiteral("sequencial_romaneio"),
                  run.vSequencialRomaneio,
                  QStringLiteral("status_monitoramento"),
                  novoStatus,
                  {}};
    r.chaveLog = run.chaveRomaneio();
    return r;
}

// A step that cannot be declined: anything but its success ends the command.
bool exige(MonitoramentoViagens &run, const RequisicaoMonitoramento &r) {
    // Returns true or throws, so a caller's next step runs only after a success. A refusal is
    // first passed on as a failure, because the exception thrown afterwards carries no message.
    const Desfecho d = run.requisita(r);
    if (d.recusada())
        run.recusaComoFalha(r, d);
    if (!d.ok())
        throw AbortoSilencioso();
    return true;
}

// The route of the manifest as its first order row has it (Q_Romaneio).
QString rotaRomaneio(const MonitoramentoViagens &run) {
    // A manifest without order rows gives an empty route instead of reading the front of an empty
    // list.
    return run.romaneio().empty() ? QString() : run.romaneio().front().rota_monitoramento_id;
}

bool ConfirmarCarregamento(MonitoramentoViagens &run) {
    // Q_ValidaRotaMonitoramentoPOI: the route and every point of interest of the manifest's orders.
    Consulta q(run.banco(),
               QStringLiteral("SELECT rota_monitoramento_poi, rota_monitoramento_id FROM kovra_ven.pedido "
                              "WHERE sequencial_romaneio = :sequencial_romaneio "
                              "AND codigo_empresa = :codigo_empresa AND rota_monitoramento_poi IS NOT NULL "
                              "GROUP BY rota_monitoramento_poi, rota_monitoramento_id "
                              "ORDER BY min(sequencial_pedido)"));
    q.param(QStringLiteral("sequencial_romaneio"), run.vSequencialRomaneio)
        .param(QStringLiteral("codigo_empresa"), run.vCodigoEmpresa)
        .executa();
    // The ordered JSON type keeps insertion order, so "idRoute" is written before "pois".
    Json carga = Json::object();
    Json pois = Json::array();
    while (q.proxima()) {
        // The route comes from the first row only, that of the lowest order number; later rows add
        // just their point of interest.
        if (!carga.contains("idRoute"))
            carga["idRoute"] = q.texto(QStringLiteral("rota_monitoramento_id")).toStdString();
        pois.push_back(q.texto(QStringLiteral("rota_monitoramento_poi")).toStdString());
    }
    // Without rows the request is still sent, as [{"idRoute":"","pois":[]}].
    if (!carga.contains("idRoute"))
        carga["idRoute"] = "";
    carga["pois"] = pois;

    RequisicaoMonitoramento r = requisicaoPathFind(run, QStringLiteral("confirmarCarregamento"),
                                                   QStringLiteral("ConfirmarCarregamento"), 1);
    r.mensagemInicio = QStringLiteral("Enviando Carregamento dos Pedidos");
    // The body is an array holding the single load, for example [{"idRoute":"7","pois":["A","B"]}]
    // for two points on route 7.
    r.corpo = QByteArray::fromStdString(Json::array({carga}).dump());
    r.statusEsperado = 200;
    r.mensagemSucesso = QStringLiteral("Carregamento de Pedidos confirmado");
    r.identificadorSucesso = QStringLiteral("Confirmação de Careregamento Concluído");
    r.identificadorPendente = QStringLiteral("Confirmação de Careregamento Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Confirmação do Carregamento de Pedidos - ");
    r.sufixoFalha = QStringLiteral(", verique no console de integração");
    return exige(run, r);
}

bool LiberarViagem(MonitoramentoViagens &run, const QString &recurso) {
    RequisicaoMonitoramento r = requisicaoPathFind(run, recurso, QStringLiteral("LiberarViagem"), 2);
    r.mensagemInicio = QStringLiteral("Enviando Liberação de Viagem");
    r.marcadores = {{QStringLiteral(":idRoute"), rotaRomaneio(run)}};
    r.corpo = "{}";
    // HTTP 202 means accepted but not yet carried out, hence state 2 here and a separate query for
    // the result.
    r.statusEsperado = 202;
    r.mensagemSucesso =
        QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para verificar se "
                       "a Viagem foi Liberada pelo sistema de monitoramento");
    // Asked, not yet released: a notice, not a success.
    r.corSucesso = Cor::Destaque;
    r.identificadorSucesso = QStringLiteral("Liberação de Viagem Concluído");
    r.identificadorPendente = QStringLiteral("Liberação de Viagem Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Liberação da Viagem - ");
    r.sufixoFalha = QString(QLatin1String(""));
    return exige(run, r);
}

bool ConsultarLiberacaoViagem(MonitoramentoViagens &run) {
    RequisicaoMonitoramento r = requisicaoPathFind(run, QStringLiteral("consultaliberacaoViagem"),
                                                   QStringLiteral("ConsultarLiberacaoViagem"), 3);
    r.mensagemInicio = QStringLiteral("Consultando Liberação de Viagem");
    r.metodo = QStringLiteral("GET");
    r.marcadores = {{QStringLiteral(":idRoute"), rotaRomaneio(run)}};
    r.valorEsperado = QStringLiteral("DONE");
    // Any other status: the release is still being processed, ask again later.
    r.mensagemRecusa = QStringLiteral("Processo de Liberação Viagem pendente no Pathfind");
    r.corRecusa = Cor::Destaque;
    r.mensagemSucesso = QStringLiteral("Processo de Liberação de Viagem Concluído");
    r.identificadorSucesso = QStringLiteral("Processo de Liberação de Viagem Concluído");
    r.identificadorPendente = QStringLiteral("Processo de Liberação de Viagem Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Liberação da Viagem - ");
    r.sufixoFalha = QString(QLatin1String(""));
    // Does not go through exige: a refusal here means "not done yet", so the command still
    // succeeds and can be repeated. Only a failed call aborts it.
    const Desfecho d = run.requisita(r);
    if (d.falhou())
        throw AbortoSilencioso();
    return true;
}

bool ReverterLiberacaoViagem(MonitoramentoViagens &run) {
    RequisicaoMonitoramento r = requisicaoPathFind(run, QStringLiteral("reverterliberacaoViagem"),
                                                   QStringLiteral("ReverterLiberacaoViagem"), 0);
    r.mensagemInicio = QStringLiteral("Cancelando Liberação de Viagem");
    r.marcadores = {{QStringLiteral(":idRoute"), rotaRomaneio(run)}};
    r.corpo = "{}";
    r.valorEsperado = QStringLiteral("REVERTED");
    r.mensagemSucesso = QStringLiteral("Liberação de Viagem Cancelada");
    r.identificadorSucesso = QStringLiteral("Processo de Cancelamento da Liberação de Viagem Concluído");
    r.identificadorPendente = QStringLiteral("Processo de Cancelamento da Liberação de Viagem Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Cancelamento da Liberação da Viagem - ");
    r.sufixoFalha = QString(QLatin1String(""));
    // Neither a refusal nor a failure throws here; both come back as false.
    const Desfecho d = run.requisita(r);
    // Any other status: the service's answer as it came, and the release stays.
    if (d.recusada())
        run.exibirLog(QStringLiteral("statuscode: ") + QString::number(d.status) +
                          QStringLiteral(" error: ") + d.texto,
                      Cor::Vermelho);
    return d.ok();
}

} // namespace

// The policy has no state of its own, so one static instance serves every call and the returned
// reference stays valid.
const PoliticaServico &ServicoPathFind::politica() const {
    static const PoliticaPathFind pathFind;
    return pathFind;
}

// The load must be confirmed before the release is asked. If confirmation does not succeed, exige
// throws and the release is never requested.
bool ServicoPathFind::envia(MonitoramentoViagens &run) {
    // From "Envia" the release is asked under the registry's resource "consultarliberacaoViagem", from
    // "Resolve" under "liberarViagem".
    if (!ConfirmarCarregamento(run))
        return false;
    return LiberarViagem(run, QStringLiteral("consultarliberacaoViagem"));
}

// State 1 asks for the release without sending the load again, and state 2 polls it. Any other
// state, such as 0 or 3, succeeds without calling the service.
bool ServicoPathFind::resolve(MonitoramentoViagens &run, int status) {
    if (status == 1)
        return LiberarViagem(run, QStringLiteral("liberarViagem"));
    if (status == 2)
        return ConsultarLiberacaoViagem(run);
    return true;
}

// The state is ignored, so the reversal is requested whatever stage the manifest has reached.
bool ServicoPathFind::cancela(MonitoramentoViagens &run, int) {
    return ReverterLiberacaoViagem(run);
}
