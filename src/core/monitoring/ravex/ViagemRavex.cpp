/*
 * Registers an invoiced manifest at Ravex as a trip with its deliveries, invoices and items, and
 * cancels it there. Four SQL texts supply the rows; envia walks them from trip to delivery to
 * invoice to item, because each level is addressed at Ravex by ids given to the levels above it.
 * The id of a new registration is kept in the ERP row it belongs to, and a row that has one is not
 * registered again, which is how a stopped send resumes. Ids reach the later levels through the
 * database, so leDados has to run again between levels.
 */
#include "monitoring/ravex/ViagemRavex.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "integration/LeitorJson.h"
#include "integration/ravex/RequisicaoRavex.h"
#include "monitoring/MonitoramentoViagens.h"

namespace {

using Cor = Interacao::Cor;

// Appended to the failure text of the registrations and of the cancellation, hence the leading
// comma.
const QString kVerifique = QStringLiteral(", verique no console de integração");
// Follows a document or order number in the log, hence the leading blank.
const QString kJaIntegrado = QStringLiteral(" já está integrado com Ravex");

// A manifest that is a transhipment, is cancelled or has a return note on any of its invoices is no
// invoiced trip: Q_ViagemFaturada gives no row for it.
const QString kViagemFaturada = QStringLiteral(
    "SELECT r.sequencial_romaneio AS identificador, r.data_saida AS estimativainicio, "
    "r.data_saida + interval '1 day' AS estimativafim, 0 AS temperaturaminima, 0 AS temperaturamaxima, "
    "'DIS' AS tipo, ns.peso_bruto AS pesobrutototal, ns.peso_liquido AS pesoliquidototal, ns.valor, "
    "ns.quantidade_volumes AS quantidadecaixas, r.km_final AS kmestimado, 0 AS possuemordemespecial, "
    "0 AS divisaoempresarial, 0 AS origemid, 0 AS destinoid, 0 AS tabelafreteid, 0 AS motoristaid, "
    "0 AS viagemplanejadaid, 0 AS projetoid, pa.id_embarcador_ravex, pa.id_empresa_ravex AS unidadeid, "
    "pr.id_integracao_ravex AS cooperativaid, pr.id_integracao_ravex AS transportadoraid, "
    "e.id_integracao_ravex AS veiculoid, COALESCE(r.id_viagem_monitoramento, 0) AS id_monitoramento "
    "FROM kovra_ven.romaneio r "
    "LEFT JOIN kovra_ven.parametros pa ON pa.codigo_empresa = r.codigo_empresa "
    "LEFT JOIN kovra_fro.equipamento e ON e.codigo_equipamento = r.codigo_veiculo "
    "LEFT JOIN kovra_fro.proprietario pr ON pr.codigo_proprietario = e.codigo_proprietario "
    "LEFT JOIN (SELECT p.sequencial_romaneio, sum(n.peso_bruto) AS peso_bruto, "
    "sum(n.peso_liquido) AS peso_liquido, sum(n.valor_total) AS valor, "
    "sum(n.quantidade_volumes) AS quantidade_volumes FROM kovra_ven.pedido p "
    "JOIN kovra_mat.nota_saida n ON n.sequencial_pedido = p.sequencial_pedido "
    "WHERE p.sequencial_romaneio = :romaneio_notas GROUP BY p.sequencial_romaneio) ns "
    "ON ns.sequencial_romaneio = r.sequencial_romaneio "
    "WHERE r.sequencial_romaneio = :sequencial_romaneio "
    "AND (:codigo_empresa = 0 OR r.codigo_empresa = :empresa) "
    "AND COALESCE(r.transbordo_carga, 0) = 0 AND upper(COALESCE(r.situacao, ' ')) <> 'C' "
    "AND NOT EXISTS (SELECT 1 FROM kovra_ven.pedido p "
    "JOIN kovra_mat.nota_saida n ON n.sequencial_pedido = p.sequencial_pedido "
    "JOIN kovra_mat.nota_devolucao d ON d.sequencial_nota_saida = n.sequencial_nota_saida "
    "WHERE p.sequencial_romaneio = r.sequencial_romaneio)");

// One delivery per order, numbered in descending loading order (the last loaded is delivered first).
const QString kEntregas = QStringLiteral(
    "SELECT row_number() OVER (ORDER BY p.ordem_carregamento DESC, p.sequencial_pedido) AS sequencia, "
    "1 AS quantidadeestimadanotasfiscais, COALESCE(le.latitude, c.latitude) AS latitude, "
    "COALESCE(le.longitude, c.longitude) AS longitude, NULL AS dataestimadainicioentrega, "
    "NULL AS dataestimadafimentrega, ns.peso_bruto, ns.peso_liquido, 0 AS cubagem, "
    "tc.descricao AS tipocliente, "
    "CASE WHEN le.sequencial_local_entrega IS NULL THEN c.cidade || '/' || c.uf "
    "ELSE le.cidade || '/' || le.uf END AS cidade, "
    "CASE WHEN le.sequencial_local_entrega IS NULL THEN c.bairro ELSE le.bairro END AS bairro, "
    "c.id_integracao_ravex AS pontoreferenciaid, NULL AS agendamentodatahora, p.sequencial_pedido, "
    "p.id_entrega_monitoramento "
    "FROM kovra_ven.romaneio r "
    "JOIN kovra_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio "
    "JOIN kovra_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
    "LEFT JOIN kovra_fin.local_entrega le ON le.sequencial_local_entrega = p.sequencial_local_entrega "
    "LEFT JOIN kovra_fin.tipo_cliente tc ON tc.sequencial_tipo_cliente = c.sequencial_tipo_cliente "
    "LEFT JOIN (SELECT sequencial_pedido, sum(peso_bruto) AS peso_bruto, sum(peso_liquido) AS peso_liquido "
    "FROM kovra_mat.nota_saida GROUP BY sequencial_pedido) ns ON ns.sequencial_pedido = p.sequencial_pedido "
    "WHERE r.sequencial_romaneio = :sequencial_romaneio "
    "AND (:codigo_empresa = 0 OR r.codigo_empresa = :empresa) "
    "AND upper(COALESCE(r.situacao, ' ')) <> 'C' ORDER BY sequencia");

// The active electronic invoices of the manifest's orders, each with the active freight document of its
// order when there is one.
const QString kNotasFiscais = QStringLiteral(
    "SELECT 1 AS sequencia, 'E' AS tipoocorrencia, nf.numero, nf.serie, ns.peso_bruto AS pesobruto, "
    "ns.peso_liquido AS pesoliquido, ns.valor_total AS valor, ns.quantidade_volumes AS quantidadecaixas, "
    "ct.numero_cte AS numerocte, ct.data_emissao AS dataemissaocte, "
    "COALESCE(ct.valor_total_carga, 0) AS valorcte, pa.id_embarcador_ravex AS remetendeid, "
    "ns.quantidade_volumes AS quantidadeestimadaitens, r.id_viagem_monitoramento, "
    "ns.sequencial_nota_saida, p.id_entrega_monitoramento AS numeropedido, p.sequencial_pedido, "
    "nf.id_integracao_monitoramento AS id_monitoramento_nota, nf.id_nota_fiscal "
    "FROM kovra_ven.romaneio r "
    "JOIN kovra_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio "
    "JOIN kovra_mat.nota_saida ns ON ns.sequencial_pedido = p.sequencial_pedido "
    "JOIN kovra_nfe.nota_fiscal nf ON nf.sequencial_nota_saida = ns.sequencial_nota_saida "
    "AND nf.situacao = 'A' "
    "LEFT JOIN kovra_ven.parametros pa ON pa.codigo_empresa = r.codigo_empresa "
    "LEFT JOIN (SELECT vp.sequencial_pedido, c.numero_cte, c.data_emissao, c.valor_total_carga "
    "FROM kovra_fis.cte_viagem_pedido vp "
    "JOIN kovra_fis.cte_viagem v ON v.sequencial_cte_viagem = vp.sequencial_cte_viagem "
    "JOIN kovra_fis.cte c ON c.sequencial_cte = v.sequencial_cte WHERE c.situacao = 'A') ct "
    "ON ct.sequencial_pedido = p.sequencial_pedido "
    "WHERE r.sequencial_romaneio = :sequencial_romaneio "
    "AND (:codigo_empresa = 0 OR r.codigo_empresa = :empresa) "
    "AND upper(COALESCE(r.situacao, ' ')) <> 'C' ORDER BY ns.sequencial_nota_saida, nf.id_nota_fiscal");

// The items of one invoice; a product sold by weight weighs its quantity, any other its quantity times
// the product's gross weight.
const QString kItensNotasFiscais = QStringLiteral(
    "SELECT row_number() OVER (ORDER BY ns.sequencial_nota_saida, it.id_item_nota) AS sequencia, "
    "row_number() OVER (ORDER BY ns.sequencial_nota_saida, it.id_item_nota) AS prioridade, "
    "it.codigo_produto AS referenciaitem, it.descricao_item AS descricaoitem, it.unidade, "
    "it.valor_unitario AS valorunitario, it.quantidade_volumes AS quantidade, "
    "CASE WHEN upper(it.unidade) = 'KG' THEN it.quantidade ELSE it.quantidade * pr.peso_bruto END "
    "AS pesobruto, "
    "CASE WHEN upper(it.unidade) = 'KG' THEN it.quantidade ELSE it.quantidade * pr.peso_bruto END "
    "AS pesoliquido, "
    "it.id_item_nota, it.id_integracao_monitoramento, it.id_nota_fiscal, pr.id_integracao_ravex AS produtoid "
    "FROM kovra_nfe.item_nota it "
    "JOIN kovra_nfe.nota_fiscal nf ON nf.id_nota_fiscal = it.id_nota_fiscal "
    "JOIN kovra_mat.nota_saida ns ON ns.sequencial_nota_saida = nf.sequencial_nota_saida "
    "JOIN kovra_ven.pedido p ON p.sequencial_pedido = ns.sequencial_pedido "
    "JOIN kovra_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio "
    "LEFT JOIN kovra_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto "
    "WHERE r.sequencial_romaneio = :sequencial_romaneio "
    "AND (:codigo_empresa = 0 OR r.codigo_empresa = :empresa) "
    "AND upper(COALESCE(r.situacao, ' ')) <> 'C' AND it.id_nota_fiscal = :id_nota_fiscal ORDER BY sequencia");

} // namespace

// The run is the shared state of a command: its manifest and company numbers select the rows, its
// requisita sends the requests and its log takes the messages. The regional settings are taken
// from it here because turning a database value into text needs them.
ViagemRavex::ViagemRavex(MonitoramentoViagens &run) : m_run(run), m_regional(run.configuracao().regional()) {}

namespace {

// Binds the parameters that the four queries have in common. The company goes in twice, since the
// SQL names it once for the test against 0 and once for the comparison: company 3 keeps only
// manifests of company 3, while company 0 makes the first test true and lifts the filter. Returns
// the query itself so that a caller can chain its own parameters or executa.
Consulta &parametrosRomaneio(Consulta &q, const MonitoramentoViagens &run) {
    return q.param(QStringLiteral("sequencial_romaneio"), run.vSequencialRomaneio)
        .param(QStringLiteral("codigo_empresa"), run.vCodigoEmpresa)
        .param(QStringLiteral("empresa"), run.vCodigoEmpresa);
}

} // namespace

// Replaces the trip, delivery and invoice rows with what the database holds now. A reference into
// m_entregas or m_notas does not survive this call, so code that calls it, directly or through
// enviarNotasFiscais, must work on copies. Items are not kept here; itens reads them for one
// invoice at a time.
void ViagemRavex::leDados() {
    Consulta viagem(m_run.banco(), kViagemFaturada);
    // Only the trip query has this extra parameter: it limits the subquery that adds up the
    // invoice weights, value and volumes to the manifest being sent.
    parametrosRomaneio(viagem, m_run).param(QStringLiteral("romaneio_notas"), m_run.vSequencialRomaneio);
    viagem.executa();
    const auto linhasViagem = linhasConsulta(viagem);
    // Emptied first, so that a second reading which finds no row does not leave the trip of the
    // first one behind.
    m_viagem.reset();
    if (!linhasViagem.empty())
        m_viagem = linhasViagem.front();

    // These two queries leave out a cancelled manifest but do not look for transhipment or return
    // notes, so they can give rows while m_viagem is empty. Whether the manifest may be sent is
    // therefore decided by m_viagem alone.
    Consulta entregas(m_run.banco(), kEntregas);
    parametrosRomaneio(entregas, m_run).executa();
    m_entregas = linhasConsulta(entregas);

    Consulta notas(m_run.banco(), kNotasFiscais);
    parametrosRomaneio(notas, m_run).executa();
    m_notas = linhasConsulta(notas);
}

// Reads from the database at each call, so the ids stored for items since the last call are seen.
// Sent and pending items come together; the caller tells them apart by
// id_integracao_monitoramento.
std::vector<LinhaConsulta> ViagemRavex::itens(const QVariant &idNotaFiscal) const {
    Consulta q(m_run.banco(), kItensNotasFiscais);
    parametrosRomaneio(q, m_run).param(QStringLiteral("id_nota_fiscal"), idNotaFiscal).executa();
    return linhasConsulta(q);
}

// Empty when there is no trip row, and "0" when the row has no trip id yet, because the query
// turns a null into 0. It is of use in a request only after the trip has been registered or found.
QString ViagemRavex::idViagem() const {
    return m_viagem ? textoValor(m_viagem->value(QStringLiteral("id_monitoramento")), m_regional) : QString();
}

// ------------------------------------------------------------------------------------------------- Envia

bool ViagemRavex::envia() {
    leDados();
    // Without its trip row the manifest is no invoiced trip (a transhipment, cancelled, or with a return
    // note): a trip of blanks would match nothing in the ERP, so nothing is sent.
    if (!m_viagem) {
        m_run.registraFalha(
            {999, QStringLiteral("enviarViagemFaturada"), QString(),
             QStringLiteral("Envio de Viagem Faturada Pendente")},
            QStringLiteral("Atenção, o romaneio ") + m_run.chaveRomaneio() +
                QStringLiteral(" não é uma viagem faturada (romaneio de transbordo, cancelado "
                               "ou com nota de devolução) e não foi enviado ao Ravex."));
        // The failure has been recorded just above, so the command is ended by the exception and
        // not by a plain false.
        throw AbortoSilencioso();
    }
    // Asked even when the ERP already has a trip id. A trip that is not found does not stop the
    // send; only a failed request does, since going on without an answer could register the same
    // trip twice.
    if (!localizarViagemFaturadaIdentificador())
        return false;
    // Zero here means that neither the ERP nor Ravex knows the trip. If the ERP had none but the
    // lookup answered 812, the row now holds 812 and the registration is skipped.
    if (m_viagem->value(QStringLiteral("id_monitoramento")).toLongLong() == 0) {
        if (!enviarViagemFaturada())
            return false;
    } else {
        m_run.exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), Cor::Destaque);
    }

    // enviarViagemFaturada leaves the new trip id in the database and not in m_viagem. Without
    // this reading idViagem would still give "0" to the delivery requests below.
    leDados();
    // The walk uses a copy because localizarEntrega writes ids into m_entregas. A row of the copy
    // keeps the id it had when read, so an id found during the walk is reported through
    // encontrada.
    const std::vector<LinhaConsulta> entregas = m_entregas;
    for (const LinhaConsulta &entrega : entregas) {
        const QString pedido = textoValor(entrega.value(QStringLiteral("sequencial_pedido")), m_regional);
        // The run carries the number of the order being handled while its requests are made.
        m_run.vSequencialPedido = entrega.value(QStringLiteral("sequencial_pedido")).toDouble();
        m_run.exibirLog(QStringLiteral("Localizando Entrega: ") + pedido, Cor::Preto);
        bool encontrada = false;
        // False only for a failed request. A delivery that is not found leaves encontrada false
        // and goes on to be registered.
        if (!localizarEntrega(entrega, encontrada))
            return false;
        m_run.exibirLog(QStringLiteral("Enviando Entrega"), Cor::Preto);
        // Two cases need no registration: the delivery found at Ravex has just been given to this
        // order, or the order had an id before the walk began. When the one found belongs to
        // another order, both tests fail and this order gets a delivery of its own.
        if (encontrada || !semValor(entrega.value(QStringLiteral("id_entrega_monitoramento")))) {
            m_run.exibirLog(m_run.vSequencialPedido == 0
                                ? QStringLiteral("Entrega já está integrado com Ravex")
                                : QStringLiteral("Entrega do pedido: ") + pedido + kJaIntegrado,
                            Cor::Destaque);
            continue;
        }
        m_run.exibirLog(QStringLiteral("Entrega do pedido: ") + pedido, Cor::Preto);
        if (!enviarEntrega(entrega))
            return false;
    }

    // The invoice rows carry the trip id and the delivery id of their order, read from the
    // database. Those read before the deliveries were sent have no id for a new delivery, and
    // their requests would be addressed without one.
    leDados();
    m_run.exibirLog(QStringLiteral("Enviando Notas Fiscais"), Cor::Preto);
    // Walked by index, as enviarNotasFiscais replaces m_notas during the loop. With three new
    // invoices, index 0 is sent, then index 1; the restart passes over index 1, now registered,
    // and sends index 2; a last pass checks 1 and 2 and ends. This relies on the query's fixed
    // order by invoice keys and on each id being stored, since a row without one would be sent
    // again.
    for (size_t i = 0; i < m_notas.size(); ++i) {
        // Must stay a copy: the reading inside enviarNotasFiscais destroys the row in m_notas
        // while the invoice is still in use there.
        const LinhaConsulta nota = m_notas[i];
        const QString documento = QStringLiteral("Nota Fiscal Documento: ") +
                                  textoValor(nota.value(QStringLiteral("numero")), m_regional) +
                                  QStringLiteral(" Série: ") +
                                  textoValor(nota.value(QStringLiteral("serie")), m_regional);
        // A registered invoice is not complete by that alone: an earlier send may have stopped
        // between the invoice and its last item. Its items are checked at each pass.
        if (!semValor(nota.value(QStringLiteral("id_monitoramento_nota")))) {
            m_run.exibirLog(documento + kJaIntegrado, Cor::Destaque);
            m_run.exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"),
                            Cor::Preto);
            if (!enviaItensPendentes(nota))
                return false;
            continue;
        }
        m_run.exibirLog(documento, Cor::Preto);
        if (!enviarNotasFiscais(nota))
            return false;
        // The trip data was read again: the walk goes on from the second row of the new list, passing
        // again over the invoices already handled.
        i = 0;
    }
    m_run.exibirLog(QStringLiteral("Notas Fiscal Concluída"), Cor::Verde);
    // Reached only when no trip, delivery, invoice or item was left unsent; a stop on the way
    // returns false and keeps the ids stored up to there.
    return true;
}

// Sends the items of an invoice that have no Ravex id yet, both for an invoice just registered and
// for one left incomplete. The row passed in must already hold id_monitoramento_nota, because each
// item request is addressed with it. An invoice without items gives true.
bool ViagemRavex::enviaItensPendentes(const LinhaConsulta &nota) {
    for (const LinhaConsulta &item : itens(nota.value(QStringLiteral("id_nota_fiscal")))) {
        const QString textoItem = QStringLiteral("Item Nota Fiscal: ") +
                                  textoValor(item.value(QStringLiteral("id_item_nota")), m_regional);
        // The stored id is the only mark of a sent item. If items 1 and 2 of 5 have one, a new
        // send begins with item 3.
        if (!semValor(item.value(QStringLiteral("id_integracao_monitoramento")))) {
            m_run.exibirLog(textoItem + kJaIntegrado, Cor::Destaque);
            continue;
        }
        m_run.exibirLog(textoItem, Cor::Preto);
        // The walk stops at the first item Ravex did not take: the trip is not complete, and the next
        // "Envia" sends the items still missing.
        if (!enviarItensNotasFiscais(nota, item))
            return false;
    }
    return true;
}

// Looks the trip up by the manifest number, which enviarViagemFaturada sends as the trip's
// identificador. True means that Ravex answered, whether or not it has the trip; the caller reads
// the difference from id_monitoramento.
bool ViagemRavex::localizarViagemFaturadaIdentificador() {
    const QString identificador = textoValor(m_viagem->value(QStringLiteral("identificador")), m_regional);
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("localizarViagemFaturadaIdentificador"));
    r.mensagemInicio = QStringLiteral("Localizando Viagem Faturada");
    r.metodo = QStringLiteral("GET");
    r.sufixoUrl = identificador;
    // The trip Ravex already has is the manifest's: kept, so that a trip whose id was lost (a program
    // killed before it stored it) is not registered a second time.
    r.membroId = QStringLiteral("id");
    // The value is left empty because the id is known only from the reply, where membroId names
    // the member that holds it.
    r.gravacao = {QStringLiteral("kovra_ven.romaneio"),
                  QStringLiteral("sequencial_romaneio"),
                  m_run.vSequencialRomaneio,
                  QStringLiteral("id_viagem_monitoramento"),
                  QVariant(),
                  {},
                  true};
    r.mensagemSucesso = QStringLiteral("Viagem Faturada encontrada");
    r.identificadorSucesso = QStringLiteral("Localiza Viagem Faturada");
    r.chaveLog = identificador;
    r.mensagemRecusa = QStringLiteral("Viagem Faturada não encontrada");
    // Not finding the trip is the normal answer for a manifest sent for the first time, so it is
    // shown highlighted and not as an error.
    r.corRecusa = Cor::Destaque;
    r.identificadorPendente = QStringLiteral("Localiza Viagem Faturada Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - ");
    const Desfecho d = m_run.requisita(r);
    // Brings the id into the row in memory as well, because envia tests that row next without
    // reading the database again. An id the ERP already had is left as it is.
    if (d.ok() && m_viagem->value(QStringLiteral("id_monitoramento")).toLongLong() == 0)
        m_viagem->insert(QStringLiteral("id_monitoramento"), d.id.toLongLong());
    // A refusal counts as success here, unlike in the registrations, which go through concluida.
    return !d.falhou();
}

// Registers the trip and has its id stored in the manifest. Works on a copy of the trip row, so
// the two times added for the request do not get into m_viagem.
bool ViagemRavex::enviarViagemFaturada() {
    // The trip is estimated to start now, by the database server's clock, and to last a day.
    LinhaConsulta linha = *m_viagem;
    const QDateTime agora = DataHoraServidor(m_run.banco());
    // Kept under names of their own, since the row already has estimativainicio and estimativafim,
    // taken from the manifest's departure. A send at 14:30 on a Monday goes out as Monday 14:30 to
    // Tuesday 14:30, whatever the departure says.
    linha.insert(QStringLiteral("inicio_envio"), agora);
    linha.insert(QStringLiteral("fim_envio"), agora.addDays(1));
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarViagemFaturada"));
    r.mensagemInicio = QStringLiteral("Enviando Viagem Faturada");
    // Each entry gives the member's name at Ravex, the column it is read from and how the value is
    // written. A null column means that no column of the row feeds the member. The column names
    // have to match the aliases of kViagemFaturada or the two keys added above.
    r.corpo = corpoJson(linha,
                        {{"identificador", "identificador", TipoMembro::Texto},
                         {"estimativaInicio", "inicio_envio", TipoMembro::DataIso},
                         {"estimativaFim", "fim_envio", TipoMembro::DataIso},
                         {"temperaturaMinima", "temperaturaminima", TipoMembro::Texto},
                         {"temperaturaMaxima", "temperaturamaxima", TipoMembro::Texto},
                         {"produto", nullptr, TipoMembro::Texto},
                         {"observacoes", nullptr, TipoMembro::Texto},
                         {"tipo", "tipo", TipoMembro::Texto},
                         {"pesoBrutoTotal", "pesobrutototal", TipoMembro::PontoDecimal},
                         {"pesoLiquidoTotal", "pesoliquidototal", TipoMembro::PontoDecimal},
                         {"valor", "valor", TipoMembro::PontoDecimal},
                         {"numeroOrdemCarregamento", nullptr, TipoMembro::Texto},
                         {"kmEstimado", "kmestimado", TipoMembro::Texto},
                         {"quantidadeCaixas", "quantidadecaixas", TipoMembro::Texto},
                         {"possuiOrdemEspecial", nullptr, TipoMembro::Falso},
                         {"divisaoEmpresarial", "divisaoempresarial", TipoMembro::Texto},
                         {"computarIndicador", nullptr, TipoMembro::Verdadeiro},
                         {"origemId", "origemid", TipoMembro::Texto},
                         {"destinoId", "destinoid", TipoMembro::Texto},
                         {"tabelaFreteId", "tabelafreteid", TipoMembro::Texto},
                         {"motoristaId", "motoristaid", TipoMembro::Texto},
                         {"embarcadorId", "id_embarcador_ravex", TipoMembro::Texto},
                         {"unidadeId", "unidadeid", TipoMembro::Texto},
                         {"cooperativaId", "cooperativaid", TipoMembro::Texto},
                         {"transportadoraId", "transportadoraid", TipoMembro::Texto},
                         {"veiculoId", "veiculoid", TipoMembro::Texto},
                         {"viagemPlanejadaId", "viagemplanejadaid", TipoMembro::Texto},
                         {"projetoId", "projetoid", TipoMembro::Texto}},
                        m_regional);
    // Names the table, the column for the new id, the key column and the key. The reading that
    // follows in envia depends on the id being there.
    guardaIdRavex(r, "kovra_ven.romaneio", "id_viagem_monitoramento", "sequencial_romaneio",
                  m_run.vSequencialRomaneio);
    r.mensagemSucesso = QStringLiteral("Viagem Faturada enviada com sucesso");
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído");
    r.chaveLog = QString(QLatin1String(""));
    r.identificadorPendente = QStringLiteral("Envio de Viagem Faturada Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - ");
    r.sufixoFalha = kVerifique;
    return concluida(m_run.requisita(r));
}

// Looks for a delivery of this trip at the order's client and, if it is free, gives it to the
// order. encontrada is set only in that case and is otherwise left untouched, so the caller must
// start it as false. The return value tells only whether the walk may go on.
bool ViagemRavex::localizarEntrega(const LinhaConsulta &entrega, bool &encontrada) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("localizarEntrega"));
    r.metodo = QStringLiteral("GET");
    // The second marker takes pontoreferenciaid, which is the client's Ravex id and not the
    // order's. Two orders of one client therefore make the same request and can get the same
    // delivery back.
    r.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), idViagem()},
                    {QStringLiteral(":id_integracao_ravex_pedido"),
                     textoValor(entrega.value(QStringLiteral("pontoreferenciaid")), m_regional)}};
    // Only the member is named here, with no row to write it to, unlike in the trip lookup: whose
    // delivery it is has to be settled first.
    r.membroId = QStringLiteral("id");
    r.mensagemSucesso = QStringLiteral("Entrega encontrada");
    r.identificadorSucesso = QStringLiteral("Localiza Entrega");
    r.chaveLog = textoValor(m_viagem->value(QStringLiteral("identificador")), m_regional);
    r.mensagemRecusa = QStringLiteral("Entrega não encontrada");
    r.corRecusa = Cor::Destaque;
    r.identificadorPendente = QStringLiteral("Localiza Entrega Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Localiza Entrega - ");
    const Desfecho d = m_run.requisita(r);
    // Not found gives true, so the caller registers the delivery; a failed request gives false and
    // ends the send.
    if (!d.ok())
        return !d.falhou();
    // Ravex finds a delivery by the client's reference point: the one found is this order's unless the order
    // keeps one already or another order of the manifest (of the same client) holds it, and then this order
    // gets its own.
    if (!semValor(entrega.value(QStringLiteral("id_entrega_monitoramento"))))
        return true;
    // The ids are compared as text, the form in which the reply gives them. The order's own row is
    // in the list too, but it has no id at this point.
    for (const LinhaConsulta &outra : m_entregas)
        if (outra.value(QStringLiteral("id_entrega_monitoramento")).toString() == d.id)
            return true;
    // Stored at once, so a send that stops later does not have to settle this delivery again, and
    // the invoice rows read after the walk carry the id.
    m_run.log().gravaSoValor({QStringLiteral("kovra_ven.pedido"),
                              QStringLiteral("sequencial_pedido"),
                              entrega.value(QStringLiteral("sequencial_pedido")),
                              QStringLiteral("id_entrega_monitoramento"),
                              d.id,
                              {},
                              true});
    // The rows in memory must show the delivery as taken. If orders 10 and 11 are of one client
    // and delivery 77 is given to order 10 here, the lookup for order 11 gets 77 again, sees it
    // held and leaves encontrada false, so order 11 is registered separately.
    for (LinhaConsulta &linha : m_entregas)
        if (linha.value(QStringLiteral("sequencial_pedido")) ==
            entrega.value(QStringLiteral("sequencial_pedido")))
            linha.insert(QStringLiteral("id_entrega_monitoramento"), d.id);
    encontrada = true;
    return true;
}

// Registers one delivery under the trip. The sequence is numbered over all orders of the manifest,
// sent or not, so a resumed send gives an order the same number: loading orders 1, 2 and 3 go as
// deliveries 3, 2 and 1.
bool ViagemRavex::enviarEntrega(const LinhaConsulta &entrega) {
    RequisicaoMonitoramento r =
        requisicaoRavex(QStringLiteral("enviarEntregas"), QStringLiteral("enviarEntrega"));
    r.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), idViagem()}};
    r.corpo =
        corpoJson(entrega,
                  {{"sequencia", "sequencia", TipoMembro::Texto},
                   {"quantidadeEstimadaNotasFiscais", "quantidadeestimadanotasfiscais", TipoMembro::Texto},
                   {"latitude", "latitude", TipoMembro::Texto},
                   {"longitude", "longitude", TipoMembro::Texto},
                   {"dataEstimadaInicioEntrega", nullptr, TipoMembro::Nulo},
                   {"dataEstimadaFimEntrega", nullptr, TipoMembro::Nulo},
                   {"pesoBruto", "peso_bruto", TipoMembro::PontoDecimal},
                   {"pesoLiquido", "peso_liquido", TipoMembro::PontoDecimal},
                   {"cubagem", nullptr, TipoMembro::Zero},
                   {"tipoCliente", "tipocliente", TipoMembro::Texto},
                   {"cidade", "cidade", TipoMembro::Texto},
                   {"bairro", "bairro", TipoMembro::Texto},
                   {"pontoReferenciaId", "pontoreferenciaid", TipoMembro::Texto},
                   {"agendamentoDataHora", nullptr, TipoMembro::Nulo}},
                  m_regional);
    // The id goes to the order's row, from where the invoice query takes it to address the
    // invoices of this order.
    guardaIdRavex(r, "kovra_ven.pedido", "id_entrega_monitoramento", "sequencial_pedido",
                  entrega.value(QStringLiteral("sequencial_pedido")));
    r.mensagemSucesso = QStringLiteral("Entrega enviada com sucesso");
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio de Entrega Concluído");
    r.chaveLog = textoValor(entrega.value(QStringLiteral("sequencial_pedido")), m_regional);
    r.identificadorPendente = QStringLiteral("Envio de Entrega Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio de Entrega - ");
    r.sufixoFalha = kVerifique;
    return concluida(m_run.requisita(r));
}

namespace {

// The invoice's place at Ravex: the trip, and the delivery of the invoice's own order (so an invoice of
// the second delivery is never filed under the first).
std::vector<std::pair<QString, QString>> marcadoresNota(const LinhaConsulta &nota,
                                                        const ConfiguracaoRegional &regional) {
    // Despite its name, the column numeropedido holds the order's delivery id: the invoice query
    // selects id_entrega_monitoramento under that alias. Changing the alias to a real order number
    // would address invoices and items to the wrong delivery.
    return {{QStringLiteral(":id_viagem_monitoramento"),
             textoValor(nota.value(QStringLiteral("id_viagem_monitoramento")), regional)},
            {QStringLiteral(":id_entrega_monitoramento"),
             textoValor(nota.value(QStringLiteral("numeropedido")), regional)}};
}

} // namespace

// Registers one invoice and then its items. It calls leDados on the way, so the row passed in must
// not be an element of m_notas.
bool ViagemRavex::enviarNotasFiscais(const LinhaConsulta &nota) {
    // The freight document comes from an outer join, so a null number means that there is none.
    // valorcte cannot serve as the test, because the query turns its null into 0.
    const bool comCte = !nota.value(QStringLiteral("numerocte")).isNull();
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarNotasFiscais"));
    r.marcadores = marcadoresNota(nota, m_regional);
    // The full list of members, in the order in which they are sent; the freight ones are taken
    // out below when they do not apply.
    const std::vector<MembroCorpo> inicio = {
        {"sequencia", "sequencia", TipoMembro::Texto},
        {"numero", "numero", TipoMembro::Texto},
        {"serie", "serie", TipoMembro::Texto},
        {"tipoOperacao", "tipoocorrencia", TipoMembro::Texto},
        {"estimativaInicio", nullptr, TipoMembro::Nulo},
        {"estimativaFim", nullptr, TipoMembro::Nulo},
        {"pesoBruto", "pesobruto", TipoMembro::PontoDecimal},
        {"pesoLiquido", "pesoliquido", TipoMembro::PontoDecimal},
        {"cubagem", nullptr, TipoMembro::Zero},
        {"valor", "valor", TipoMembro::PontoDecimal},
        {"quantidadeCaixas", "quantidadecaixas", TipoMembro::PontoDecimal},
        {"observacoes", nullptr, TipoMembro::Nulo},
        {"numeroOrdem", nullptr, TipoMembro::Nulo},
        {"ordemEspecial", nullptr, TipoMembro::Falso},
        {"numeroCte", "numerocte", TipoMembro::Texto},
        {"dataEmissaoCte", "dataemissaocte", TipoMembro::DataIso},
        {"valorCte", "valorcte", TipoMembro::PontoDecimal},
        {"remetenteId", "remetendeid", TipoMembro::Texto},
        {"quantidadeEstimadaItens", "quantidadeestimadaitens", TipoMembro::PontoDecimal},
        {"gerenteId", nullptr, TipoMembro::Zero},
        {"supervisorId", nullptr, TipoMembro::Zero},
        {"vendedorId", nullptr, TipoMembro::Zero},
        {"numeroPedido", "numeropedido", TipoMembro::Texto}};
    // The three freight members go only with an invoice that has a freight document.
    std::vector<MembroCorpo> membros;
    // The freight members are known by "Cte" in their names, with that exact case: numeroCte,
    // dataEmissaoCte and valorCte. Of the 23 members an invoice without a freight document sends
    // 20. A new member with "Cte" in its name would fall under the same rule.
    for (const MembroCorpo &m : inicio)
        if (comCte || QByteArray(m.nome).indexOf("Cte") < 0)
            membros.push_back(m);
    r.corpo = corpoJson(nota, membros, m_regional);
    // The stored id is what envia looks at to pass over this invoice when it goes through the list
    // again.
    guardaIdRavex(r, "kovra_nfe.nota_fiscal", "id_integracao_monitoramento", "id_nota_fiscal",
                  nota.value(QStringLiteral("id_nota_fiscal")));
    r.mensagemSucesso = QStringLiteral("Nota Fiscal enviada com sucesso");
    r.identificadorSucesso = QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído");
    r.chaveLog = textoValor(nota.value(QStringLiteral("id_nota_fiscal")), m_regional);
    r.identificadorPendente = QStringLiteral("Envio de Notas Fiscais Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - ");
    r.sufixoFalha = kVerifique;
    const Desfecho d = m_run.requisita(r);
    // Without an id for the invoice there is nothing to file the items under, so they are not
    // tried.
    if (!concluida(d))
        return false;

    // Brings the new id into m_notas, where the loop of envia looks for it on its next pass.
    leDados();
    // The items go under the id the invoice has just been given.
    LinhaConsulta enviada = nota;
    // The row passed in was read before the registration and has no id, so the copy takes it from
    // the reply. The trip and delivery ids it already had are still valid.
    enviada.insert(QStringLiteral("id_monitoramento_nota"), d.id);
    m_run.exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"), Cor::Preto);
    // False when an item was not taken, although the invoice itself is registered. The next send
    // then finds the invoice with its id and goes on with the missing items.
    return enviaItensPendentes(enviada);
}

// Registers one item under its invoice. Both rows are needed: the invoice's for the address of the
// request, the item's for the body and for the key under which the id is stored.
bool ViagemRavex::enviarItensNotasFiscais(const LinhaConsulta &nota, const LinhaConsulta &item) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarItensNotasFiscais"));
    r.marcadores = marcadoresNota(nota, m_regional);
    // An item is placed by three ids: the trip and the delivery, as for its invoice, and then the
    // invoice itself.
    r.marcadores.emplace_back(QStringLiteral(":id_integracao_monitoramento_nota"),
                              textoValor(nota.value(QStringLiteral("id_monitoramento_nota")), m_regional));
    // The quantity sent is the item's number of volumes, while the weight comes from its quantity:
    // 12.5 in KG weighs 12.5, and 10 units of a product with a gross weight of 0.4 weigh 4.
    // Sequence and priority are numbered over all items of the invoice, so a pending third item
    // still goes as 3 when the send is resumed.
    r.corpo = corpoJson(item,
                        {{"sequencia", "sequencia", TipoMembro::Texto},
                         {"referenciaItem", "referenciaitem", TipoMembro::Texto},
                         {"descricaoItem", "descricaoitem", TipoMembro::Texto},
                         {"unidade", "unidade", TipoMembro::Texto},
                         {"valorUnitario", "valorunitario", TipoMembro::PontoDecimal},
                         {"quantidade", "quantidade", TipoMembro::PontoDecimal},
                         {"pesoBruto", "pesobruto", TipoMembro::PontoDecimal},
                         {"pesoLiquido", "pesoliquido", TipoMembro::PontoDecimal},
                         {"prioridade", "prioridade", TipoMembro::Texto},
                         {"validoAte", nullptr, TipoMembro::Nulo},
                         {"dataFabricacao", nullptr, TipoMembro::Nulo},
                         {"produtoId", "produtoid", TipoMembro::Texto}},
                        m_regional);
    // Stored item by item, so a stop in the middle of an invoice loses none of the items already
    // taken.
    guardaIdRavex(r, "kovra_nfe.item_nota", "id_integracao_monitoramento", "id_item_nota",
                  item.value(QStringLiteral("id_item_nota")));
    r.mensagemSucesso = QStringLiteral("Itens da Nota Fiscal enviado com sucesso...");
    r.identificadorSucesso = QStringLiteral("Envio Itens da Nota Fiscal Concluído");
    r.chaveLog = textoValor(item.value(QStringLiteral("id_item_nota")), m_regional);
    r.identificadorPendente = QStringLiteral("Envio de Itens da Nota Fiscal Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - ");
    r.sufixoFalha = kVerifique;
    return concluida(m_run.requisita(r));
}

// Common ending of the four registrations. Only an accepted request gives true; a refusal is
// recorded here first, while a failed request just gives false.
bool ViagemRavex::concluida(const Desfecho &d) {
    // A registration Ravex declined shows its reply in red; the trip cannot go on without it.
    if (d.recusada())
        m_run.registraFalha(d.falha, d.texto);
    return d.ok();
}

// ----------------------------------------------------------------------------------------------- Cancela

bool ViagemRavex::cancela() {
    leDados();
    // The trip id as the manifest keeps it: a manifest cancelled in the ERP after it was sent has no trip
    // row any more, and is just the one whose trip must be cancelled at Ravex.
    Consulta id(m_run.banco(),
                QStringLiteral("SELECT COALESCE(id_viagem_monitoramento, 0) "
                               "FROM kovra_ven.romaneio WHERE sequencial_romaneio = :romaneio"));
    // Selected by the manifest number alone, with no filter on company or status, so the row is
    // found for a cancelled manifest too.
    id.param(QStringLiteral("romaneio"), m_run.vSequencialRomaneio);
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("cancelarViagemFaturada"));
    r.mensagemInicio = QStringLiteral("Cancelando Viagem Faturada");
    r.metodo = QStringLiteral("PUT");
    // Taken from this query and not from idViagem, which is empty when the manifest has no trip
    // row.
    r.marcadores = {{QStringLiteral(":id_viagem_monitoramento"), textoValor(id.primeiroValor(), m_regional)}};
    r.corpo = R"({"motivoId":20020})";
    // The trip is gone at Ravex: every id of it is forgotten together, so a new "Envia" registers the
    // trip, its deliveries, invoices and items again.
    r.efeito = [this](const QString &) {
        // Opened before the first update, so that the manifest, orders, invoices and items change
        // as one unit.
        GuardaTransacao guarda(m_run.banco(), QStringLiteral("cancela_viagem_ravex"));
        const BancoDados &banco = m_run.banco();
        executaSql(banco,
                   QStringLiteral("UPDATE kovra_ven.romaneio SET id_viagem_monitoramento = NULL "
                                  "WHERE sequencial_romaneio = :chave"),
                   {{QStringLiteral("chave"), m_run.vSequencialRomaneio}});
        // Read again so that the updates below work on the current rows. They need only the keys
        // of the orders and invoices, which do not depend on the trip id just cleared.
        leDados();
        for (const LinhaConsulta &entrega : m_entregas)
            executaSql(banco,
                       QStringLiteral("UPDATE kovra_ven.pedido SET id_entrega_monitoramento = NULL "
                                      "WHERE sequencial_pedido = :chave"),
                       {{QStringLiteral("chave"), entrega.value(QStringLiteral("sequencial_pedido"))}});
        for (const LinhaConsulta &nota : m_notas) {
            // This id is the invoice's key. It hides the query of the same name outside, which the
            // lambda does not capture.
            const QVariant id = nota.value(QStringLiteral("id_nota_fiscal"));
            executaSql(banco,
                       QStringLiteral("UPDATE kovra_nfe.nota_fiscal SET id_integracao_monitoramento = NULL "
                                      "WHERE id_nota_fiscal = :chave"),
                       {{QStringLiteral("chave"), id}});
            // Items are reached through their invoice, as leDados does not keep them. The list is
            // complete before the first update runs, so clearing ids does not disturb the walk.
            for (const LinhaConsulta &item : itens(id))
                executaSql(banco,
                           QStringLiteral("UPDATE kovra_nfe.item_nota SET id_integracao_monitoramento = NULL "
                                          "WHERE id_item_nota = :chave"),
                           {{QStringLiteral("chave"), item.value(QStringLiteral("id_item_nota"))}});
        }
        // Has to stay the last step: an exception in any update above leaves the block before the
        // transaction is confirmed.
        guarda.confirma();
    };
    r.mensagemSucesso = QStringLiteral("Viagem Faturada cancelada com sucesso");
    r.identificadorSucesso = QStringLiteral("Cancelamento Viagem Faturada Concluído");
    r.chaveLog = QString(QLatin1String(""));
    r.identificadorPendente = QStringLiteral("Cancelamento Viagem Faturada Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - ");
    r.sufixoFalha = kVerifique;
    const Desfecho d = m_run.requisita(r);
    // Declined: the trip and its ids stay as they are.
    if (d.recusada())
        m_run.exibirLog(d.texto, Cor::Vermelho);
    // True only when Ravex accepted the cancellation; a refusal and a failed request both give
    // false.
    return d.ok();
}
