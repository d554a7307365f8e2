/*
 * Follows orders from the ERP to Ravex and back as planned routes. An order is sent after
 * everything it refers to has an id: client group, state, city, reference point and products, with
 * its items last. The ids are stored in the ERP tables as they arrive, so a later run skips what
 * is already registered. The tests enter either through envia, which fills list 1 directly, or
 * through gerar, which goes by the export of pending orders. They then compare the calls, the
 * stored ids, the export marks and the messages.
 */
#include "../ViagemTeste.h"

#include "common/bd/RotinasBanco.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"
#include "routing/ListaRetornos.h"
#include "routing/RetornoRoteirizacao.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

const QString kGrupo = u"/ravex/api/grupo-referencia"_s;
const QString kPonto = u"/ravex/api/ponto-referencia"_s;
const QString kProduto = u"/ravex/api/produto"_s;
// Items have no constant, as their path holds the id given to the order: this path, then that id,
// then "/item".
const QString kPedido = u"/ravex/api/pedido"_s;

class PedidoRavex : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        carregaFixture(t, u"sql/base_pedido_ravex.sql"_s);
    }

    // "Envia Pedidos" of the Ravex company (4) for the orders put in list 1, as the export hands them over.
    bool envia(const QList<int> &pedidos) {
        // The orders reach the command through list 1 in the database, not as an argument. Without
        // the clearing, orders from an earlier call would be sent along with the new ones.
        LimpaClausulaIn(t.banco(), 1);
        for (int p : pedidos)
            InsereClausulaIn(t.banco(), 1, p);
        MonitoramentoViagens m(t.banco(), interacao);
        m.vCodigoEmpresa = 4;
        // value(0) yields 0 for an empty list, so the call needs no check of its own.
        m.vSequencialPedido = pedidos.value(0);
        abreComPlanejamento(m);
        return m.executa(Acao::EnviaPedido);
    }

    // The single value of a query as text; a null as "".
    QString texto(const QString &sql) const {
        // Many checks rely on this: an id not yet given comes back as "", so isEmpty is enough to
        // tell whether a record was registered.
        const QVariant v = t.valor(sql);
        return v.isNull() ? QString() : v.toString();
    }

    // The export marks: "order:status:situation:file" in order.
    QString marcas() const {
        return texto(
            u"SELECT string_agg(concat_ws(':', sequencial_pedido, situacao_pedido, situacao_integracao, "
            "nome_arquivo), ' ' ORDER BY sequencial_pedido) FROM kovra_ven.pedido_integracao"_s);
    }

    // The index counts the requests to one path from 0, so 1 picks the second item sent. A request
    // that never came is reported as a failure, and an empty body lets the test go on.
    QByteArray corpo(const QString &caminho, size_t indice = 0) const {
        const auto r = servico.requisicoes(caminho);
        if (r.size() <= indice) {
            ADD_FAILURE() << "nada recebido em " << caminho.toStdString();
            return QByteArray();
        }
        return r[indice].corpo;
    }

    // "Gerar" of the Ravex company with every pending order of 2 May ticked, as the command line runs it.
    ExportacaoPedidos::Resultado gerar() {
        ParametrosRoteirizacao parametros;
        parametros.abre(t.banco(), 4);
        ListaPedidos pendentes(TipoListaPedidos::Pendentes);
        // Both ends of the period are the same day, so orders of other dates stay out of the list
        // and cannot be ticked.
        pendentes.abre(t.banco(), 4, QDate(2024, 5, 2), QDate(2024, 5, 2));
        QVector<int> todas;
        for (int l = 0; l < pendentes.rowCount(); ++l)
            todas << l;
        // The selection takes row positions in the list, not order numbers, which is why the loop
        // gathers 0 up to rowCount() - 1.
        pendentes.aplicaSelecao(todas, ListaSelecionavel::Acao::Marcar);
        ExportacaoPedidos exportacao(t.banco(), interacao, parametros, 4);
        return exportacao.enviaPedidos(pendentes);
    }

    // Sign-in rows are left out so that the positions checked in a test count only the
    // registration calls.
    QStringList registro() const {
        QStringList l;
        for (const LinhaLog &r : log())
            if (r.recurso != u"Authenticate"_s)
                l << r.recurso + u'|' + r.identificador + u'|' + r.chave + u'|' + r.situacao;
        return l;
    }
};

TEST_F(PedidoRavex, PedidoSemNadaRegistradoRegistraTudoEmOrdemEMarcaEnviado) {
    ASSERT_TRUE(envia({3001})) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    // The ids Ravex gave, as the ERP keeps them.
    const QString grupo =
        texto(u"SELECT id_integracao_ravex FROM kovra_fin.tipo_cliente WHERE sequencial_tipo_cliente = 1"_s);
    const QString cliente = texto(u"SELECT concat_ws(' ', id_integracao_ravex, id_uf_ravex, id_cidade_ravex) "
                                  "FROM kovra_fin.cliente WHERE codigo_cliente = 100"_s);
    // The parts are the reference point, state and city ids, in that order. concat_ws leaves out
    // nulls, so a missing id would shorten the list; the size check catches that before the parts
    // are used by position.
    const QStringList idsCliente = cliente.split(u' ');
    ASSERT_EQ(idsCliente.size(), 3) << cliente.toStdString();
    EXPECT_EQ(idsCliente[1], u"35"_s);
    // This id starts the item check below, where lag compares each item with the one before and
    // the first item with the order. With order 8, items 9, 10 and 11 count 3, whereas 9, 9 and 10
    // would count only 2.
    const QString pedido =
        texto(u"SELECT id_integracao_ravex FROM kovra_ven.pedido WHERE sequencial_pedido = 3001"_s);
    ASSERT_FALSE(pedido.isEmpty());
    // Each item keeps the id of its own call: the service numbers them as they come, after the order.
    EXPECT_EQ(
        texto(u"SELECT count(*) FILTER (WHERE id_integracao_ravex > anterior) FROM (SELECT "
              "id_integracao_ravex, lag(id_integracao_ravex, 1, %1) OVER (ORDER BY sequencial_item_pedido) "
              "AS anterior FROM kovra_ven.item_pedido WHERE sequencial_pedido = 3001) i"_s.arg(pedido)),
        u"3"_s);

    // The state first, then the city under the state's new id; product 1 of two items goes once.
    const QString itens = kPedido + u'/' + pedido + u"/item"_s;
    // The order of the calls follows the ids: the reference point needs group and city, the order
    // needs the reference point, and each item needs its product and the order's id in its path.
    EXPECT_EQ(chamadas(), QStringList({u"POST "_s + kGrupo, u"GET /ravex/api/estado/Brasil/SP"_s,
                                       u"GET /ravex/api/estado/35/cidade/São Paulo"_s, u"POST "_s + kPonto,
                                       u"POST "_s + kProduto, u"POST "_s + kProduto, u"POST "_s + kPedido,
                                       u"POST "_s + itens, u"POST "_s + itens, u"POST "_s + itens}));

    confereCorpo(corpo(kGrupo), Json{{"nome", "Supermercado"}});
    // The group and city ids are compared with the values read back from the database, which
    // proves that the id sent is the same one the ERP stored.
    confereCorpo(corpo(kPonto), Json{{"codigo", "100"},
                                     {"tipoPessoa", "F"},
                                     {"cnPjCpf", "11.222.333/0001-81"},
                                     {"numeroIdentificacao", ""},
                                     {"nome", "Mercado São José Ltda"},
                                     {"telefone", "1134567890"},
                                     {"email", ""},
                                     {"contato", ""},
                                     {"endereco", "Rua das Flores, 120"},
                                     {"complemento", ""},
                                     {"bairro", "Centro"},
                                     {"cep", "01001000"},
                                     {"latitude", "-23.550520"},
                                     {"longitude", "-46.633308"},
                                     {"grupoReferenciaId", grupo.toStdString()},
                                     {"cidadeId", idsCliente[2].toStdString()}});
    // The weights are text with a decimal comma here, unlike the order's body below, which uses a
    // point and two decimals.
    confereCorpo(corpo(kProduto), Json{{"codigo", "501"},
                                       {"descricao", "Queijo Mussarela"},
                                       {"unidade", "KG"},
                                       {"pesoLiquido", "4"},
                                       {"pesoBruto", "4,2"}});
    // The weight of the whole order: 10 kg + 24 units of 0.5 kg + 5 kg.
    confereCorpo(corpo(kPedido), Json{{"numero", "3001"},
                                      {"estimativaEntrega", "2024-05-03T08:30:00.000Z"},
                                      {"dataPedido", "2024-05-01T00:00:00.000Z"},
                                      {"pesoBruto", "27.00"},
                                      {"pesoLiquido", "27.00"},
                                      {"valorPedido", "123.45"},
                                      {"observacoes", "Entregar pela manhã"},
                                      {"unidadeId", "77"},
                                      {"pontoReferenciaId", idsCliente[0].toStdString()}});
    const QString produto2 =
        texto(u"SELECT id_integracao_ravex FROM kovra_ven.produto WHERE sequencial_produto = 2"_s);
    // Index 1 is the second item, the 24 units of product 2. Its produtoId must be the id Ravex
    // gave that product, not the ERP's own number.
    confereCorpo(corpo(itens, 1),
                 Json{{"quantidade", "24"}, {"valorUnitario", "2.5"}, {"produtoId", produto2.toStdString()}});

    // Order 3001 gains a new row with API in place of a file name, while the waiting mark of 3002
    // stays as it was.
    EXPECT_EQ(marcas(), u"3001:F:E:API 3002:L:P:PED01052024.txt"_s);
    EXPECT_EQ(linhas(Cor::Verde).last(), u"Pedido 3001 integrado com sucesso..."_s);
    const QStringList reg = registro();
    // Ten calls give ten rows. A wrong count ends the test here, before the rows are read by
    // position.
    ASSERT_EQ(reg.size(), 10);
    EXPECT_EQ(reg[0],
              u"enviarGrupoReferencia|Confirmação de Envio do Grupo de Referência Concluído INCLUSÃO||"
              "Integração Concluida"_s);
    EXPECT_EQ(reg[1], u"obterEstado|ObterEstado INCLUSÃO|3001|Integração Concluida"_s);
    // What the key column holds depends on the resource: the state lookup uses the order number,
    // while this row and the order's row use the id received from Ravex.
    EXPECT_EQ(reg[3], u"enviarPontoReferencia|Envio de Ponto de Referência Concluído INCLUSÃO|"_s +
                          idsCliente[0] + u"|Integração Concluida"_s);
    EXPECT_EQ(reg[4], u"enviarProdutos|Envio de Produto Concluído INCLUSÃO|1|Integração Concluida"_s);
    EXPECT_EQ(reg[6], u"enviarPedido|Confirmação de Envio do Pedido Concluído INCLUSÃO|"_s + pedido +
                          u"|Integração Concluida"_s);

    // What Ravex keeps of the order, which its route planning reads.
    const Json dados = Json::parse(servico.dados().toStdString());
    const Json &guardado = dados["ravex"]["pedidos"][pedido.toStdString()];
    EXPECT_EQ(guardado["corpo"]["numero"], "3001");
    // Three items under one order show that the two lines of product 1 were not merged, although
    // the product itself was registered once.
    EXPECT_EQ(guardado["itens"].size(), 3u);

    // Sent again, nothing goes: every id is kept.
    servico.limpa();
    ASSERT_TRUE(envia({3001}));
    EXPECT_TRUE(chamadas().isEmpty()) << chamadas().join(u'\n').toStdString();
}

// An order whose records all have ids still goes through the whole command: no request is made,
// but its mark must change from P to E.
TEST_F(PedidoRavex, PedidoComTudoRegistradoSoEMarcado) {
    ASSERT_TRUE(envia({3002})) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_TRUE(chamadas().isEmpty()) << chamadas().join(u'\n').toStdString();
    // The mark the file export left is turned into "E", keeping its row.
    EXPECT_EQ(marcas(), u"3002:L:E:PED01052024.txt"_s);
    EXPECT_EQ(linhas(Cor::Destaque), QStringList({u"Cidade e Estado já parametrizados..."_s}));
}

TEST_F(PedidoRavex, FalhaNoMeioGuardaOQueFoiRegistradoENaoSegueAdiante) {
    // mensagem is compared only as a prefix of the first red line, so a case may leave out the
    // changing end of the text.
    struct Caso {
        const char *nome;
        QString metodo, caminho;
        int status;
        QByteArray resposta;
        // whether the order got its id; the command's failure row (a registration that ends the command)
        bool pedidoRegistrado;
        QString mensagem;
        bool linhaFalha;
    };
    // The first case is refused at the order itself, with a 200 reply; the second fails earlier,
    // at the reference point. In neither does the order get an id, but only the second ends with a
    // pending log row.
    const Caso casos[] = {
        {"pedido recusado", u"POST"_s, kPedido, 200, R"({"success":false,"message":"Unidade inválida"})",
         false,
         u"Atenção! Falha no Envio do Pedido - {\"success\":false,\"message\":\"Unidade inválida\"}, "
         "verique no console de integração"_s,
         false},
        {"ponto de referencia fora do ar", u"POST"_s, kPonto, 503, QByteArray(), false,
         u"Atenção! Falha no Envio do Ponto de Referência - "_s, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what the previous case managed to register, otherwise its calls would be skipped
        // and the scripted failure might not be reached. The log is emptied as well, because its
        // last row is examined below.
        t.executa(u"UPDATE kovra_fin.tipo_cliente SET id_integracao_ravex = NULL WHERE "
                  u"sequencial_tipo_cliente = 1; "
                  "UPDATE kovra_fin.cliente SET id_integracao_ravex = NULL, id_uf_ravex = NULL, "
                  "id_cidade_ravex = NULL "
                  "WHERE codigo_cliente = 100; UPDATE kovra_ven.produto SET id_integracao_ravex = NULL "
                  "WHERE sequencial_produto IN (1, 2); DELETE FROM kovra_mat.integracao_log"_s);
        interacao.mensagens.clear();
        servico.falha(c.metodo, c.caminho, c.status, c.resposta);
        // The second order is there to show that a failure in the first one ends the whole
        // command.
        EXPECT_FALSE(envia({3001, 3003}));

        // What went before the failure stays registered; nothing of 3001 is marked; 3003 is not started.
        EXPECT_FALSE(texto(u"SELECT id_integracao_ravex FROM kovra_fin.tipo_cliente "
                           "WHERE sequencial_tipo_cliente = 1"_s)
                         .isEmpty());
        EXPECT_EQ(!texto(u"SELECT id_integracao_ravex FROM kovra_ven.pedido WHERE sequencial_pedido = 3001"_s)
                       .isEmpty(),
                  c.pedidoRegistrado);
        // The mark of 3002 comes from the loaded data, so seeing it alone means that neither order
        // sent was marked.
        EXPECT_EQ(marcas(), u"3002:L:P:PED01052024.txt"_s);
        // The closing slash tells an item's path from the order's own. In the first case the last
        // call is the POST of the order, which is allowed.
        EXPECT_FALSE(chamadas().last().startsWith(u"POST "_s + kPedido + u'/'));
        // Exactly one request to the failing path means that the command did not try it again.
        EXPECT_EQ(servico.requisicoes(c.caminho).size(), 1u);
        EXPECT_FALSE(interacao.registros(Cor::Preto).contains(u"Integrando Pedido 3003..."_s));
        ASSERT_FALSE(linhas(Cor::Vermelho).isEmpty());
        EXPECT_TRUE(linhas(Cor::Vermelho).first().startsWith(c.mensagem))
            << linhas(Cor::Vermelho).first().toStdString();
        // Only a registration that ends the command leaves the failure's own pending row.
        const std::vector<LinhaLog> l = log();
        // The empty check has to come first, because back() on an empty vector is undefined.
        EXPECT_EQ(!l.empty() && l.back().resolve == 1, c.linhaFalha);
        servico.limpa();
    }
}

// With a delivery place, state, city and address come from that place, not from the client.
// COALESCE shows the client's empty ids as 0, since concat_ws would drop them: "33 0 0" means that
// only the place received a state id.
TEST_F(PedidoRavex, LocalDeEntregaGuardaEstadoECidadeNoLocal) {
    ASSERT_TRUE(envia({3004})) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    const QStringList c = chamadas();
    // Stops the test before positions 1 and 2 are read if fewer calls were made.
    ASSERT_GE(c.size(), 3);
    EXPECT_EQ(c[1], u"GET /ravex/api/estado/Brasil/RJ"_s);
    // The 33 in this path is the id returned by the state lookup just before, so the two requests
    // cannot change places.
    EXPECT_EQ(c[2], u"GET /ravex/api/estado/33/cidade/Rio de Janeiro"_s);
    // The ids belong to the delivery place; the client's own stay empty.
    EXPECT_EQ(texto(u"SELECT concat_ws(' ', l.id_uf_ravex, COALESCE(c.id_uf_ravex, 0), "
                    u"COALESCE(c.id_cidade_ravex, 0)) "
                    "FROM kovra_fin.local_entrega l JOIN kovra_fin.cliente c USING (codigo_cliente) "
                    "WHERE l.sequencial_local_entrega = 10"_s),
              u"33 0 0"_s);
    const Json ponto = Json::parse(corpo(kPonto).toStdString());
    EXPECT_EQ(ponto["endereco"], "Rua do Porto, 7");
    EXPECT_EQ(
        ponto["cidadeId"].get<std::string>(),
        texto(u"SELECT id_cidade_ravex FROM kovra_fin.local_entrega WHERE sequencial_local_entrega = 10"_s)
            .toStdString());
}

TEST_F(PedidoRavex, CidadeNaoEncontradaParaAntesDoPontoDeReferencia) {
    // This setting makes the service answer that the city does not exist, where the other tests
    // get an id for it.
    servico.semeia(u"ravex"_s, u"cidadesSobDemanda"_s, "false");
    EXPECT_FALSE(envia({3001, 3003}));
    // The list ends at the city lookup: no reference point is sent without a cidadeId, and order
    // 3003, second in the list, is not begun.
    EXPECT_EQ(chamadas(), QStringList({u"POST "_s + kGrupo, u"GET /ravex/api/estado/Brasil/SP"_s,
                                       u"GET /ravex/api/estado/35/cidade/São Paulo"_s}));
    EXPECT_EQ(linhas(Cor::Destaque), QStringList({u"Cidade não encontrada"_s}));
    EXPECT_EQ(
        linhas(Cor::Vermelho).value(0),
        u"cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na plataforma "
        "Ravex e envie novamente."_s);
    // The state found is kept; the client and its city are not.
    EXPECT_EQ(texto(u"SELECT concat_ws(' ', id_uf_ravex, COALESCE(id_cidade_ravex, 0), "
                    "COALESCE(id_integracao_ravex, 0)) FROM kovra_fin.cliente WHERE codigo_cliente = 100"_s),
              u"35 0 0"_s);
    EXPECT_EQ(marcas(), u"3002:L:P:PED01052024.txt"_s);
}

// "Gerar" of the Ravex company as the command line runs it: the ticked pending orders go to the order flow
// through list 1 and come back as the orders marked sent.
TEST_F(PedidoRavex, GerarDaEmpresaRavexEnviaOsPedidosMarcados) {
    const ExportacaoPedidos::Resultado r = gerar();
    EXPECT_EQ(r.pedidosMarcados, QList<int>({3003, 3004})) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    // Each ticked order is posted once, so going through list 1 neither repeats nor loses one.
    EXPECT_EQ(servico.requisicoes(kPedido).size(), 2u);
    EXPECT_EQ(marcas(), u"3002:L:P:PED01052024.txt 3003:F:E:API 3004:F:E:API"_s);
}

// The Ravex company's whole round trip: "Gerar" registers the ticked orders, the service plans them into a
// route on the vehicle registered with it, "Processar Retorno" brings the route back as a manifest with the
// orders in their loading order, the run is listed with the imported runs and undoing it is refused.
TEST_F(PedidoRavex, GerarPlanejarProcessarRetornoListarERecusarDesfazer) {
    // The rest of the test needs both orders registered, as the planned route is made from them.
    ASSERT_EQ(gerar().pedidosMarcados, QList<int>({3003, 3004}));

    // Gives the service a vehicle to plan on. The manifest checked below must come out with
    // vehicle code 1, not with the 500 used here.
    servico.semeia(u"ravex"_s, u"veiculos"_s, R"({"500": {"placa": "ABC1D23"}})");
    // the route items' resource takes an id the order registration's resources leave free
    recursosRotasRavex(47);
    const PlanejadorRavex ravex;
    RetornoRoteirizacao retorno(t.banco(), interacao);
    // processaRetorno reaches the service through this function, which runs the return command for
    // the company it is handed and reports whether it succeeded. It captures by reference, so it
    // must not outlive this test's locals.
    retorno.retornoPorServico = [&](int empresa) {
        MonitoramentoViagens m(t.banco(), interacao);
        m.vCodigoEmpresa = empresa;
        abreComPlanejamento(m);
        return m.executa(Acao::ProcessaRetorno);
    };
    // The answer is queued beforehand, since nobody can reply while the call is running.
    interacao.respostas.push_back(true);
    const auto resultado = retorno.processaRetorno(4, ravex, {});
    ASSERT_TRUE(resultado.servicoConcluido) << linhas(Cor::Vermelho).join(u'\n').toStdString();

    // The join also demands that each order points to the manifest itself, so an order merely
    // listed in the return would be missing. The float8 cast prints the loading position without
    // trailing zeros: "3003:1:1:..." is order 3003, position 1, vehicle 1.
    EXPECT_EQ(texto(u"SELECT string_agg(concat_ws(':', p.sequencial_pedido, rp.ordem_carregamento::float8, "
                    "r.codigo_veiculo, rr.nome_arquivo), ' ' ORDER BY rp.ordem_carregamento) "
                    "FROM kovra_ven.romaneio r "
                    "JOIN kovra_ven.retorno_roteirizador rr USING (id_retorno_roteirizador) "
                    "JOIN kovra_ven.retorno_roteirizador_pedido rp USING (id_retorno_roteirizador) "
                    "JOIN kovra_ven.pedido p ON p.sequencial_pedido = rp.sequencial_pedido "
                    " AND p.sequencial_romaneio = r.sequencial_romaneio "
                    "WHERE r.id_integracao_ravex IS NOT NULL"_s),
              u"3003:1:1:Retorno Integração RAVEX 3004:2:1:Retorno Integração RAVEX"_s);

    ListaRetornos lista;
    const QDate hoje = QDate::currentDate();
    // A day on either side keeps the run inside the period even if midnight passes between the
    // import and this query.
    lista.abre(t.banco(), 4, hoje.addDays(-1), hoje.addDays(1));
    ASSERT_EQ(lista.rowCount(), 1);
    const int id = lista.valor(0, u"ID_RETORNO_ROTEIRIZADOR"_s).toInt();
    EXPECT_EQ(lista.valor(0, u"NOME_ARQUIVO"_s).toString(), u"Retorno Integração RAVEX"_s);

    // Clears the messages of the import, so that the refusal must be the only information text.
    // Even with a yes queued, undoing is expected to end as NaoPermitido.
    interacao.mensagens.clear();
    interacao.respostas.push_back(true);
    EXPECT_EQ(retorno.desfazRota(id, ravex, u"Integração"_s).situacao,
              RetornoRoteirizacao::ResultadoDesfazer::Situacao::NaoPermitido);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
              QStringList{u"Processo desfazer rota Ravex não permitido."_s});
    // Both orders must still point to a manifest, which shows that the refusal came before
    // anything was detached.
    EXPECT_EQ(texto(u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido IN (3003, 3004) "
                    "AND sequencial_romaneio IS NOT NULL"_s),
              u"2"_s);
}

} // namespace
