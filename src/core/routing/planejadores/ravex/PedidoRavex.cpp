/*
 * Sends the orders of list 1 to Ravex one by one, first registering whatever an order depends on:
 * the client's type, state, city, the client itself and the products. Each step runs only where
 * the database row has no Ravex id yet, and stores the id it receives, so a later run skips it.
 * The list is read at once into two maps, which m_loteValido declares usable until a registration
 * makes them stale. The current order number is shared through m_run.vSequencialPedido, which must
 * be set before the other methods are called.
 */
#include "routing/planejadores/ravex/PedidoRavex.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "integration/ComandoIntegracao.h"
#include "integration/ravex/RequisicaoRavex.h"
#include "orders/RegrasItemPedido.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace {

using Cor = Interacao::Cor;

// The orders of list 1 of this session.
const QString kPedidosLista =
    QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM KOVRA_VEN.PEDIDO"
                   " WHERE EXISTS (SELECT 1 FROM KOVRA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = "
                   "PEDIDO.SEQUENCIAL_PEDIDO AND SESSAO = pg_backend_pid()) ORDER BY SEQUENCIAL_PEDIDO");

// The client is the order's consignee when it has one. The address is the delivery place's when the order
// names one; the state, the city and their Ravex ids all come from the same place (the delivery place when
// it has a state, else the client), so the lookups store the ids where the next reading takes them from
// and a client's city is never sent for a delivery place in another one.
const QString kPedido = QString::fromLatin1(
    "SELECT p.sequencial_pedido, p.data_entrega, p.data_emissao, p.valor, p.observacao, c.codigo_cliente, "
    "c.cgc, c.inscricao_estadual, c.razao_social, "
    "SUBSTR(KOVRA.SO_NUMERO(KOVRA_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(c.id_entidade, NULL)), 1, 20) AS "
    "telefone, "
    "c.e_mail, c.contato, "
    "CASE WHEN le.sequencial_local_entrega IS NOT NULL "
    "THEN COALESCE(le.endereco, '') || CASE WHEN COALESCE(le.numero, '') <> '' THEN ', ' || le.numero ELSE "
    "'' "
    "END ELSE COALESCE(c.endereco, '') || CASE WHEN COALESCE(c.numero, '') <> '' THEN ', ' || c.numero ELSE "
    "'' "
    "END END AS endereco, "
    "COALESCE(CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.bairro ELSE c.bairro END, ' ') AS "
    "bairro, "
    "SUBSTR(KOVRA.SO_NUMERO(CASE WHEN le.sequencial_local_entrega IS NOT NULL THEN le.cep ELSE c.cep END), "
    "1, "
    "10) AS cep, "
    "COALESCE(le.longitude, c.longitude, '0') AS longitude, COALESCE(le.latitude, c.latitude, '0') AS "
    "latitude, "
    "CASE WHEN le.uf IS NOT NULL THEN le.uf ELSE c.uf END AS uf, "
    "CASE WHEN le.uf IS NOT NULL THEN le.cidade ELSE c.cidade END AS cidade, "
    "CASE WHEN le.uf IS NOT NULL THEN 'localEntrega' ELSE 'cliente' END AS identificauf, "
    "CASE WHEN le.uf IS NOT NULL THEN le.id_cidade_ravex ELSE c.id_cidade_ravex END AS id_cidade_ravex, "
    "CASE WHEN le.uf IS NOT NULL THEN le.id_uf_ravex ELSE c.id_uf_ravex END AS id_uf_ravex, "
    "p.sequencial_local_entrega, tc.id_integracao_ravex AS gruporeferenciaid, "
    "c.id_integracao_ravex AS pontoreferenciaid, p.id_integracao_ravex AS ped_integracao_ravex, "
    // Q_ValidaClienteRavex: the client's registration, read with the order
    "c.sequencial_tipo_cliente, c.id_integracao_ravex AS cliente_integracao_ravex, "
    "tc.id_integracao_ravex AS tipo_cliente_integracao_ravex, tc.descricao AS descricao_tipo_cliente, "
    // Q_Peso: the weight the lists show for the order, over all its items; Ravex plans the load with it
    "(SELECT CAST(ROUND(COALESCE(SUM(%1), 0), 2) AS varchar) FROM kovra_ven.item_pedido IT "
    "LEFT JOIN kovra_ven.produto PR ON PR.sequencial_produto = IT.sequencial_produto "
    "WHERE IT.codigo_empresa = p.codigo_empresa AND IT.sequencial_pedido = p.sequencial_pedido) AS "
    "peso_pedido "
    "FROM kovra_ven.pedido p "
    "JOIN kovra_fin.cliente c ON c.codigo_cliente = COALESCE(p.codigo_cliente_remessa, p.codigo_cliente) "
    "LEFT JOIN kovra_fin.local_entrega le ON le.sequencial_local_entrega = p.sequencial_local_entrega "
    "LEFT JOIN kovra_fin.tipo_cliente tc ON tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente "
    "WHERE p.codigo_empresa = :codigo_empresa ");

// total_registro counts the joined rows of the same order and is repeated on each of them;
// enviaPedido compares it with the items it has gone through. The joins to the order and the
// product are inner, so an item row without either is neither returned nor counted.
const QString kItemPedido = QStringLiteral(
    "SELECT it.quantidade, it.valor_unitario, it.sequencial_item_pedido, it.sequencial_pedido AS "
    "ped_sequencial, "
    "it.id_integracao_ravex AS item_integracao_ravex, p.id_integracao_ravex AS ped_integracao_ravex, "
    "pr.id_integracao_ravex AS prod_integracao_ravex, pr.codigo_produto, pr.sequencial_produto, "
    "pr.descricao, "
    "pr.unidade_medida_indea, pr.peso_bruto, pr.peso_liquido, pr.preco_venda, "
    "COUNT(*) OVER (PARTITION BY it.sequencial_pedido) AS total_registro "
    "FROM kovra_ven.item_pedido it "
    "JOIN kovra_ven.pedido p ON p.sequencial_pedido = it.sequencial_pedido "
    "JOIN kovra_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto "
    "WHERE it.codigo_empresa = :codigo_empresa ");

// One order, or every order of list 1 of this session.
const QString kUmPedido = QStringLiteral("AND p.sequencial_pedido = :sequencial_pedido");
// The sort is part of this ending because nothing may follow it in the WHERE clause; leLista adds
// its own sort after kLista.
const QString kUmItem =
    QStringLiteral("AND it.sequencial_pedido = :sequencial_pedido ORDER BY it.sequencial_item_pedido");
// %1 takes the alias of the table that holds the order number: "p" for the order query, "it" for
// the item query.
const QString kLista =
    QStringLiteral("AND EXISTS (SELECT 1 FROM kovra.clausula_in ci WHERE ci.chave = 1 "
                   "AND ci.sessao = pg_backend_pid() AND ci.numero = %1.sequencial_pedido)");

// A lookup of the state or the city: what Ravex does not know is no failure (the client's registration
// then stops for want of a city), nor is a resource the registry lacks a reason to end the command.
RequisicaoMonitoramento consultaLocal(const QString &recurso, const QString &naoEncontrado) {
    // Sets what the state and city lookups share. The callers add the markers, the place where the
    // id is stored and the messages, and they test falhou() themselves instead of going through
    // registrado, so a refused lookup lets the order go on.
    RequisicaoMonitoramento r = requisicaoRavex(recurso);
    r.metodo = QStringLiteral("GET");
    r.recursoOpcional = true;
    r.consulta = true;
    r.mensagemRecusa = naoEncontrado;
    r.corRecusa = Cor::Destaque;
    r.membroId = QStringLiteral("id");
    return r;
}

// A registration Ravex declined is a failure like any other: the order cannot go without it.
bool registrado(ComandoIntegracao &run, const RequisicaoMonitoramento &r, const Desfecho &d) {
    // The refusal is reported here, before the result is reduced to true or false, because the
    // callers see only the bool and could no longer tell a refusal from another failure.
    if (d.recusada())
        run.recusaComoFalha(r, d);
    return d.ok();
}

} // namespace

PedidoRavex::PedidoRavex(ComandoIntegracao &run) : m_run(run), m_regional(run.configuracao().regional()) {}

// The run holds the number as a double. Converting it to an integer first keeps all its digits:
// QString::number on the double 1234567 would give 1.23457e+06, which is no use in a message or a
// log key.
QString PedidoRavex::numeroPedido() const {
    return QString::number(static_cast<qint64>(m_run.vSequencialPedido));
}

// Reads the current order afresh, with its client, delivery place and weight. The result is empty
// when the order belongs to another company, and also when its client has no row, because that
// join is inner. The weight expression replaces %1 in kPedido before the filter is appended.
std::optional<LinhaConsulta> PedidoRavex::dadosPedido() const {
    Consulta q(m_run.banco(), kPedido.arg(RegrasItemPedido::peso()) + kUmPedido);
    q.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa)
        .param(QStringLiteral("sequencial_pedido"), m_run.vSequencialPedido)
        .executa();
    auto linhas = linhasConsulta(q);
    if (linhas.empty())
        return std::nullopt;
    return linhas.front();
}

// Reads the items of the current order afresh, in item sequence. An order without items gives an
// empty vector, which is not an error.
std::vector<LinhaConsulta> PedidoRavex::itens() const {
    Consulta q(m_run.banco(), kItemPedido + kUmItem);
    q.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa)
        .param(QStringLiteral("sequencial_pedido"), m_run.vSequencialPedido)
        .executa();
    return linhasConsulta(q);
}

// Fills both maps with two queries, whatever the length of the list. Only orders of the current
// company enter them, while the list itself is not filtered by company; an order left out is
// looked up on its own by enviaPedido.
void PedidoRavex::leLista() {
    m_lotePedidos.clear();
    m_loteItens.clear();
    Consulta pedidos(m_run.banco(), kPedido.arg(RegrasItemPedido::peso()) + kLista.arg(QStringLiteral("p")));
    pedidos.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa).executa();
    for (LinhaConsulta &l : linhasConsulta(pedidos))
        m_lotePedidos.emplace(l.value(QStringLiteral("sequencial_pedido")).toLongLong(), std::move(l));
    Consulta itens(m_run.banco(), kItemPedido + kLista.arg(QStringLiteral("it")) +
                                      QStringLiteral(" ORDER BY it.sequencial_item_pedido"));
    itens.param(QStringLiteral("codigo_empresa"), m_run.vCodigoEmpresa).executa();
    // The rows arrive sorted by item sequence over the whole list, so appending them keeps the
    // items of each order in that sequence too.
    for (LinhaConsulta &l : linhasConsulta(itens))
        m_loteItens[l.value(QStringLiteral("ped_sequencial")).toLongLong()].push_back(std::move(l));
    // Set only after both readings, since orders and items must come from the same state of the
    // database.
    m_loteValido = true;
}

// Goes through the list in order-number sequence and stops at the first order that returns false,
// leaving the later ones untouched. Some failures leave by exception instead and end the loop as
// well. True means that no order failed, also for an empty list.
bool PedidoRavex::envia() {
    std::vector<qint64> pedidos;
    {
        // The numbers are copied out and the query is closed before any order is sent, so no
        // reading of the list stays open during the calls to Ravex.
        Consulta q(m_run.banco(), kPedidosLista);
        q.executa();
        while (q.proxima())
            pedidos.push_back(q.valor(0).toLongLong());
    }
    // The orders and their items are read at once: an order is read again on its own only once a
    // registration (a client, a city, a product) may have changed what the first reading holds.
    leLista();
    for (qint64 pedido : pedidos) {
        // From here on dadosPedido, itens, the log keys and the final mark all refer to this
        // order.
        m_run.vSequencialPedido = static_cast<double>(pedido);
        m_run.exibirLog(QStringLiteral("Integrando Pedido ") + numeroPedido() + QStringLiteral("..."),
                        Cor::Preto);
        if (!enviaPedido())
            return false;
        m_run.exibirLog(QStringLiteral("...................................."), Cor::Preto);
    }
    return true;
}

// Takes one order through all its steps, whose sequence matters because each needs the ids stored
// by the ones before: type before client, state before city, city before client, client and
// products before the order, and the order before its items. Returns false on a failure that was
// already reported; a missing order throws Erro, and a failed type or client registration throws
// AbortoSilencioso.
bool PedidoRavex::enviaPedido() {
    const qint64 numero = static_cast<qint64>(m_run.vSequencialPedido);
    // Reads the order again and turns an absent row into an error that names the order and the
    // company, so the code below can rely on having a row.
    auto abre = [this] {
        std::optional<LinhaConsulta> pedido = dadosPedido();
        if (!pedido)
            throw Erro(QStringLiteral("Pedido ") + numeroPedido() +
                       QStringLiteral(" não encontrado na empresa ") + QString::number(m_run.vCodigoEmpresa) +
                       QStringLiteral("."));
        return *pedido;
    };
    const auto lido = m_lotePedidos.find(numero);
    // The row from the list is used only while the maps are valid. Once a registration clears
    // m_loteValido it stays false for the rest of the list, as leLista runs only at the start of
    // envia, and each later order is read on its own.
    LinhaConsulta pedido = m_loteValido && lido != m_lotePedidos.end() ? lido->second : abre();

    // A client without a type has no group to register: its reference point goes without one.
    if (semValor(pedido.value(QStringLiteral("tipo_cliente_integracao_ravex"))) &&
        !semValor(pedido.value(QStringLiteral("sequencial_tipo_cliente")))) {
        // Reached when the client has a type and that type has no Ravex id. The group goes first
        // because the client's registration sends the id as grupoReferenciaId.
        if (!enviarGrupoReferencia(pedido))
            return false;
        pedido = abre();
    }

    // The city is checked first because it is the id the client's registration needs: with a city
    // id in place, the state is not looked up even if its own id is missing.
    if (semValor(pedido.value(QStringLiteral("id_cidade_ravex")))) {
        if (semValor(pedido.value(QStringLiteral("id_uf_ravex")))) {
            if (!ObterEstado(pedido))
                return false;
            // The city lookup sends the state's id, which ObterEstado has written to the database
            // but not to the row in memory.
            pedido = abre();
        }
        if (!ObterCidade(pedido))
            return false;
    } else {
        m_run.exibirLog(QStringLiteral("Cidade e Estado já parametrizados..."), Cor::Destaque);
    }

    // The order is read again for this call, so that a city or group id stored just above is in
    // the row that is sent. This step gives no result to test: it either returns or throws.
    if (semValor(pedido.value(QStringLiteral("cliente_integracao_ravex"))))
        enviarPontoReferencia(abre());

    const auto itensLidos = m_loteItens.find(numero);
    // An order missing from the map simply has no items. The maps keep their old content after
    // m_loteValido is cleared, so the flag has to be tested before the iterator is used.
    std::vector<LinhaConsulta> itensPedido =
        m_loteValido ? (itensLidos != m_loteItens.end() ? itensLidos->second : std::vector<LinhaConsulta>())
                     : itens();
    for (const LinhaConsulta &item : itensPedido) {
        // The set covers a product that occurs twice in the order. If items 1 and 2 both hold
        // product 50, both rows were read without an id; the first sends it and adds "50" to the
        // set, and the second is skipped instead of registering it again.
        if (semValor(item.value(QStringLiteral("prod_integracao_ravex"))) &&
            !m_produtosEnviados.contains(item.value(QStringLiteral("sequencial_produto")).toString()) &&
            !enviarProdutos(item))
            return false;
    }

    // What this order registered so far shows in its data and its items only when they are read again.
    if (!m_loteValido) {
        // Both are needed: the order row for the client's new pontoreferenciaid, the items for the
        // new prod_integracao_ravex. Without this the order or its items would be sent without
        // those ids.
        pedido = abre();
        itensPedido = itens();
    }
    // Each id Ravex gives the order and its items is kept the moment it arrives, with its log row: a
    // command killed between two calls resumes after the last one instead of registering it again.
    if (semValor(pedido.value(QStringLiteral("ped_integracao_ravex")))) {
        // A null string is the sign of failure, already reported by enviarPedido. An order that
        // has its id from an earlier run skips this step, and its item rows already carry that id.
        const QString id = enviarPedido(pedido);
        if (id.isNull())
            return false;
        // The items go under the order's new id.
        for (LinhaConsulta &item : itensPedido)
            item.insert(QStringLiteral("ped_integracao_ravex"), id);
    }
    int enviados = 0;
    // Items that already have a Ravex id are not sent again but are still counted. With 3 items of
    // which 2 went in an earlier run, one call is made and enviados ends at 3, equal to
    // total_registro.
    for (const LinhaConsulta &item : itensPedido) {
        if (semValor(item.value(QStringLiteral("item_integracao_ravex"))) && !enviarItensPedido(item))
            return false;
        ++enviados;
    }
    // An order without items has no row to take the total from, so it compares 0 with 0 and is
    // marked as sent once the order itself is registered.
    const int total =
        itensPedido.empty() ? 0 : itensPedido.front().value(QStringLiteral("total_registro")).toInt();
    if (enviados != total)
        return true;
    // The mark comes last, after every item has its id. A run that stops earlier leaves the order
    // unmarked, and the next one continues from the ids already stored.
    marcaEnviado();
    m_run.exibirLog(QStringLiteral("Pedido ") + numeroPedido() + QStringLiteral(" integrado com sucesso..."),
                    Cor::Verde);
    return true;
}

// Registers the client's type as a reference group and has its id stored on the type's row. It
// returns only true: a refusal or failure is reported and then thrown as AbortoSilencioso, so the
// test in enviaPedido never sees false.
bool PedidoRavex::enviarGrupoReferencia(const LinhaConsulta &pedido) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarGrupoReferencia"));
    r.mensagemInicio = QStringLiteral("Enviando Tipo de Cliente...");
    // The group is named after the client's own type, whichever order the screen shows.
    r.corpo = corpoJson(pedido, {{"nome", "descricao_tipo_cliente", TipoMembro::Texto}}, m_regional);
    // Names the table and column that receive the id, then the key column and its value that pick
    // the row.
    guardaIdRavex(r, "kovra_fin.tipo_cliente", "id_integracao_ravex", "sequencial_tipo_cliente",
                  pedido.value(QStringLiteral("sequencial_tipo_cliente")));
    r.mensagemSucesso = QStringLiteral("Tipo de Cliente enviado com sucesso...");
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio do Grupo de Referência Concluído");
    // the type's Ravex id as it was before the call: none
    r.chaveLog = QStringLiteral("");
    r.identificadorPendente = QStringLiteral("Envio de Grupo de Referência Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Grupo de Referência - ");
    // Other orders in the list may have clients of this same type, and their rows in the maps
    // still show it without an id. Dropping the maps keeps the type from being registered once
    // more for each of them.
    m_loteValido = false;
    if (!registrado(m_run, r, m_run.requisita(r)))
        throw AbortoSilencioso();
    return true;
}

namespace {

// The lookups keep the id on the place the order's state and city came from.
void guardaIdLocal(RequisicaoMonitoramento &r, const LinhaConsulta &pedido, const char *coluna) {
    // The choice follows identificauf, which the order query sets by whether the delivery place
    // has a state. A place without one leaves the id on the client, even when its address is the
    // one sent.
    const bool localEntrega =
        pedido.value(QStringLiteral("identificauf")).toString() == QLatin1String("localEntrega") &&
        !semValor(pedido.value(QStringLiteral("sequencial_local_entrega")));
    r.gravacao.tabela =
        localEntrega ? QStringLiteral("kovra_fin.local_entrega") : QStringLiteral("kovra_fin.cliente");
    r.gravacao.coluna = QString::fromLatin1(coluna);
    r.gravacao.colunaChave =
        localEntrega ? QStringLiteral("sequencial_local_entrega") : QStringLiteral("codigo_cliente");
    // Table, key column and key value must switch together. codigo_cliente is that of the joined
    // client: for an order of client 10 with consignee 25 and no delivery place, the id goes to
    // client 25.
    r.gravacao.chave = pedido.value(localEntrega ? QStringLiteral("sequencial_local_entrega")
                                                 : QStringLiteral("codigo_cliente"));
}

} // namespace

// Looks up the state by its abbreviation and country and has the id stored where the state came
// from. It returns false only when the call failed; a state unknown to Ravex returns true, and the
// order goes on to the city lookup without the state's id.
bool PedidoRavex::ObterEstado(const LinhaConsulta &pedido) {
    RequisicaoMonitoramento r =
        consultaLocal(QStringLiteral("obterEstado"), QStringLiteral("Estado não encontrada"));
    r.nome = QStringLiteral("ObterEstado");
    r.mensagemInicio = QStringLiteral("Buscando Estado...");
    r.marcadores = {{QStringLiteral(":sigla"), pedido.value(QStringLiteral("uf")).toString()},
                    {QStringLiteral(":pais"), QStringLiteral("Brasil")}};
    guardaIdLocal(r, pedido, "id_uf_ravex");
    r.mensagemSucesso = QStringLiteral("Estado encontrado com sucesso...");
    r.identificadorSucesso = QStringLiteral("ObterEstado");
    r.chaveLog = numeroPedido();
    r.identificadorPendente = QStringLiteral("Localiza ObterEstado Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no ObterEstado - ");
    const Desfecho d = m_run.requisita(r);
    // The maps are dropped only when an id was found. After a refusal nothing was stored, so what
    // they hold is still right.
    if (d.ok())
        m_loteValido = false;
    return !d.falhou();
}

// Looks up the city by its name within the state, so it wants a row read after the state's id was
// stored. An unknown city returns true here as well; the order then stops in enviarPontoReferencia
// if the client is not registered yet.
bool PedidoRavex::ObterCidade(const LinhaConsulta &pedido) {
    RequisicaoMonitoramento r =
        consultaLocal(QStringLiteral("obterCidade"), QStringLiteral("Cidade não encontrada"));
    r.nome = QStringLiteral("ObterCidade");
    r.mensagemInicio = QStringLiteral("Buscando Cidade...");
    r.marcadores = {
        {QStringLiteral(":estadoId"), textoValor(pedido.value(QStringLiteral("id_uf_ravex")), m_regional)},
        {QStringLiteral(":nome"), pedido.value(QStringLiteral("cidade")).toString()}};
    // The city's id goes to the same row as the state's, because both calls derive the place from
    // identificauf.
    guardaIdLocal(r, pedido, "id_cidade_ravex");
    r.mensagemSucesso = QStringLiteral("Cidade encontrado com sucesso...");
    r.identificadorSucesso = QStringLiteral("ObterCidade");
    r.chaveLog = numeroPedido();
    // A failed city lookup shows the reply as it came.
    r.identificadorPendente = QStringLiteral("Localiza ObterCidade Pendente");
    r.sufixoFalha.clear();
    const Desfecho d = m_run.requisita(r);
    if (d.ok())
        m_loteValido = false;
    return !d.falhou();
}

// Registers the client, consignee included, and has its id stored on the client's row, from where
// the order takes it as pontoReferenciaId. It must be given a freshly read row. Every failure ends
// in AbortoSilencioso, so a normal return means that the client is registered.
void PedidoRavex::enviarPontoReferencia(const LinhaConsulta &pedido) {
    // No call is made without a city id. The failure is logged with a text that tells the user
    // what to correct, and the exception that follows carries no message of its own.
    if (semValor(pedido.value(QStringLiteral("id_cidade_ravex")))) {
        m_run.registraFalha(
            {999, QStringLiteral("enviarPontoReferencia"), QString(),
             QStringLiteral("Envio de Ponto de Referência Pendente")},
            QStringLiteral("cidadeId não encontrada, verifique se a cidade informada do cliente "
                           "possui cadastro na plataforma Ravex e envie novamente."));
        throw AbortoSilencioso();
    }
    LinhaConsulta dados = pedido;
    dados.insert(QStringLiteral("tipopessoa"), QStringLiteral("F"));
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarPontoReferencia"));
    r.mensagemInicio = QStringLiteral("Enviando Ponto de Referencia...");
    // Each entry gives the member name in the JSON, the column of dados it comes from and how the
    // value is written. complemento has no column behind it.
    r.corpo = corpoJson(dados,
                        {{"codigo", "codigo_cliente", TipoMembro::Texto},
                         {"tipoPessoa", "tipopessoa", TipoMembro::Texto},
                         {"cnPjCpf", "cgc", TipoMembro::Texto},
                         {"numeroIdentificacao", "inscricao_estadual", TipoMembro::Texto},
                         {"nome", "razao_social", TipoMembro::Texto},
                         {"telefone", "telefone", TipoMembro::Texto},
                         {"email", "e_mail", TipoMembro::Texto},
                         {"contato", "contato", TipoMembro::Texto},
                         {"endereco", "endereco", TipoMembro::Texto},
                         {"complemento", nullptr, TipoMembro::Texto},
                         {"bairro", "bairro", TipoMembro::Texto},
                         {"cep", "cep", TipoMembro::Texto},
                         {"latitude", "latitude", TipoMembro::Texto},
                         {"longitude", "longitude", TipoMembro::Texto},
                         {"grupoReferenciaId", "gruporeferenciaid", TipoMembro::Texto},
                         {"cidadeId", "id_cidade_ravex", TipoMembro::Texto}},
                        m_regional);
    guardaIdRavex(r, "kovra_fin.cliente", "id_integracao_ravex", "codigo_cliente",
                  pedido.value(QStringLiteral("codigo_cliente")));
    r.mensagemSucesso = QStringLiteral("Ponto de Referência enviado com sucesso...");
    r.identificadorSucesso = QStringLiteral("Envio de Ponto de Referência Concluído");
    r.identificadorPendente = QStringLiteral("Envio de Ponto de Referência Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Ponto de Referência - ");
    // Later orders of this client are still in the maps without its id and would register it a
    // second time. It also makes enviaPedido read this order again before sending it.
    m_loteValido = false;
    if (!registrado(m_run, r, m_run.requisita(r)))
        throw AbortoSilencioso();
}

// Registers the product of one item and has its id stored on the product's row. A refusal or
// failure returns false, which ends the whole run through enviaPedido and envia, but without an
// exception.
bool PedidoRavex::enviarProdutos(const LinhaConsulta &item) {
    const QString produto = textoValor(item.value(QStringLiteral("sequencial_produto")), m_regional);
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarProdutos"));
    r.mensagemInicio = QStringLiteral("Enviando Produto: ") + produto;
    r.corpo = corpoJson(item,
                        {{"codigo", "codigo_produto", TipoMembro::Texto},
                         {"descricao", "descricao", TipoMembro::Texto},
                         {"unidade", "unidade_medida_indea", TipoMembro::Texto},
                         {"pesoLiquido", "peso_liquido", TipoMembro::Texto},
                         {"pesoBruto", "peso_bruto", TipoMembro::Texto}},
                        m_regional);
    guardaIdRavex(r, "kovra_ven.produto", "id_integracao_ravex", "sequencial_produto",
                  item.value(QStringLiteral("sequencial_produto")));
    r.mensagemSucesso = QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!");
    r.identificadorSucesso = QStringLiteral("Envio de Produto Concluído");
    r.chaveLog = produto;
    r.identificadorPendente = QStringLiteral("Envio de Produto Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Produto - ");
    if (!registrado(m_run, r, m_run.requisita(r)))
        return false;
    // The maps may hold this product in the items of other orders, still without an id. They are
    // dropped only after success, as a failure ends the run anyway.
    m_loteValido = false;
    // The key is the same text that enviaPedido looks for, the sequencial_produto turned into a
    // string; both places have to build it alike.
    m_produtosEnviados.insert(item.value(QStringLiteral("sequencial_produto")).toString());
    return true;
}

// Registers the order itself and returns the id Ravex gave it, or a null string after a refusal or
// failure. The row must already hold the client's pontoreferenciaid.
QString PedidoRavex::enviarPedido(const LinhaConsulta &pedido) {
    LinhaConsulta dados = pedido;
    // The unit comes from the run's parameters and not from the order query, so it is added to a
    // copy of the row before the body is built.
    dados.insert(QStringLiteral("id_empresa_ravex"), m_run.parametros().id_empresa_ravex);
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarPedido"));
    r.mensagemInicio = QStringLiteral("Enviando Pedido");
    // The query yields a single weight for the order, rounded to 2 places, and both weight members
    // carry it.
    r.corpo = corpoJson(dados,
                        {{"numero", "sequencial_pedido", TipoMembro::Texto},
                         {"estimativaEntrega", "data_entrega", TipoMembro::DataIso},
                         {"dataPedido", "data_emissao", TipoMembro::DataIso},
                         {"pesoBruto", "peso_pedido", TipoMembro::Texto},
                         {"pesoLiquido", "peso_pedido", TipoMembro::Texto},
                         {"valorPedido", "valor", TipoMembro::PontoDecimal},
                         {"observacoes", "observacao", TipoMembro::Texto},
                         {"unidadeId", "id_empresa_ravex", TipoMembro::Texto},
                         {"pontoReferenciaId", "pontoreferenciaid", TipoMembro::Texto}},
                        m_regional);
    // The maps stay valid after this call: the new id concerns only this order and its items, and
    // enviaPedido puts it into the item rows itself.
    guardaIdRavex(r, "kovra_ven.pedido", "id_integracao_ravex", "sequencial_pedido", m_run.vSequencialPedido);
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio do Pedido Concluído");
    r.identificadorPendente = QStringLiteral("Envio de Pedido Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Pedido - ");
    r.sufixoFalha = QStringLiteral(", verique no console de integração");
    const Desfecho d = m_run.requisita(r);
    return registrado(m_run, r, d) ? d.id : QString();
}

// Registers one item under its order. The row must hold two ids from earlier steps: the order's,
// which goes into the address of the call through :id_pedido, and the product's, which goes into
// the body as produtoId.
bool PedidoRavex::enviarItensPedido(const LinhaConsulta &item) {
    const QString sequencial = textoValor(item.value(QStringLiteral("sequencial_item_pedido")), m_regional);
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarItensPedido"));
    r.mensagemInicio = QStringLiteral("Enviando Item: ") + sequencial;
    r.marcadores = {{QStringLiteral(":id_pedido"),
                     textoValor(item.value(QStringLiteral("ped_integracao_ravex")), m_regional)}};
    r.corpo = corpoJson(item,
                        {{"quantidade", "quantidade", TipoMembro::Texto},
                         {"valorUnitario", "valor_unitario", TipoMembro::PontoDecimal},
                         {"produtoId", "prod_integracao_ravex", TipoMembro::Texto}},
                        m_regional);
    // The id is stored on the item's own row, which is what lets a later run skip this item and
    // send only the remaining ones.
    guardaIdRavex(r, "kovra_ven.item_pedido", "id_integracao_ravex", "sequencial_item_pedido",
                  item.value(QStringLiteral("sequencial_item_pedido")));
    r.mensagemSucesso =
        QStringLiteral("Itens do Pedido: ") + sequencial + QStringLiteral(" enviado com sucesso...");
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio de Itens do Pedido Concluído");
    r.chaveLog = sequencial;
    r.identificadorPendente = QStringLiteral("Envio de Itens do Pedido Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio de Itens do Pedido - ");
    return registrado(m_run, r, m_run.requisita(r));
}

// PostgreSQL runs the UPDATE in the WITH clause even though the final INSERT does not refer to it.
// An order without a row gets one with "E"; a row with "P", or with a null mark, is changed to
// "E"; a row already at "E" is left alone. In the last two cases existente is not empty, so
// nothing is inserted.
QString PedidoRavex::sqlMarcaEnviado() {
    // Q_PedidoIntegracao and its insert-or-update in one statement: a mark other than "E" becomes "E", an
    // order without one gets its row.
    return QStringLiteral(
               "WITH existente AS (SELECT id_pedido_integracao, situacao_integracao "
               "FROM kovra_ven.pedido_integracao WHERE sequencial_pedido = :sequencial_pedido), "
               "atualizado AS (UPDATE kovra_ven.pedido_integracao pi SET situacao_integracao = 'E' "
               "FROM existente e WHERE pi.id_pedido_integracao = e.id_pedido_integracao "
               "AND COALESCE(e.situacao_integracao, '') <> 'E') "
               "INSERT INTO kovra_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, "
               "situacao_pedido, situacao_integracao, nome_arquivo) SELECT ") +
           ExpressaoProximoSequencial(QStringLiteral("kovra_ven.sq_pedido_integracao")) +
           QStringLiteral(", CAST(:sequencial_pedido AS integer), 'F', 'E', 'API' "
                          "WHERE NOT EXISTS (SELECT 1 FROM existente)");
}

void PedidoRavex::marcaEnviado() {
    // Prepared at the first order and run again for each next one.
    if (!m_marca)
        m_marca = std::make_unique<Consulta>(m_run.banco(), sqlMarcaEnviado());
    // The statement is kept between orders, so the number is bound again on each call. It goes as
    // an integer, not as the double the run holds, to match the order number in the table.
    m_marca->param(QStringLiteral("sequencial_pedido"), static_cast<qint64>(m_run.vSequencialPedido))
        .executaProtegida();
}
