/*
 * Fetches the routes the planner has made, a window of one day at a time, and writes each as a
 * manifest with its orders linked to it. obterRotas walks the days and moves the resource's
 * pointer, obterJanela asks for one day's routes, and processaRota asks for a route's items and
 * then writes the route in one transaction through vinculaItens and vinculaPedido. The steps share
 * the current route in vIdRota and the current manifest and order in the run, so those are set
 * before the calls that read them. A false return or an exception leaves the pointer where it is,
 * and the same day is asked again. Asking twice is harmless to what was written, since a route is
 * recognised by its id and an order by its link to the manifest.
 */
#include "routing/planejadores/ravex/RotasRavex.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "integration/ComandoIntegracao.h"
#include "integration/CorpoMonitoramento.h"
#include "integration/LeitorJson.h"

#include "routing/TravaPedidos.h"

#include <algorithm>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;
using Cor = Interacao::Cor;

// Stored as the file name of the route return, although these routes arrive in a service reply and
// not in a file.
const QString kNomeArquivo = QStringLiteral("Retorno Integração RAVEX");

// The reply's "data" array; nothing when the reply holds none, which is no answer to the question asked.
std::optional<Json> dadosResposta(const QString &texto) {
    // With exceptions switched off, a text that is not JSON gives a discarded value, which the
    // next test turns into "no answer" instead of a parse error thrown at the caller.
    Json lido = Json::parse(texto.toStdString(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object() || !lido.contains("data") || !lido["data"].is_array())
        return std::nullopt;
    // An empty array is still an answer: callers tell "no routes that day" from "no reply" by
    // whether the optional holds a value.
    return lido["data"];
}

// The first member of that name, searched depth first as the reply's ids are (objects inside, arrays in
// their first element).
const Json *membro(const Json &objeto, const char *nome) {
    // The pointer returned leads into the document passed in, so it must not outlive it.
    if (!objeto.is_object())
        return nullptr;
    // The ordered JSON type keeps the reply's own order, and an object is entered as soon as it is
    // met. Looking for "id" in {"veiculo": {"id": 7}, "id": 3} therefore gives 7, not 3.
    for (const auto &[chave, valor] : objeto.items()) {
        if (valor.is_object()) {
            if (const Json *achado = membro(valor, nome))
                return achado;
        } else if (valor.is_array()) {
            if (valor.empty() || !valor.front().is_object())
                return nullptr;
            if (const Json *achado = membro(valor.front(), nome))
                return achado;
        } else if (QString::fromStdString(chave).trimmed().compare(QLatin1String(nome),
                                                                   Qt::CaseInsensitive) == 0) {
            // Names are compared without regard to case, and just for plain values: an object or
            // array of that name is searched inside, not returned.
            return &valor;
        }
    }
    return nullptr;
}

// A number of the reply: a JSON number as it stands, a text in the machine's regional format. A JSON
// number's text always has a decimal point, which the regional format would take for a thousands
// separator (a route of 12345.6 m would come back as 123 km).
double numero(const Json *valor, const ConfiguracaoRegional &regional) {
    // A missing or null member counts as 0, so callers can pass the result of membro() straight
    // in.
    if (!valor || valor->is_null())
        return 0;
    if (valor->is_number())
        return valor->get<double>();
    if (!valor->is_string())
        return 0;
    QString texto = QString::fromStdString(valor->get<std::string>()).trimmed();
    // The thousands separator goes first; once the decimal separator has become a point, removing
    // points would destroy it. With "." and "," as the separators, "12.345,6" becomes "12345,6"
    // and then 12345.6.
    texto.remove(regional.separadorMilhar);
    texto.replace(regional.separadorDecimal, QLatin1Char('.'));
    // A text that is still no number gives 0.
    return texto.toDouble();
}

// Takes a whole number from a JSON integer or a text, and cuts the decimals off any other number
// (12.9 gives 12). Null, a missing member or an unreadable text gives 0.
qint64 inteiro(const Json *valor) {
    if (valor && valor->is_number_integer())
        return valor->get<qint64>();
    if (valor && valor->is_string())
        return QString::fromStdString(valor->get<std::string>()).trimmed().toLongLong();
    if (valor && valor->is_number())
        return static_cast<qint64>(valor->get<double>());
    return 0;
}

// Whether the company has the order, with the further condition (a text fixed in this file) when given.
bool pedidoDaEmpresa(const BancoDados &banco, const QString &condicao, int empresa, qint64 pedido,
                     qint64 romaneio = 0) {
    Consulta q(banco, QStringLiteral("SELECT 1 FROM kovra_ven.pedido p WHERE p.sequencial_pedido = "
                                     ":sequencial_pedido AND p.codigo_empresa = :codigo_empresa") +
                          condicao);
    q.param(QStringLiteral("sequencial_pedido"), pedido).param(QStringLiteral("codigo_empresa"), empresa);
    // Bound just when the condition names it, because the basic statement has no such parameter.
    if (condicao.contains(QLatin1String(":sequencial_romaneio")))
        q.param(QStringLiteral("sequencial_romaneio"), romaneio);
    // The statement selects the constant 1, so a null first value can only mean that no row
    // matched.
    return !q.primeiroValor().isNull();
}

// One wording for both the screen message and the integration log, so the two agree.
QString textoCancelado(qint64 pedido, qint64 romaneio) {
    return QStringLiteral("O Pedido ") + QString::number(pedido) +
           QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") + QString::number(romaneio);
}

} // namespace

// The lock wait is read once here and serves both the retrieval's lock and the locks on the
// orders.
RotasRavex::RotasRavex(ComandoIntegracao &run)
    : m_run(run), m_esperaBloqueioMs(esperaBloqueioMs(run.configuracao())) {}

// ---------------------------------------------------------------------------------------------- routes

bool RotasRavex::obterRotas(const QString &ARecurso) {
    // Kept for travaRecuperacao, which locks the row of this same resource.
    m_recurso = ARecurso;
    Consulta parametros(m_run.banco(), QStringLiteral("SELECT frete_padrao FROM kovra_ven.parametros "
                                                      "WHERE codigo_empresa = :codigo_empresa"));
    parametros.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa);
    // The company's default freight mode goes into each new manifest; a company without one gets
    // "0".
    m_modalidadeFrete = parametros.primeiroValor().toString().trimmed();
    if (m_modalidadeFrete.isEmpty())
        m_modalidadeFrete = QStringLiteral("0");
    m_usuario = UsuarioBanco(m_run.banco());

    // From the end of the last complete retrieval (the start of today before the first), a day at a time
    // up to now: a retrieval after days without one asks every day in turn.
    const RecursoIntegracao recurso = m_run.parametrosIntegracao(ARecurso);
    QDateTime inicio =
        recurso.ponteiro.isValid() ? recurso.ponteiro : QDateTime(QDate::currentDate(), QTime(0, 0));
    const QDateTime agoraExato = QDateTime::currentDateTime();
    // Milliseconds are dropped so that the pointer is stored as a whole second.
    const QDateTime agora = agoraExato.addMSecs(-agoraExato.time().msec());
    m_algumaRota = false;
    // Runs at least once, even with a pointer that is already at the present. With the pointer at
    // day 3, 08:00, and now being day 5, 10:30, it asks for 3 to 4, 4 to 5 and 5 to 6, each from
    // 08:00, and stores day 4 at 08:00, day 5 at 08:00 and finally day 5 at 10:30.
    do {
        const QDateTime fim = inicio.addDays(1);
        // Leaves before the pointer is written: the days completed before this one keep their
        // progress and only this day is repeated.
        if (!obterJanela(ARecurso, inicio, fim))
            return false;
        // The day is complete: the next retrieval starts at its end, and never after now, since routes
        // may still be planned for the hours left of it.
        m_run.gravaPonteiro(ARecurso, std::min(fim, agora));
        // The next window begins at the exact end of this one, not at the stored pointer, which
        // may have been cut to now; that is also what ends the loop.
        inicio = fim;
    } while (inicio < agora);
    // Told once for the whole retrieval, and only if none of the days brought a route.
    if (!m_algumaRota)
        m_run.exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), Cor::Destaque);
    return true;
}

// Handles one day. Returns true when its routes were all processed, even if there were none, and
// false when a route asked to stop; a request without a usable answer ends in AbortoSilencioso
// after it has been logged.
bool RotasRavex::obterJanela(const QString &ARecurso, const QDateTime &inicio, const QDateTime &fim) {
    const QString falha = QStringLiteral("Atenção! Falha na Atualização de Rotas");
    RequisicaoMonitoramento r;
    r.recurso = ARecurso;
    r.mensagemInicio = QStringLiteral("Localizando Rotas");
    r.metodo = QStringLiteral("GET");
    r.parametrosUrl = {{QStringLiteral("pDataInicial"), textoDataIso(inicio)},
                       {QStringLiteral("pDataFinal"), textoDataIso(fim)}};
    // The day is logged at the end of this method instead, once its routes have been written.
    r.registraSucesso = false;
    r.identificadorPendente = QStringLiteral("Atualização de Rotas Pendente");
    r.mensagemFalha = falha;
    const Desfecho d = m_run.requisita(r);
    // A success without its list of routes answered nothing: the day is asked again next time.
    const std::optional<Json> rotas = d.ok() ? dadosResposta(d.texto) : std::nullopt;
    if (!rotas) {
        FalhaPasso passo = d.falha;
        // A failed or declined request keeps its own status; 999 marks a success whose reply had
        // no list of routes.
        passo.status = d.falhou() || d.recusada() ? d.falha.status : 999;
        m_run.GravaLogIntegracao(ARecurso, 0, QStringLiteral("Rotas Pendente"), d.texto, QString(),
                                 getCamposJsonString(d.texto, QStringLiteral("id")), passo.status,
                                 m_run.vIdApi);
        // Registered here for a declined request or a reply without its list; a request that
        // failed outright is left out of this step.
        if (!d.falhou())
            m_run.registraFalha(passo, falha);
        throw AbortoSilencioso();
    }
    if (!rotas->empty()) {
        m_algumaRota = true;
        m_run.exibirLog(QStringLiteral("Rotas Localizadas"), Cor::Preto);
        try {
            // A route that returns false also leaves the day's remaining routes untouched; they
            // come again when the day is asked for the next time.
            for (const Json &rota : *rotas)
                if (!processaRota(rota))
                    return false;
        } catch (...) {
            // Whatever stopped a route stops the retrieval: the day is asked again next time.
            m_run.registraFalha(
                {d.falha.status, ARecurso, QString(), QStringLiteral("Atualização de Rotas Pendente")},
                falha);
            // Rethrown so that obterRotas does not go on to store the pointer. By the time this
            // handler runs, leaving processaRota has already destroyed its transaction guard.
            throw;
        }
    }
    m_run.GravaLogIntegracao(ARecurso, 0,
                             QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."),
                             d.texto, QString(), getCamposJsonString(d.texto, QStringLiteral("id")),
                             static_cast<int>(d.status), m_run.vIdApi);
    return true;
}

// Finds the manifest an earlier retrieval made for the route in vIdRota. The two output values are
// written only when it returns true.
bool RotasRavex::romaneioDaRota(qint64 &romaneio, qint64 &idRetorno) const {
    if (vIdRota.isEmpty())
        return false;
    // The stored id is compared as text because vIdRota is text; a route id that is not a number
    // then simply finds nothing instead of failing the cast. Should several manifests carry the
    // id, the lowest number is taken each time, so repeated retrievals agree on it.
    Consulta existente(
        m_run.banco(),
        QStringLiteral("SELECT sequencial_romaneio, id_retorno_roteirizador FROM kovra_ven.romaneio "
                       "WHERE codigo_empresa = :codigo_empresa "
                       "AND CAST(id_integracao_ravex AS varchar) = :id_rota "
                       "ORDER BY sequencial_romaneio LIMIT 1"));
    existente.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa)
        .param(QStringLiteral("id_rota"), vIdRota)
        .completa()
        .executa();
    if (!existente.proxima())
        return false;
    romaneio = existente.valor(QStringLiteral("sequencial_romaneio")).toLongLong();
    idRetorno = existente.valor(QStringLiteral("id_retorno_roteirizador")).toLongLong();
    return true;
}

// Makes retrievals of the same resource write their routes one after the other. It has to run
// inside the route's transaction, since a row lock lasts until the transaction ends, and after
// defineEsperaBloqueio, which limits how long it waits.
void RotasRavex::travaRecuperacao() {
    // A lock that leaves the resource's key alone: the log rows other sessions write for it (their foreign
    // key takes a key-share lock) go on while a route is written.
    const RecursoIntegracao recurso = m_run.parametrosIntegracao(m_recurso);
    Consulta trava(m_run.banco(),
                   QStringLiteral("SELECT id_integracao_recurso FROM kovra_mat.integracao_recurso "
                                  "WHERE id_integracao_recurso = :id FOR NO KEY UPDATE"));
    trava.param(QStringLiteral("id"), recurso.id_integracao_recurso);
    try {
        trava.executaProtegida();
    } catch (const ErroBanco &) {
        m_run.registraFalha(
            {999, m_recurso, QString(), QStringLiteral("Atualização de Rotas Pendente")},
            QStringLiteral("Atenção! As rotas desta empresa estão sendo buscadas em outra estação. "
                           "Processe o retorno novamente quando ela terminar."));
        throw AbortoSilencioso();
    }
}

// Returns false when the route was written but the retrieval must stop. The order of steps
// matters: vehicle and items are settled before the transaction opens, and the search for an
// existing manifest is repeated once the lock is held.
bool RotasRavex::processaRota(const Json &rota) {
    m_run.exibirLog(QStringLiteral("Iniciando Roteirização"), Cor::Preto);
    const QString rotaJson = QString::fromStdString(rota.dump());
    // Set before anything else, because the manifest search, the items request and the log texts
    // all read it.
    vIdRota = getCamposJsonString(rotaJson, QStringLiteral("id"));
    QString placa;
    if (rota.is_object() && rota.contains("veiculo") && rota["veiculo"].is_object())
        placa = getCamposJsonString(QString::fromStdString(rota["veiculo"].dump()), QStringLiteral("Placa"));
    // The reply gives metres and the manifest keeps kilometres: 12345.6 becomes 12.3456.
    const double km =
        numero(membro(rota, "distanciaAjustadaemMetros"), m_run.configuracao().regional()) / 1000;
    const int empresa = m_run.vCodigoEmpresa;

    // A route an earlier retrieval of the same window created keeps its manifest and route return.
    qint64 romaneio = 0, idRetorno = 0;
    // Zero does not reach a manifest: it remains only for a route that already had one, and such a
    // route either keeps that manifest or stops at the error below.
    int veiculo = 0;
    bool retentativa = romaneioDaRota(romaneio, idRetorno);
    if (!retentativa) {
        // Drawn before the vehicle search, which writes this number into its inconsistency row
        // when the plate is unknown.
        romaneio = static_cast<qint64>(m_run.Sequence(QStringLiteral("KOVRA_VEN.SQ_ROMANEIO")));
        m_run.vSequencialRomaneio = static_cast<double>(romaneio);
        // Done outside the transaction on purpose: its inconsistency row must survive the
        // exception that follows it.
        veiculo = LocalizaVeiculoPlaca(placa, empresa, romaneio);
        idRetorno = static_cast<qint64>(m_run.Sequence(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR")));
    }
    m_run.vSequencialRomaneio = static_cast<double>(romaneio);
    QString texto;
    long status = 0;
    // Asked before the transaction opens, so no row stays locked while the service answers. If
    // this ends the retrieval, nothing of the route's manifest or links has been written.
    const Json itens = obterItensRota(QStringLiteral("obterItensRota"), texto, status);

    // The route's rows wait on the retrieval's lock: another workstation writing this company's routes
    // finishes its route first, and the route is then found as it left it.
    GuardaTransacao guarda(m_run.banco(), QStringLiteral("rota_ravex"));
    // Log entries made while the route is being written are held back until gravaRetidos(), after
    // the commit.
    m_run.log().retem(true);
    defineEsperaBloqueio(m_run.banco(), m_esperaBloqueioMs);
    travaRecuperacao();
    qint64 romaneioAgora = 0, idRetornoAgora = 0;
    // The first search ran without the lock, so another workstation may have created the manifest
    // since. In that case its numbers replace the ones drawn above, which stay unused, and the
    // route counts as a repeat.
    if (romaneioDaRota(romaneioAgora, idRetornoAgora)) {
        retentativa = true;
        romaneio = romaneioAgora;
        idRetorno = idRetornoAgora;
        m_run.vSequencialRomaneio = static_cast<double>(romaneio);
    } else if (retentativa) {
        throw Erro(QStringLiteral("O romaneio da rota ") + vIdRota +
                   QStringLiteral(" foi desfeito durante a busca. Processe o retorno novamente."));
    }
    if (!retentativa) {
        // Written before the manifest, which carries its id.
        executaSql(m_run.banco(),
                   QStringLiteral("INSERT INTO kovra_ven.retorno_roteirizador (id_retorno_roteirizador, "
                                  "codigo_empresa, data_importacao, nome_arquivo, situacao) "
                                  "VALUES (:id_retorno_roteirizador, :codigo_empresa, ") +
                       ExpressaoRelogioServidor() + QStringLiteral(", :nome_arquivo, 'F')"),
                   {{QStringLiteral("id_retorno_roteirizador"), idRetorno},
                    {QStringLiteral("codigo_empresa"), empresa},
                    {QStringLiteral("nome_arquivo"), kNomeArquivo}});
        // The clock is read once in the subselect, so the manifest's date and departure date are
        // the same instant. The distance is used twice: as the final reading, counted from an
        // initial reading of 0, and as the planned length of the trip.
        executaSql(
            m_run.banco(),
            QStringLiteral(
                "INSERT INTO kovra_ven.romaneio (id_integracao_ravex, id_retorno_roteirizador, "
                "sequencial_romaneio, codigo_empresa, exportacao, tipo_transporte, expedido, liberado, "
                "valor_frete, local_expedicao, possui_romaneio_transbordo, codigo_modalidade_frete, frete, "
                "data, "
                "data_saida, km_final, km_inicial, vale, sobra, em_expedicao, impresso_faturamento, "
                "impresso_estoque, nao_possui_bo, nao_possui_cheque, pagar_descarga, pagar_entrega, "
                "despesa_adicional_frete, expedicao_palm, usuario_visto, codigo_veiculo, valor_pedagio, "
                "km_total_viagem_roteirizacao) "
                "SELECT CAST(:id_rota AS integer), :id_retorno_roteirizador, :sequencial_romaneio, "
                ":codigo_empresa, 0, 'PR', 0, 1, 0, 'L', 0, :modalidade, 'E', agora, agora, :km, 0, 0, 0, 0, "
                "0, 0, 0, 0, 0, 0, 0, 0, :usuario, :codigo_veiculo, 0, :km FROM (SELECT ") +
                ExpressaoRelogioServidor() + QStringLiteral(" AS agora) AS relogio"),
            {{QStringLiteral("id_rota"), vIdRota},
             {QStringLiteral("id_retorno_roteirizador"), idRetorno},
             {QStringLiteral("sequencial_romaneio"), romaneio},
             {QStringLiteral("codigo_empresa"), empresa},
             {QStringLiteral("modalidade"), m_modalidadeFrete},
             {QStringLiteral("km"), km},
             {QStringLiteral("usuario"), m_usuario},
             {QStringLiteral("codigo_veiculo"), veiculo}});
    }
    const bool vinculados = vinculaItens(itens, texto, status, placa, idRetorno, retentativa);
    // Confirmed even when some order could not be linked: the manifest and the orders that did
    // link stay, and the next retrieval finds the route by its id and goes on from there.
    guarda.confirma();
    m_run.log().gravaRetidos();
    if (!vinculados)
        return false;
    m_run.exibirLog(QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."),
                    Cor::Verde);
    return true;
}

// ------------------------------------------------------------------------------------------------ items

Json RotasRavex::obterItensRota(const QString &ARecurso, QString &texto, long &status) {
    // Asks for the items of the route in vIdRota, which has to be set by then. The reply's text
    // and status go back through the parameters because vinculaItens logs them with each order.
    RequisicaoMonitoramento r;
    r.recurso = ARecurso;
    r.mensagemInicio = QStringLiteral("Localizando Ítens Rotas...");
    r.metodo = QStringLiteral("GET");
    r.marcadores = {{QStringLiteral(":id_rota"), vIdRota}};
    r.registraSucesso = false;
    r.identificadorPendente = QStringLiteral("Atualização de Ítens Rotas Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ");
    const Desfecho d = m_run.requisita(r);
    const std::optional<Json> itens = d.ok() ? dadosResposta(d.texto) : std::nullopt;
    if (!itens) {
        if (!d.falhou()) {
            // Declined, or a success without its list of items: the route is asked again next time.
            Desfecho falha = d;
            // Works on a copy of the outcome: a declined request keeps its status, while a success
            // without its list is given 999 so that it is registered as a failure.
            falha.falha.status = d.recusada() ? d.falha.status : 999;
            m_run.recusaComoFalha(r, falha);
        }
        throw AbortoSilencioso();
    }
    texto = d.texto;
    status = d.status;
    return *itens;
}

// Links the route's orders to the manifest in the run's vSequencialRomaneio. Returns false when an
// order belongs elsewhere and the route is seen for the first time; the other orders are still
// handled, since a problem with one does not end the loop.
bool RotasRavex::vinculaItens(const Json &itens, const QString &texto, long status, const QString &placa,
                              qint64 idRetornoRoterizador, bool retentativa) {
    const QString chave = getCamposJsonString(texto, QStringLiteral("id"));
    const auto log = [&](const QString &identificador) {
        m_run.GravaLogIntegracao(QStringLiteral("obterItensRota"), 0, identificador, texto, QString(), chave,
                                 static_cast<int>(status), m_run.vIdApi);
    };
    const int empresa = m_run.vCodigoEmpresa;
    const qint64 romaneio = static_cast<qint64>(m_run.vSequencialRomaneio);

    // The route's orders locked before they are checked: a retrieval running beside this one, or the file
    // import, cannot link them between the check and the link.
    QList<qint64> chaves;
    for (const Json &item : itens)
        if (item.is_object() && item.contains("pedido") && item["pedido"].is_object() &&
            item["pedido"].contains("numero"))
            chaves << inteiro(&item["pedido"]["numero"]);
    // All of the route's orders are locked in a single call; a route without order numbers has
    // nothing to lock.
    if (!chaves.isEmpty())
        travaPedidos(m_run.banco(), TextoMatrizNumeros(chaves), empresa, m_esperaBloqueioMs,
                     QStringLiteral("Processe o retorno novamente quando o pedido for liberado."));

    bool resultado = true;
    // Lives outside the loop so that it carries over: loading orders 10, missing and 30 are stored
    // as 10, 10 and 30, and a first item without one gets 0. An order that is skipped below still
    // passes its value on.
    double ordemCarregamento = 0;
    const ConfiguracaoRegional &regional = m_run.configuracao().regional();
    for (const Json &item : itens) {
        const Json pedidoJson = item.is_object() && item.contains("pedido") ? item["pedido"] : Json();
        // An item without an order number goes through the same checks as order 0.
        const qint64 pedido = inteiro(
            pedidoJson.is_object() && pedidoJson.contains("numero") ? &pedidoJson["numero"] : nullptr);
        // An item without its loading order goes right after the one before it.
        if (pedidoJson.is_object() && pedidoJson.contains("ordemCarregamento") &&
            !pedidoJson["ordemCarregamento"].is_null())
            ordemCarregamento = numero(&pedidoJson["ordemCarregamento"], regional);
        m_run.vSequencialPedido = static_cast<double>(pedido);

        // Linked by an earlier retrieval of this route: done then.
        if (pedidoVinculadoAoRomaneio(empresa, pedido, romaneio))
            continue;
        // The second check runs only if the first found nothing, so the user sees one message per
        // order.
        if (PedidoForaEmpresa(empresa, pedido) || PedidoJaVinculado(empresa, pedido, romaneio)) {
            // The retrieval stops after this route, so the window is asked again once the order is put
            // right; a route taken before already told this, and stopping again would hold the window there
            // for good.
            if (!retentativa)
                resultado = false;
            log(QStringLiteral("Atualização de Ítens Rotas Pendente"));
            continue;
        }
        // Unlike the case above, a cancelled order is only logged and left out; it does not stop
        // the retrieval.
        if (PedidoCancelado(empresa, pedido, romaneio)) {
            log(textoCancelado(pedido, romaneio));
            continue;
        }
        vinculaPedido(pedido, placa, ordemCarregamento, idRetornoRoterizador);
        log(QStringLiteral("Atualização de Ítens Rotas Concluído"));
    }
    return resultado;
}

// Writes an order's two records, the line of the route return and the link to the manifest. Both
// belong to the transaction processaRota opened, and the caller has already locked and checked the
// order.
void RotasRavex::vinculaPedido(qint64 pedido, const QString &placa, double ordemCarregamento,
                               qint64 idRetornoRoterizador) {
    const BancoDados &banco = m_run.banco();
    executaSql(
        banco,
        QStringLiteral("INSERT INTO kovra_ven.retorno_roteirizador_pedido (id_retorno_roteirizador_pedido, "
                       "id_retorno_roteirizador, codigo_empresa, placa, ordem_carregamento, "
                       "sequencial_pedido) VALUES (") +
            ExpressaoProximoSequencial(QStringLiteral("kovra_ven.sq_retorno_roteirizador_pedido")) +
            QStringLiteral(", :id_retorno_roteirizador, :codigo_empresa, :placa, :ordem_carregamento, "
                           ":sequencial_pedido)"),
        {{QStringLiteral("id_retorno_roteirizador"), idRetornoRoterizador},
         {QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa},
         {QStringLiteral("placa"), placa},
         {QStringLiteral("ordem_carregamento"), ordemCarregamento},
         {QStringLiteral("sequencial_pedido"), pedido}});
    // This column is the link itself: pedidoVinculadoAoRomaneio looks at it to recognise an order
    // that is already done.
    executaSql(banco,
               QStringLiteral("UPDATE kovra_ven.pedido SET sequencial_romaneio = :sequencial_romaneio, "
                              "usuario_inclusao_romaneio = :usuario, data_inclusao_romaneio = ") +
                   ExpressaoRelogioServidor() +
                   QStringLiteral(
                       " WHERE sequencial_pedido = :sequencial_pedido AND codigo_empresa = :codigo_empresa"),
               {{QStringLiteral("sequencial_romaneio"), static_cast<qint64>(m_run.vSequencialRomaneio)},
                {QStringLiteral("usuario"), m_usuario},
                {QStringLiteral("sequencial_pedido"), pedido},
                {QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa}});
}

// ----------------------------------------------------------------------------------------------- checks

bool RotasRavex::PedidoForaEmpresa(int empresa, qint64 pedido) {
    // Like the two checks below that show a message, it returns true when the order must not be
    // linked.
    if (pedidoDaEmpresa(m_run.banco(), QString(), empresa, pedido))
        return false;
    m_run.exibirLog(QStringLiteral("Pedido não é da empresa corrente"), Cor::Vermelho);
    return true;
}

// Shows no message, because an order already on this manifest is the normal case when a route is
// repeated.
bool RotasRavex::pedidoVinculadoAoRomaneio(int empresa, qint64 pedido, qint64 romaneio) {
    return pedidoDaEmpresa(m_run.banco(), QStringLiteral(" AND p.sequencial_romaneio = :sequencial_romaneio"),
                           empresa, pedido, romaneio);
}

bool RotasRavex::PedidoJaVinculado(int empresa, qint64 pedido, qint64 romaneio) {
    // An order counts as taken only while the other manifest exists. With manifest 51 being
    // written, an order pointing to 50 is refused if 50 is there and accepted if that row is gone;
    // an order with no manifest does not satisfy the comparison and passes.
    if (!pedidoDaEmpresa(
            m_run.banco(),
            QStringLiteral(" AND p.sequencial_romaneio <> :sequencial_romaneio AND EXISTS (SELECT 1 "
                           "FROM kovra_ven.romaneio r WHERE r.sequencial_romaneio = "
                           "p.sequencial_romaneio)"),
            empresa, pedido, romaneio))
        return false;
    m_run.exibirLog(QStringLiteral("Pedido já está vinculado a um romaneio"), Cor::Vermelho);
    return true;
}

bool RotasRavex::PedidoCancelado(int empresa, qint64 pedido, qint64 romaneio) {
    // Both situations, 'C' and 'R', are treated and reported as cancelled.
    if (!pedidoDaEmpresa(m_run.banco(), QStringLiteral(" AND p.situacao IN ('C', 'R')"), empresa, pedido))
        return false;
    m_run.exibirLog(textoCancelado(pedido, romaneio), Cor::Vermelho);
    return true;
}

// Returns the vehicle's code or leaves by exception, so a manifest is not created for an unknown
// plate. The company is used only for the inconsistency row; the search itself covers active
// equipment whatever the company.
int RotasRavex::LocalizaVeiculoPlaca(const QString &placa, int empresa, qint64 romaneio) {
    // Hyphens and blanks are removed on both sides, so "ABC-1234" in the register matches "ABC
    // 1234" or "ABC1234" in the reply. Among several matches the lowest code is taken.
    Consulta q(
        m_run.banco(),
        QStringLiteral("SELECT codigo_equipamento FROM kovra_fro.equipamento WHERE ativo_inativo = 'A' "
                       "AND replace(replace(numero_placa, '-', ''), ' ', '') = "
                       "replace(replace(CAST(:placa AS varchar), '-', ''), ' ', '') "
                       "ORDER BY codigo_equipamento LIMIT 1"));
    q.param(QStringLiteral("placa"), placa);
    const QVariant codigo = q.primeiroValor();
    if (!codigo.isNull())
        return codigo.toInt();
    // Written on its own: it stays when the retrieval ends here.
    executaSql(
        m_run.banco(),
        QStringLiteral("INSERT INTO kovra_ven.retorno_roteirizador_inconsis (id_inconsistencia, "
                       "sequencial_romaneio, descricao_inconsistencia, codigo_empresa, data_importacao, "
                       "sequencial_pedido, placa) VALUES (") +
            ExpressaoProximoSequencial(QStringLiteral("kovra_ven.sq_retorno_roteirizador_incon")) +
            QStringLiteral(", :sequencial_romaneio, 'Veículo não cadastrado.', :codigo_empresa, ") +
            ExpressaoRelogioServidor() + QStringLiteral(", 0, :placa)"),
        {{QStringLiteral("sequencial_romaneio"), romaneio},
         {QStringLiteral("codigo_empresa"), empresa},
         {QStringLiteral("placa"), placa}});
    m_run.exibirLog(QStringLiteral("Atenção! Veículo não cadastrado, verifique no console de integração"),
                    Cor::Vermelho);
    // Reaches obterRotas before the pointer is stored, so the route comes back in the next
    // retrieval, when the vehicle may have been registered.
    throw AbortoSilencioso();
}
