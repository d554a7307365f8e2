/*
 * Exercises the sending and cancelling of manifest 703 as an invoiced trip of company 4, by
 * running the real command through executa against a simulated Ravex service and a test database.
 * Each run is judged from three sides: the requests the service received, the ids stored in the
 * ERP tables, and the coloured lines and log rows shown to the user. Registration is a chain,
 * because the id returned for the trip goes into the path of its deliveries, a delivery's id into
 * that of its invoices, and an invoice's id into that of its items. The tests with two runs depend
 * on the service keeping what it registered in the first, so they clear only the recorded requests
 * and messages in between.
 */
#include "../ViagemTeste.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

// Root of the trip paths. Ids are appended level by level, as in /1/entrega/3/nota-fiscal/4/item
// for an item of invoice 4, delivery 3, trip 1.
const QString kViagem = u"/ravex/api/viagem-faturada"_s;

// Fixture shared by the tests of manifest 703. The parameterised fixtures further down derive from
// it, so they start from the same rows and read the result through the same ids() string.
class ViagemRavex : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        // Loaded on top of what the base set-up leaves. The order, invoice and item numbers in the
        // expectations (2006, 2009, 11, 12, 111 and so on) refer to these rows, so changing the
        // SQL file means changing the expected strings too.
        carregaFixture(t, u"sql/base_viagem_faturada.sql"_s);
    }

    // The ids the ERP keeps of the trip: manifest, deliveries 2009 and 2006, invoices 11 and 12, items
    // 111, 112 and 121 ("-" for none).
    QString ids() const {
        // Builds four groups parted by spaces, with commas inside a group: "1 2,3 4,- 5,6,-" reads
        // as trip 1, deliveries 2 and 3, invoice 11 with id 4 and invoice 12 with none, then the
        // three items. Orders are sorted descending, so 2009 comes before 2006. The invoice and
        // item subqueries do not filter by manifest, so an invoice added to the fixture data would
        // appear in each expected string. A group with no rows at all is NULL, which concat_ws
        // drops instead of showing "-".
        return t
            .valor(u"SELECT concat_ws(' ', "
                   "(SELECT COALESCE(id_viagem_monitoramento::text, '-') FROM kovra_ven.romaneio "
                   " WHERE sequencial_romaneio = 703), "
                   "(SELECT string_agg(COALESCE(id_entrega_monitoramento::text, '-'), ',' ORDER BY "
                   " sequencial_pedido DESC) FROM kovra_ven.pedido WHERE sequencial_romaneio = 703), "
                   "(SELECT string_agg(COALESCE(id_integracao_monitoramento::text, '-'), ',' ORDER BY "
                   " id_nota_fiscal) FROM kovra_nfe.nota_fiscal), "
                   "(SELECT string_agg(COALESCE(id_integracao_monitoramento::text, '-'), ',' ORDER BY "
                   " id_item_nota) FROM kovra_nfe.item_nota))"_s)
            .toString();
    }
};

// A complete first send, checked in turn by its calls, stored ids, screen lines and log rows. The
// order of the calls matters as much as their content: both deliveries are registered before the
// first invoice, and the items of an invoice before the next invoice.
TEST_F(ViagemRavex, PrimeiroEnviaRegistraViagemEntregasNotasEItens) {
    ASSERT_TRUE(executa(4, 703, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    // Trip 1; deliveries 2 (order 2009, loaded last, delivered first) and 3; invoice 11 under delivery 3
    // (its own order's), its items 5 and 6; invoice 12 under delivery 2, its item 8.
    EXPECT_EQ(chamadas(), QStringList({u"GET "_s + kViagem + u"/identificador/703"_s, u"POST "_s + kViagem,
                                       u"GET "_s + kViagem + u"/1/entrega/ponto-referencia/8102"_s,
                                       u"POST "_s + kViagem + u"/1/entrega"_s,
                                       u"GET "_s + kViagem + u"/1/entrega/ponto-referencia/8101"_s,
                                       u"POST "_s + kViagem + u"/1/entrega"_s,
                                       u"POST "_s + kViagem + u"/1/entrega/3/nota-fiscal"_s,
                                       u"POST "_s + kViagem + u"/1/entrega/3/nota-fiscal/4/item"_s,
                                       u"POST "_s + kViagem + u"/1/entrega/3/nota-fiscal/4/item"_s,
                                       u"POST "_s + kViagem + u"/1/entrega/2/nota-fiscal"_s,
                                       u"POST "_s + kViagem + u"/1/entrega/2/nota-fiscal/7/item"_s}));
    // The service numbers whatever it registers from one running sequence, so the ids also prove
    // the order: 1 trip, 2 and 3 deliveries, 4 invoice, 5 and 6 its items, 7 the second invoice, 8
    // its item.
    EXPECT_EQ(ids(), u"1 2,3 4,7 5,6,8"_s);

    // The last green line closes the walk over the invoices. Later tests take its absence as the
    // sign that the walk stopped early.
    EXPECT_EQ(
        linhas(Cor::Verde),
        QStringList({u"Viagem Faturada enviada com sucesso"_s, u"Entrega enviada com sucesso"_s,
                     u"Entrega enviada com sucesso"_s, u"Nota Fiscal enviada com sucesso"_s,
                     u"Itens da Nota Fiscal enviado com sucesso..."_s,
                     u"Itens da Nota Fiscal enviado com sucesso..."_s, u"Nota Fiscal enviada com sucesso"_s,
                     u"Itens da Nota Fiscal enviado com sucesso..."_s, u"Notas Fiscal Concluída"_s}));
    // Nothing was found before it was sent; the invoices' walk passes again over the one just sent.
    EXPECT_EQ(linhas(Cor::Destaque),
              QStringList({u"Viagem Faturada não encontrada"_s, u"Entrega não encontrada"_s,
                           u"Entrega não encontrada"_s,
                           u"Nota Fiscal Documento: 1502 Série: 1 já está integrado com Ravex"_s,
                           u"Item Nota Fiscal: 121 já está integrado com Ravex"_s}));

    // One log row per registration, keyed by what it registered.
    QStringList registro;
    for (const LinhaLog &l : log())
        registro << l.recurso + u'|' + l.identificador + u'|' + l.chave + u'|' + l.situacao;
    // The key differs by kind of row: the manifest number for the token, the order number for a
    // delivery, the invoice or item id for the rest, and empty for the trip itself. The token row
    // comes first although the list of calls above holds no authentication request.
    EXPECT_EQ(
        registro,
        QStringList(
            {u"Authenticate|Atualização Token INCLUSÃO|703|Integração Concluida"_s,
             u"enviarViagemFaturada|Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO||Integração Concluida"_s,
             u"enviarEntregas|Confirmação de Envio de Entrega Concluído INCLUSÃO|2009|Integração Concluida"_s,
             u"enviarEntregas|Confirmação de Envio de Entrega Concluído INCLUSÃO|2006|Integração Concluida"_s,
             u"enviarNotasFiscais|Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO|11|Integração Concluida"_s,
             u"enviarItensNotasFiscais|Envio Itens da Nota Fiscal Concluído INCLUSÃO|111|Integração Concluida"_s,
             u"enviarItensNotasFiscais|Envio Itens da Nota Fiscal Concluído INCLUSÃO|112|Integração Concluida"_s,
             u"enviarNotasFiscais|Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO|12|Integração Concluida"_s,
             u"enviarItensNotasFiscais|Envio Itens da Nota Fiscal Concluído INCLUSÃO|121|Integração Concluida"_s}));
}

TEST_F(ViagemRavex, CorpoDeCadaRequisicaoMembroAMembro) {
    // Has to succeed before going on: the table below picks requests by position, at(0) and at(1),
    // and those exist only if the walk reached both deliveries and both items of the first
    // invoice.
    ASSERT_TRUE(executa(4, 703, Acao::Envia));

    // The trip starts now by the server's clock and ends a day later: checked apart, then set aside.
    Json viagem = Json::parse(corpo(u"POST"_s, kViagem).toStdString());
    // Accepts only UTC times with the milliseconds written as 000, the form the service is sent.
    const QRegularExpression iso(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.000Z$"_s);
    for (const char *membro : {"estimativaInicio", "estimativaFim"}) {
        // A member left out of the body reads as null here, so this stops the test with a plain
        // failure before the conversion to string is tried.
        ASSERT_TRUE(viagem[membro].is_string());
        EXPECT_TRUE(iso.match(QString::fromStdString(viagem[membro].get<std::string>())).hasMatch())
            << viagem[membro];
    }
    const QDateTime inicio =
        QDateTime::fromString(QString::fromStdString(viagem["estimativaInicio"]), Qt::ISODateWithMs);
    // Both texts end in Z and parse as UTC, so adding a day means exactly 24 hours, whatever
    // daylight saving the machine's zone has.
    EXPECT_EQ(QDateTime::fromString(QString::fromStdString(viagem["estimativaFim"]), Qt::ISODateWithMs),
              inicio.addDays(1));
    // The two clock values are replaced in the parsed copy, and it is this copy that the first
    // case dumps and compares. The rest of the trip can then be held against fixed values.
    viagem["estimativaInicio"] = viagem["estimativaFim"] = "ISO";

    // Holds a JSON null, whatever its name suggests. It marks members that are sent with the value
    // null, as opposed to members that are left out, such as the three CT-e members in the body of
    // invoice 1502.
    const Json naoNulo = nullptr;
    struct Caso {
        const char *nome;
        QByteArray corpo;
        Json esperado;
    };
    // The figures of the levels agree with each other. The trip's gross weight 31.8 is 25.2 + 6.6
    // from its two deliveries, its net weight 30 is 24 + 6, its value 93.5 is 72 + 21.5 and its 5
    // boxes are 4 + 1 from the two invoices. Invoice 1501 weighs 12 + 13.2 = 25.2 by its items,
    // and its "quantidadeEstimadaItens" of 4 equals their quantities 3 + 1, not the number of
    // items. The JSON type counts as well: most amounts travel as strings, while "cubagem" and the
    // seller ids are numbers, and "kmEstimado" has a decimal comma.
    const Caso casos[] = {
        {"viagem", QByteArray::fromStdString(viagem.dump()),
         Json{{"identificador", "703"},
              {"estimativaInicio", "ISO"},
              {"estimativaFim", "ISO"},
              {"temperaturaMinima", "0"},
              {"temperaturaMaxima", "0"},
              {"produto", ""},
              {"observacoes", ""},
              {"tipo", "DIS"},
              {"pesoBrutoTotal", "31.8"},
              {"pesoLiquidoTotal", "30"},
              {"valor", "93.5"},
              {"numeroOrdemCarregamento", ""},
              {"kmEstimado", "152,5"},
              {"quantidadeCaixas", "5"},
              {"possuiOrdemEspecial", false},
              {"divisaoEmpresarial", "0"},
              {"computarIndicador", true},
              {"origemId", "0"},
              {"destinoId", "0"},
              {"tabelaFreteId", "0"},
              {"motoristaId", "0"},
              {"embarcadorId", "9001"},
              {"unidadeId", "4101"},
              {"cooperativaId", "5501"},
              {"transportadoraId", "5501"},
              {"veiculoId", "6601"},
              {"viagemPlanejadaId", "0"},
              {"projetoId", "0"}}},
        {"entrega 1: pedido 2009, endereço do cliente",
         servico.requisicoes(kViagem + u"/1/entrega"_s).at(0).corpo,
         Json{{"sequencia", "1"},
              {"quantidadeEstimadaNotasFiscais", "1"},
              {"latitude", "-22.894300"},
              {"longitude", "-47.052100"},
              {"dataEstimadaInicioEntrega", naoNulo},
              {"dataEstimadaFimEntrega", naoNulo},
              {"pesoBruto", "6.6"},
              {"pesoLiquido", "6"},
              {"cubagem", 0},
              {"tipoCliente", ""},
              {"cidade", "Campinas/SP"},
              {"bairro", "Cambuí"},
              {"pontoReferenciaId", "8102"},
              {"agendamentoDataHora", naoNulo}}},
        {"entrega 2: pedido 2006, local de entrega",
         servico.requisicoes(kViagem + u"/1/entrega"_s).at(1).corpo,
         Json{{"sequencia", "2"},
              {"quantidadeEstimadaNotasFiscais", "1"},
              {"latitude", "-22.897500"},
              {"longitude", "-43.180700"},
              {"dataEstimadaInicioEntrega", naoNulo},
              {"dataEstimadaFimEntrega", naoNulo},
              {"pesoBruto", "25.2"},
              {"pesoLiquido", "24"},
              {"cubagem", 0},
              {"tipoCliente", "Supermercado"},
              {"cidade", "Rio de Janeiro/RJ"},
              {"bairro", "Saúde"},
              {"pontoReferenciaId", "8101"},
              {"agendamentoDataHora", naoNulo}}},
        {"nota 1501 com CT-e", corpo(u"POST"_s, kViagem + u"/1/entrega/3/nota-fiscal"_s),
         Json{{"sequencia", "1"},
              {"numero", "1501"},
              {"serie", "1"},
              {"tipoOperacao", "E"},
              {"estimativaInicio", naoNulo},
              {"estimativaFim", naoNulo},
              {"pesoBruto", "25.2"},
              {"pesoLiquido", "24"},
              {"cubagem", 0},
              {"valor", "72"},
              {"quantidadeCaixas", "4"},
              {"observacoes", naoNulo},
              {"numeroOrdem", naoNulo},
              {"ordemEspecial", false},
              {"numeroCte", "3301"},
              {"dataEmissaoCte", "2024-05-02T08:15:00.000Z"},
              {"valorCte", "480.75"},
              {"remetenteId", "9001"},
              {"quantidadeEstimadaItens", "4"},
              {"gerenteId", 0},
              {"supervisorId", 0},
              {"vendedorId", 0},
              {"numeroPedido", "3"}}},
        {"nota 1502 sem CT-e (o seu foi cancelado)",
         corpo(u"POST"_s, kViagem + u"/1/entrega/2/nota-fiscal"_s),
         Json{{"sequencia", "1"},
              {"numero", "1502"},
              {"serie", "1"},
              {"tipoOperacao", "E"},
              {"estimativaInicio", naoNulo},
              {"estimativaFim", naoNulo},
              {"pesoBruto", "6.6"},
              {"pesoLiquido", "6"},
              {"cubagem", 0},
              {"valor", "21.5"},
              {"quantidadeCaixas", "1"},
              {"observacoes", naoNulo},
              {"numeroOrdem", naoNulo},
              {"ordemEspecial", false},
              {"remetenteId", "9001"},
              {"quantidadeEstimadaItens", "1"},
              {"gerenteId", 0},
              {"supervisorId", 0},
              {"vendedorId", 0},
              {"numeroPedido", "2"}}},
        {"item 111, vendido por peso",
         servico.requisicoes(kViagem + u"/1/entrega/3/nota-fiscal/4/item"_s).at(0).corpo,
         Json{{"sequencia", "1"},
              {"referenciaItem", "501"},
              {"descricaoItem", "Queijo Mussarela"},
              {"unidade", "KG"},
              {"valorUnitario", "2.5"},
              {"quantidade", "3"},
              {"pesoBruto", "12"},
              {"pesoLiquido", "12"},
              {"prioridade", "1"},
              {"validoAte", naoNulo},
              {"dataFabricacao", naoNulo},
              {"produtoId", "7001"}}},
        {"item 112, por unidade: quantidade vezes o peso bruto",
         servico.requisicoes(kViagem + u"/1/entrega/3/nota-fiscal/4/item"_s).at(1).corpo,
         Json{{"sequencia", "2"},
              {"referenciaItem", "502"},
              {"descricaoItem", "Iogurte Natural"},
              {"unidade", "UN"},
              {"valorUnitario", "1.75"},
              {"quantidade", "1"},
              {"pesoBruto", "13.2"},
              {"pesoLiquido", "13.2"},
              {"prioridade", "2"},
              {"validoAte", naoNulo},
              {"dataFabricacao", naoNulo},
              {"produtoId", "7002"}}},
    };
    // All the bodies go through the same helper, so the trace is what tells which of them a
    // failure belongs to.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        confereCorpo(c.corpo, c.esperado);
    }
}

// Progress is kept registration by registration, not as one transaction for the trip: a failure
// halfway leaves the earlier ids stored, and the next run continues from them.
TEST_F(ViagemRavex, EnviaRepetidoDepoisDeFalhaEnviaSoOQueFalta) {
    // The second invoice fails: what went before it keeps its ids.
    servico.falha(u"POST"_s, kViagem + u"/1/entrega/2/nota-fiscal"_s, 500, QByteArray(), 0, 1);
    EXPECT_FALSE(executa(4, 703, Acao::Envia));
    // value(0) gives an empty string when there is no red line, so a missing message shows up as a
    // failed comparison instead of an access out of range. The text quotes the service's answer in
    // full.
    EXPECT_EQ(
        linhas(Cor::Vermelho).value(0),
        uR"(Atenção! Falha no Envio de Notas Fiscais - {"success":false,"message":"Falha simulada"}, verique no console de integração)"_s);
    EXPECT_EQ(ultimoRecurso, u"enviarNotasFiscais"_s);
    // Invoice 11 and its items 111 and 112 had been registered when invoice 12 failed, so only the
    // last place of the invoices and of the items is empty.
    EXPECT_EQ(ids(), u"1 2,3 4,- 5,6,-"_s);

    // Drops the recorded requests but not the trip the service has registered. With the messages
    // cleared too, the checks below see the second run alone.
    servico.limpa();
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(4, 703, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    // Found, passed over, and only the missing invoice and its item sent.
    QStringList envios;
    // The look-ups are repeated in each run, so only the other methods show what was registered
    // anew.
    for (const QString &c : chamadas())
        if (!c.startsWith(u"GET "_s))
            envios << c;
    // The new invoice gets id 7 because the failed attempt used up no number: the first run ended
    // at 6. Its item then gets 8, and the ids end up the same as after an undisturbed send.
    EXPECT_EQ(envios, QStringList({u"POST "_s + kViagem + u"/1/entrega/2/nota-fiscal"_s,
                                   u"POST "_s + kViagem + u"/1/entrega/2/nota-fiscal/7/item"_s}));
    EXPECT_EQ(ids(), u"1 2,3 4,7 5,6,8"_s);
    // The last two lines concern the invoice and item sent in this very run, since the walk passes
    // over them once more after sending them, as it does in a first send.
    EXPECT_EQ(linhas(Cor::Destaque),
              QStringList({u"Viagem já está integrado com Ravex"_s,
                           u"Entrega do pedido: 2009 já está integrado com Ravex"_s,
                           u"Entrega do pedido: 2006 já está integrado com Ravex"_s,
                           u"Nota Fiscal Documento: 1501 Série: 1 já está integrado com Ravex"_s,
                           u"Item Nota Fiscal: 111 já está integrado com Ravex"_s,
                           u"Item Nota Fiscal: 112 já está integrado com Ravex"_s,
                           u"Nota Fiscal Documento: 1502 Série: 1 já está integrado com Ravex"_s,
                           u"Item Nota Fiscal: 121 já está integrado com Ravex"_s}));
    // The trip and both deliveries are still looked up in the service even though their ids are
    // already stored, hence one green line for the trip and two for the deliveries.
    EXPECT_TRUE(linhas(Cor::Verde).contains(u"Viagem Faturada encontrada"_s));
    EXPECT_EQ(linhas(Cor::Verde).count(u"Entrega encontrada"_s), 2);
}

// Ids the ERP lost after Ravex registered the trip and its deliveries (a program killed before it kept
// them): the look-ups find them, keep them, and nothing is registered a second time.
TEST_F(ViagemRavex, IdsPerdidosSaoAchadosPelasBuscasENaoRegistradosDeNovo) {
    ASSERT_TRUE(executa(4, 703, Acao::Envia));
    // Compared with the state before the loss rather than with a literal, so the check is that the
    // look-ups bring back the very same ids.
    const QString antes = ids();
    // Only the trip and delivery ids are wiped. These are the two levels with a look-up, by
    // manifest number and by reference point. The calls of a first send show none for invoices and
    // items, which are recognised by their stored ids.
    t.executa(
        u"UPDATE kovra_ven.romaneio SET id_viagem_monitoramento = NULL WHERE sequencial_romaneio = 703;"
        "UPDATE kovra_ven.pedido SET id_entrega_monitoramento = NULL WHERE sequencial_romaneio = 703"_s);
    servico.limpa();
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(4, 703, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_EQ(ids(), antes);
    // A single call other than GET would mean something was registered twice.
    for (const QString &c : chamadas())
        EXPECT_TRUE(c.startsWith(u"GET "_s)) << c.toStdString();
    // Only the first three lines are compared; those about the invoices and items come after them.
    EXPECT_EQ(linhas(Cor::Destaque).mid(0, 3),
              QStringList({u"Viagem já está integrado com Ravex"_s,
                           u"Entrega do pedido: 2009 já está integrado com Ravex"_s,
                           u"Entrega do pedido: 2006 já está integrado com Ravex"_s}));
}

// The invoices' walk stops at the first item Ravex does not take (declined, or answered with no JSON): the
// trip is not told complete, and the next "Envia" sends what is missing.
class ItemNaoAceito : public ViagemRavex, public ::testing::WithParamInterface<const char *> {};

// The parameter is the body of the service's answer to the first item. The status stays 200, so
// the refusal can be recognised only from the body.
TEST_P(ItemNaoAceito, ParaACaminhadaDasNotas) {
    // The first item of the first invoice: trip 1, deliveries 2 and 3, invoice 4 under delivery 3.
    const QString item = kViagem + u"/1/entrega/3/nota-fiscal/4/item"_s;
    servico.falha(u"POST"_s, item, 200, GetParam(), 0, 1);
    EXPECT_FALSE(executa(4, 703, Acao::Envia));
    EXPECT_FALSE(linhas(Cor::Verde).contains(u"Notas Fiscal Concluída"_s));
    // One request means the second item of the same invoice was not tried either. The next check
    // shows the same for the second invoice.
    EXPECT_EQ(servico.requisicoes(item).size(), 1u);
    EXPECT_TRUE(servico.requisicoes(kViagem + u"/1/entrega/2/nota-fiscal"_s).empty());
    // Invoice 11 keeps its id 4 although none of its items went through, which is why the retry
    // must look at the items of an invoice that is already registered.
    EXPECT_EQ(ids(), u"1 2,3 4,- -,-,-"_s);

    servico.limpa();
    ASSERT_TRUE(executa(4, 703, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    // The invoice is not sent again; the retry goes straight to its missing items and then on to
    // the second invoice.
    EXPECT_EQ(servico.requisicoes(kViagem + u"/1/entrega/3/nota-fiscal"_s).size(), 0u);
    EXPECT_TRUE(linhas(Cor::Verde).contains(u"Notas Fiscal Concluída"_s));
}

INSTANTIATE_TEST_SUITE_P(Respostas, ItemNaoAceito,
                         ::testing::Values(R"({"success":false,"message":"Produto inativo."})",
                                           "<html>erro</html>"));

// A refusal with status 200 is shown as the bare answer of the service, without the "Atenção!
// Falha..." sentence that surrounds a status 500. Nothing follows the refused POST, since the
// deliveries' path needs the trip id that was not given.
TEST_F(ViagemRavex, ViagemRecusadaTerminaOComandoEmVermelho) {
    const QByteArray recusa = R"({"success":false,"message":"Unidade 4101 inativa."})";
    servico.falha(u"POST"_s, kViagem, 200, recusa);
    EXPECT_FALSE(executa(4, 703, Acao::Envia));
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{QString::fromUtf8(recusa)});
    EXPECT_EQ(ultimoRecurso, u"enviarViagemFaturada"_s);
    EXPECT_EQ(chamadas(), QStringList({u"GET "_s + kViagem + u"/identificador/703"_s, u"POST "_s + kViagem}));
    EXPECT_EQ(ids(), u"- -,- -,- -,-,-"_s);
}

// Covers both outcomes of a cancellation. The ids in the ERP are cleared only once the service has
// accepted it; after a refusal all of them must remain, or the ERP would lose its link to a trip
// that still stands.
TEST_F(ViagemRavex, CancelaLimpaTodosOsIdsOuMantemQuandoRecusado) {
    // Refused: a trip Ravex does not know.
    t.executa(u"UPDATE kovra_ven.romaneio SET id_viagem_monitoramento = 99 WHERE sequencial_romaneio = 703;"
              "UPDATE kovra_ven.pedido SET id_entrega_monitoramento = sequencial_pedido WHERE "
              "sequencial_romaneio = 703;"
              "UPDATE kovra_nfe.nota_fiscal SET id_integracao_monitoramento = id_nota_fiscal;"
              "UPDATE kovra_nfe.item_nota SET id_integracao_monitoramento = id_item_nota"_s);
    EXPECT_FALSE(executa(4, 703, Acao::Cancela));
    EXPECT_EQ(linhas(Cor::Vermelho),
              QStringList{uR"({"success":false,"message":"Viagem não encontrada."})"_s});
    // The planted ids differ from row to row (99 for the trip, and each other row's own number),
    // so clearing or changing any one of them would show here.
    EXPECT_EQ(ids(), u"99 2009,2006 11,12 111,112,121"_s);
    confereCorpo(servico.requisicoes(kViagem + u"/99/cancelar"_s).at(0).corpo, Json{{"motivoId", 20020}});
    EXPECT_EQ(servico.requisicoes(kViagem + u"/99/cancelar"_s).at(0).metodo, u"PUT"_s);

    // Accepted: the trip sent a moment ago.
    t.executa(u"UPDATE kovra_ven.romaneio SET id_viagem_monitoramento = NULL;"
              "UPDATE kovra_ven.pedido SET id_entrega_monitoramento = NULL;"
              "UPDATE kovra_nfe.nota_fiscal SET id_integracao_monitoramento = NULL;"
              "UPDATE kovra_nfe.item_nota SET id_integracao_monitoramento = NULL"_s);
    // The planted ids were set to NULL just above so that this is a full first send. Had they
    // stayed, the invoices and items would pass as already registered and not be sent.
    ASSERT_TRUE(executa(4, 703, Acao::Envia));
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(4, 703, Acao::Cancela)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    // Cancelling the trip empties the ids of all four levels, not only the trip's, so that a later
    // send would register the whole chain again.
    EXPECT_EQ(ids(), u"- -,- -,- -,-,-"_s);
    EXPECT_EQ(linhas(Cor::Verde), QStringList{u"Viagem Faturada cancelada com sucesso"_s});
    EXPECT_EQ(log().back().identificador, u"Cancelamento Viagem Faturada Concluído INCLUSÃO"_s);
    // Looks at the service's own data, to make sure the cancellation arrived there and was not
    // merely recorded in the ERP. It is a plain text search, so it relies on the data being
    // written without a space after the colon.
    EXPECT_TRUE(QByteArray(servico.dados()).contains(R"("cancelada":true)"));
}

// A manifest that is no invoiced trip is refused before anything is sent: a trip of blanks would match
// nothing in the ERP.
class RomaneioSemViagemFaturada : public ViagemRavex, public ::testing::WithParamInterface<const char *> {};

// The parameter is an SQL statement that turns the otherwise valid manifest into one that must not
// be sent.
TEST_P(RomaneioSemViagemFaturada, NaoEEnviado) {
    t.executa(QString::fromUtf8(GetParam()));
    EXPECT_FALSE(executa(4, 703, Acao::Envia));
    EXPECT_EQ(linhas(Cor::Vermelho).value(0),
              u"Atenção, o romaneio 703 não é uma viagem faturada (romaneio de transbordo, cancelado ou com "
              "nota de devolução) e não foi enviado ao Ravex."_s);
    // Not even the look-up by manifest number goes out, so the decision is made from the ERP's
    // data alone.
    EXPECT_TRUE(chamadas().isEmpty());
    EXPECT_EQ(ultimoRecurso, u"enviarViagemFaturada"_s);
    // The refusal still leaves a failure row, filed under the trip's resource although no request
    // was made to it.
    const LinhaLog falha = log().back();
    EXPECT_EQ(
        falha.recurso + u'|' + falha.identificador + u'|' + falha.situacao,
        u"enviarViagemFaturada|Envio de Viagem Faturada Pendente INCLUSÃO|Integração Pendente (Falha)"_s);
    EXPECT_EQ(ids(), u"- -,- -,- -,-,-"_s);
}

// Each statement changes one thing and leaves the rest of the fixture as it was, so each of the
// three conditions is shown to be enough for a refusal by itself.
INSTANTIATE_TEST_SUITE_P(
    TransbordoCanceladoDevolucao, RomaneioSemViagemFaturada,
    ::testing::Values(
        "UPDATE kovra_ven.romaneio SET transbordo_carga = 1 WHERE sequencial_romaneio = 703",
        "UPDATE kovra_ven.romaneio SET situacao = 'C' WHERE sequencial_romaneio = 703",
        "INSERT INTO kovra_mat.nota_devolucao (sequencial_nota_devolucao, sequencial_nota_saida, "
        "numero_nota, data_emissao) VALUES (1, 2, 88, '2024-05-03')"));

} // namespace
