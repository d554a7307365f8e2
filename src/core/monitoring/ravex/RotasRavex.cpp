/*
 * Turns the routes planned at Ravex into manifests and links their orders to them. `obterRotas`
 * asks for one window of routes and passes each to `processaRota`, which creates or finds the
 * manifest and calls `obterItensRota` inside its transaction; there each order is checked and
 * handed to `vinculaPedido`. The route id, freight mode and user are members, and the manifest
 * number travels on the run, so they must be set before the items are handled. The window's
 * pointer moves only after all its routes went through, so a route can come again and is then
 * recognised by its stored id.
 */
#include "monitoring/ravex/RotasRavex.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/LeitorJson.h"
#include "monitoring/CorpoMonitoramento.h"
#include "monitoring/MonitoramentoViagens.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;
using Cor = Interacao::Cor;

const QString kNomeArquivo = QStringLiteral("Retorno Integração RAVEX");

// The reply's "data" array; nothing when the reply holds none.
Json dadosResposta(const QString &texto) {
    // Parsing with exceptions off gives a discarded value for text that is not JSON, so an
    // unreadable reply takes the same path as one without "data".
    Json lido = Json::parse(texto.toStdString(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object() || !lido.contains("data") || !lido["data"].is_array())
        return Json::array();
    return lido["data"];
}

// The first member of that name, searched depth first as the reply's ids are (objects inside, arrays in
// their first element).
const Json *membro(const Json &objeto, const char *nome) {
    if (!objeto.is_object())
        return nullptr;
    // The ordered JSON type keeps the members as they stand in the reply, so "first" means first
    // in the text; the library's default type would go through them by name. An object or array is
    // searched but does not match by its own name. The pointer returned points into `objeto`,
    // which must outlive it.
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
            return &valor;
        }
    }
    return nullptr;
}

// A number of the reply: a JSON number as it stands, a text in the machine's regional format. A JSON
// number's text always has a decimal point, which the regional format would take for a thousands
// separator (a route of 12345.6 m would come back as 123 km).
double numero(const Json *valor) {
    // An absent or null member counts as 0, so callers can pass the result of `membro` directly.
    if (!valor || valor->is_null())
        return 0;
    if (valor->is_number())
        return valor->get<double>();
    if (!valor->is_string())
        return 0;
    const ConfiguracaoRegional &regional = Configuracao().regional();
    QString texto = QString::fromStdString(valor->get<std::string>()).trimmed();
    // The thousands separator has to go before the decimal one becomes a point. With '.' for
    // thousands and ',' for decimals, "12.345,6" becomes "12345,6" and then 12345.6; in the other
    // order both points would be removed, giving 123456. A text that is still no number gives 0.
    texto.remove(regional.separadorMilhar);
    texto.replace(regional.separadorDecimal, QLatin1Char('.'));
    return texto.toDouble();
}

// Order numbers avoid the detour through double where they can: a JSON integer is taken whole, and
// a text must be a plain integer ("123" gives 123, "12,5" gives 0). Whatever is left goes through
// `numero` and loses its fraction; an absent member gives 0.
qint64 inteiro(const Json *valor) {
    if (valor && valor->is_number_integer())
        return valor->get<qint64>();
    if (valor && valor->is_string())
        return QString::fromStdString(valor->get<std::string>()).trimmed().toLongLong();
    return static_cast<qint64>(numero(valor));
}

// Whether the company has the order, with the further condition (a text fixed in this file) when given.
bool pedidoDaEmpresa(const BancoDados &banco, const QString &condicao, int empresa, qint64 pedido,
                     qint64 romaneio = 0) {
    // The condition is joined to the SQL as text, so values must come in as parameters. The
    // manifest number is bound only if the condition names it, as the other conditions have no
    // such parameter.
    Consulta q(banco, QStringLiteral("SELECT 1 FROM kovra_ven.pedido p WHERE p.sequencial_pedido = "
                                     ":sequencial_pedido AND p.codigo_empresa = :codigo_empresa") +
                          condicao);
    q.param(QStringLiteral("sequencial_pedido"), pedido).param(QStringLiteral("codigo_empresa"), empresa);
    if (condicao.contains(QLatin1String(":sequencial_romaneio")))
        q.param(QStringLiteral("sequencial_romaneio"), romaneio);
    return !q.primeiroValor().isNull();
}

QString textoCancelado(qint64 pedido, qint64 romaneio) {
    return QStringLiteral("O Pedido ") + QString::number(pedido) +
           QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") + QString::number(romaneio);
}

} // namespace

RotasRavex::RotasRavex(MonitoramentoViagens &run) : m_run(run) {}

// ---------------------------------------------------------------------------------------------- routes

bool RotasRavex::obterRotas(const QString &ARecurso) {
    // The window: a day from the end of the last complete retrieval (the start of today before the first).
    const RecursoIntegracao recurso = m_run.recurso(ARecurso);
    // With a pointer at 14:30, the window runs until 14:30 of the next day.
    const QDateTime inicio =
        recurso.ponteiro.isValid() ? recurso.ponteiro : QDateTime(QDate::currentDate(), QTime(0, 0));
    RequisicaoMonitoramento r;
    r.recurso = ARecurso;
    r.mensagemInicio = QStringLiteral("Localizando Rotas");
    r.metodo = QStringLiteral("GET");
    r.parametrosUrl = {{QStringLiteral("pDataInicial"), textoDataIso(inicio)},
                       {QStringLiteral("pDataFinal"), textoDataIso(inicio.addDays(1))}};
    r.logSucesso = false;
    r.identificadorPendente = QStringLiteral("Atualização de Rotas Pendente");
    r.identificadorLogFalha = QStringLiteral("Rotas Pendente");
    r.mensagemFalha = QStringLiteral("Atenção! Falha na Atualização de Rotas");
    // The code below does not test the outcome of the request; it relies on this to end the
    // command when the call fails.
    r.encerraComando = true;
    const RespostaMonitoramento resposta = m_run.requisita(r);

    const int status = static_cast<int>(resposta.status);
    // Whatever is thrown while the routes are handled, the silent abort for an unknown vehicle
    // included, is recorded here and passed on. The pointer is then not reached, so the next
    // retrieval starts from the same point.
    try {
        Consulta parametros(m_run.banco(), QStringLiteral("SELECT frete_padrao FROM kovra_ven.parametros "
                                                          "WHERE codigo_empresa = :codigo_empresa"));
        parametros.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa);
        // Freight mode and user are read once per retrieval and kept in members, since each new
        // manifest and each linked order needs them. A company without a default freight mode gets
        // "0".
        m_modalidadeFrete = parametros.primeiroValor().toString().trimmed();
        if (m_modalidadeFrete.isEmpty())
            m_modalidadeFrete = QStringLiteral("0");
        m_usuario = UsuarioBanco(m_run.banco());

        const Json rotas = dadosResposta(resposta.texto);
        if (rotas.empty()) {
            m_run.exibirLog(QStringLiteral("Nenhuma Roteirização Disponível..."), Cor::Destaque);
        } else {
            m_run.exibirLog(QStringLiteral("Rotas Localizadas"), Cor::Preto);
            // A false stops at that route: those after it are left for the next retrieval, and
            // both the closing log entry and the pointer are skipped.
            for (const Json &rota : rotas)
                if (!processaRota(QString::fromStdString(rota.dump())))
                    return false;
        }
        // `vIdRota` is still that of the last route handled: after routes 11, 12 and 13, this
        // entry names 13.
        m_run.GravaLogIntegracao(
            ARecurso, 0, QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."),
            resposta.texto, QString(), getCamposJsonString(resposta.texto, QStringLiteral("id")), status,
            m_run.vIdApi);
        const QDateTime agora = QDateTime::currentDateTime();
        // The milliseconds are cut off, so 10:15:30.750 is stored as 10:15:30. Rounding down makes
        // the next window start slightly early instead of slightly late.
        m_run.gravaPonteiro(ARecurso, agora.addMSecs(-agora.time().msec()));
    } catch (...) {
        m_run.registraFalha(status, ARecurso, QString(), QStringLiteral("Atualização de Rotas Pendente"),
                            QStringLiteral("Atenção! Falha na Atualização de Rotas"));
        throw;
    }
    return true;
}

bool RotasRavex::processaRota(const QString &rotaJson) {
    m_run.exibirLog(QStringLiteral("Iniciando Roteirização"), Cor::Preto);
    const Json rota = Json::parse(rotaJson.toStdString(), nullptr, false);
    vIdRota = getCamposJsonString(rotaJson, QStringLiteral("id"));
    QString placa;
    // The plate is searched inside "veiculo" only, so that a member of the same name elsewhere in
    // the route is not taken. Without that object the plate stays empty.
    if (rota.is_object() && rota.contains("veiculo") && rota["veiculo"].is_object())
        placa = getCamposJsonString(QString::fromStdString(rota["veiculo"].dump()), QStringLiteral("Placa"));
    // Metres become kilometres: 12345.6 gives 12.3456, and a route without the distance gives 0.
    const double km = numero(membro(rota, "distanciaAjustadaemMetros")) / 1000;
    const int empresa = m_run.vCodigoEmpresa;

    // A route an earlier retrieval of the same window created keeps its manifest and route return.
    Consulta existente(
        m_run.banco(),
        QStringLiteral("SELECT sequencial_romaneio, id_retorno_roteirizador FROM kovra_ven.romaneio "
                       "WHERE codigo_empresa = :codigo_empresa "
                       "AND CAST(id_integracao_ravex AS varchar) = :id_rota "
                       "ORDER BY sequencial_romaneio LIMIT 1"));
    existente.param(QStringLiteral("codigo_empresa"), empresa)
        .param(QStringLiteral("id_rota"), vIdRota)
        .completa()
        .executa();
    // A route without an id is not looked for, and so counts as new.
    const bool retentativa = !vIdRota.isEmpty() && existente.proxima();
    qint64 romaneio = 0, idRetorno = 0;
    int veiculo = 0;
    if (retentativa) {
        // A repeated route takes both numbers from its manifest and skips the vehicle lookup, so
        // it cannot end on an unregistered plate. `veiculo` stays 0 because only the insert uses
        // it.
        romaneio = existente.valor(QStringLiteral("sequencial_romaneio")).toLongLong();
        idRetorno = existente.valor(QStringLiteral("id_retorno_roteirizador")).toLongLong();
        m_run.vSequencialRomaneio = static_cast<double>(romaneio);
    } else {
        // The manifest number is drawn before the vehicle lookup, since the inconsistency row
        // written for an unknown plate records it. The lookup also has to stay ahead of the
        // transaction below: that row must remain although the route is given up.
        romaneio = static_cast<qint64>(m_run.Sequence(QStringLiteral("KOVRA_VEN.SQ_ROMANEIO")));
        m_run.vSequencialRomaneio = static_cast<double>(romaneio);
        veiculo = LocalizaVeiculoPlaca(placa, empresa, romaneio);
        idRetorno = static_cast<qint64>(m_run.Sequence(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR")));
    }

    // Log entries still waiting are written before the transaction opens, and new ones are held
    // while it lasts. They are let go only after the commit, so they do not depend on the fate of
    // the route's rows.
    m_run.gravaLogPendente();
    m_run.retemLog(true);
    // From here to `confirma` the route return, the manifest and the links of its orders belong
    // together: an exception in between leaves none of them behind, and the route comes back as
    // new.
    GuardaTransacao guarda(m_run.banco(), QStringLiteral("rota_ravex"));
    if (!retentativa) {
        // The route return goes in first because the manifest and each linked order refer to its
        // id.
        executaSql(m_run.banco(),
                   QStringLiteral("INSERT INTO kovra_ven.retorno_roteirizador (id_retorno_roteirizador, "
                                  "codigo_empresa, data_importacao, nome_arquivo, situacao) "
                                  "VALUES (:id_retorno_roteirizador, :codigo_empresa, ") +
                       ExpressaoRelogioServidor() + QStringLiteral(", :nome_arquivo, 'F')"),
                   {{QStringLiteral("id_retorno_roteirizador"), idRetorno},
                    {QStringLiteral("codigo_empresa"), empresa},
                    {QStringLiteral("nome_arquivo"), kNomeArquivo}});
        // The values follow the column list by position, so a new column needs its value at the
        // same place. The clock is read once in the subquery, which gives `data` and `data_saida`
        // the same instant. The distance is used twice, as `km_final` with `km_inicial` at 0 and
        // as the planned total. A route id that is not an integer makes the cast fail and undoes
        // the route.
        executaSql(
            m_run.banco(),
            QStringLiteral(
                "INSERT INTO kovra_ven.romaneio (id_integracao_ravex, id_retorno_roteirizador, "
                "sequencial_romaneio, "
                "codigo_empresa, exportacao, tipo_transporte, expedido, liberado, valor_frete, "
                "local_expedicao, "
                "possui_romaneio_transbordo, codigo_modalidade_frete, frete, data, data_saida, km_final, "
                "km_inicial, vale, sobra, em_expedicao, impresso_faturamento, impresso_estoque, "
                "nao_possui_bo, "
                "nao_possui_cheque, pagar_descarga, pagar_entrega, despesa_adicional_frete, expedicao_palm, "
                "usuario_visto, codigo_veiculo, valor_pedagio, km_total_viagem_roteirizacao) "
                "SELECT CAST(:id_rota AS integer), :id_retorno_roteirizador, :sequencial_romaneio, "
                ":codigo_empresa, 0, 'PR', 0, 1, 0, 'L', 0, :modalidade, 'E', agora, agora, :km, 0, 0, 0, 0, "
                "0, "
                "0, 0, 0, 0, 0, 0, 0, :usuario, :codigo_veiculo, 0, :km FROM (SELECT ") +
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
    const bool vinculados = obterItensRota(QStringLiteral("obterItensRota"), placa, idRetorno, retentativa);
    // The commit comes before the result is looked at: a route with a refused order still keeps
    // its manifest and the orders that could be linked. The next retrieval then finds that
    // manifest and treats the route as a repeat.
    guarda.confirma();
    m_run.retemLog(false);
    m_run.gravaLogPendente();
    if (!vinculados)
        return false;
    m_run.exibirLog(QStringLiteral("Roteirização id: ") + vIdRota + QStringLiteral(" concluída..."),
                    Cor::Verde);
    return true;
}

// ------------------------------------------------------------------------------------------------ items

bool RotasRavex::obterItensRota(const QString &ARecurso, const QString &APlaca, qint64 idRetornoRoterizador,
                                bool retentativa) {
    RequisicaoMonitoramento r;
    r.recurso = ARecurso;
    r.mensagemInicio = QStringLiteral("Localizando Ítens Rotas...");
    r.metodo = QStringLiteral("GET");
    r.marcadores = {{QStringLiteral(":id_rota"), vIdRota}};
    // The success is not logged by the request, as each order gets its own entry below.
    r.logSucesso = false;
    r.identificadorPendente = QStringLiteral("Atualização de Ítens Rotas Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Atualização de Ítens Rotas - ");
    r.encerraComando = true;
    const RespostaMonitoramento resposta = m_run.requisita(r);

    const QString chave = getCamposJsonString(resposta.texto, QStringLiteral("id"));
    // Each order's entry carries the whole reply and the same key; what tells them apart is the
    // text passed in.
    const auto log = [&](const QString &identificador) {
        m_run.GravaLogIntegracao(ARecurso, 0, identificador, resposta.texto, QString(), chave,
                                 static_cast<int>(resposta.status), m_run.vIdApi);
    };
    const int empresa = m_run.vCodigoEmpresa;
    const qint64 romaneio = static_cast<qint64>(m_run.vSequencialRomaneio);
    bool resultado = true;
    // Kept across the items: orders 3, none, 5 are stored as 3, 3, 5, and items before the first
    // given order get 0. It is updated before the checks, so a skipped order still passes its
    // value on.
    double ordemCarregamento = 0;
    for (const Json &item : dadosResposta(resposta.texto)) {
        const Json pedidoJson = item.is_object() && item.contains("pedido") ? item["pedido"] : Json();
        // An item without an order number gives 0 and goes through the same checks as the others.
        const qint64 pedido = inteiro(
            pedidoJson.is_object() && pedidoJson.contains("numero") ? &pedidoJson["numero"] : nullptr);
        // An item without its loading order goes right after the one before it.
        if (pedidoJson.is_object() && pedidoJson.contains("ordemCarregamento") &&
            !pedidoJson["ordemCarregamento"].is_null())
            ordemCarregamento = numero(&pedidoJson["ordemCarregamento"]);
        m_run.vSequencialPedido = static_cast<double>(pedido);

        // Linked by an earlier retrieval of this route: done then.
        if (pedidoVinculadoAoRomaneio(empresa, pedido, romaneio))
            continue;
        // The company is checked first, and the second check runs only for orders of this company,
        // so one refused order shows one message.
        if (PedidoForaEmpresa(empresa, pedido) || PedidoJaVinculado(empresa, pedido, romaneio)) {
            // The retrieval stops after this route, so the window is asked again once the order is put
            // right; a route taken before already told this, and stopping again would hold the window there
            // for good.
            if (!retentativa)
                resultado = false;
            log(QStringLiteral("Atualização de Ítens Rotas Pendente"));
            continue;
        }
        // Unlike the two refusals above, a cancelled order leaves `resultado` alone: the route
        // counts as complete and the window can move on.
        if (PedidoCancelado(empresa, pedido, romaneio)) {
            log(QStringLiteral("O Pedido ") + QString::number(pedido) +
                QStringLiteral(" está cancelado e não será vinculado ao Romaneio ") +
                QString::number(romaneio));
            continue;
        }
        vinculaPedido(pedido, APlaca, ordemCarregamento, idRetornoRoterizador);
        log(QStringLiteral("Atualização de Ítens Rotas Concluído"));
    }
    return resultado;
}

// Runs inside the transaction of `processaRota`, after the checks: it repeats none of them and
// overwrites whatever manifest the order had. The manifest number and the user come from the run
// and from a member, so both must already be set.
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
    // The run keeps the manifest number as a double, so it is turned back into an integer here;
    // doubles hold integers exactly up to 2^53.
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
    // An order that does not exist at all is refused here too, with the same message.
    if (pedidoDaEmpresa(m_run.banco(), QString(), empresa, pedido))
        return false;
    m_run.exibirLog(QStringLiteral("Pedido não é da empresa corrente"), Cor::Vermelho);
    return true;
}

// Shows nothing, unlike the other checks: on a repeated route, orders already linked are the
// normal case.
bool RotasRavex::pedidoVinculadoAoRomaneio(int empresa, qint64 pedido, qint64 romaneio) {
    return pedidoDaEmpresa(m_run.banco(), QStringLiteral(" AND p.sequencial_romaneio = :sequencial_romaneio"),
                           empresa, pedido, romaneio);
}

bool RotasRavex::PedidoJaVinculado(int empresa, qint64 pedido, qint64 romaneio) {
    // A null manifest number does not satisfy the `<>`, so an order without one is free. The
    // EXISTS also frees an order whose number points to a manifest no longer there;
    // `vinculaPedido` then replaces that number.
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

// The manifest number serves only the message; the answer depends on the order's status and
// company.
bool RotasRavex::PedidoCancelado(int empresa, qint64 pedido, qint64 romaneio) {
    if (!pedidoDaEmpresa(m_run.banco(), QStringLiteral(" AND p.situacao IN ('C', 'R')"), empresa, pedido))
        return false;
    m_run.exibirLog(textoCancelado(pedido, romaneio), Cor::Vermelho);
    return true;
}

int RotasRavex::LocalizaVeiculoPlaca(const QString &placa, int empresa, qint64 romaneio) {
    // Hyphens and spaces are removed on both sides, so "ABC-1D23", "ABC 1D23" and "ABC1D23" match;
    // upper and lower case still differ. Only vehicles marked 'A' count, and of several with the
    // same plate the lowest code is taken, which keeps the choice stable.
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
    // Passes through `processaRota` before its transaction opens, so no manifest is created, and
    // reaches `obterRotas`, which records the failure and leaves the pointer where it was. Once
    // the vehicle is registered, the route comes in as new.
    throw AbortoSilencioso();
}
