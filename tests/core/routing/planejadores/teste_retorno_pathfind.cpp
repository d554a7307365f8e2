// PathFind return files: each file of tests/fixtures/retorno_pathfind, in its layout (the first, or 14_6
// for a company monitoring its trips on PathFind), with the run's result, what the user was told and what
// the database holds afterwards: manifests with their polyline, links, the orders' monitoring columns,
// the toll expenses and the coordinates of the delivery places.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "routing/ImportacaoRotas.h"
#include "routing/planejadores/pathfind/PlanejadorPathFind.h"

#include <QDir>
#include <gtest/gtest.h>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Situacao = ResultadoImportacao::Situacao;

const QString kPasta = pastaFixtures() + u"/retorno_pathfind"_s;

// What a PathFind run may write, one section per table, "-" for an empty one.
QStringList estadoPathFind(const BancoTeste &t) {
    const char *secoes[] = {
        // manifests: number, vehicle, km, toll, polyline
        "SELECT string_agg(concat_ws(' ', sequencial_romaneio, coalesce(codigo_veiculo::text, 'null'), "
        "km_final, "
        "km_total_viagem_roteirizacao, valor_pedagio, coalesce(polyline_roteirizador, '-')), '|' ORDER BY "
        "sequencial_romaneio) FROM kovra_ven.romaneio WHERE sequencial_romaneio <> 900",
        // links: order, plate, loading sequence
        "SELECT string_agg(concat_ws(':', sequencial_pedido, placa, ordem_carregamento::float8), ',' ORDER "
        "BY "
        "id_retorno_roteirizador_pedido) FROM kovra_ven.retorno_roteirizador_pedido",
        // the company's orders: manifest, delivery sequence and monitoring columns
        "SELECT string_agg(concat_ws(':', sequencial_pedido, sequencial_romaneio, ordem_entrega, "
        "rota_monitoramento_id, rota_monitoramento_codigo, rota_monitoramento_poi), ',' ORDER BY "
        "sequencial_pedido) FROM kovra_ven.pedido WHERE codigo_empresa = 3 AND sequencial_romaneio IS NOT "
        "NULL",
        // toll expenses: header, then its item
        "SELECT string_agg(concat_ws(' ', l.sequencial_romaneio, l.codigo_equipamento, "
        "l.codigo_proprietario, "
        "l.km_inicial, l.km_final, l.quantidade_entrega, l.id_categoria_viagem, l.data_viagem = "
        "current_date, "
        "l.data_final_viagem = current_date, '/', i.sequencial_tipo_despesa, i.valor_despesa, "
        "i.id_grupo_despesa, "
        "i.origem, i.codigo_fornecedor, i.situacao_aprovacao, i.data_ocorrencia = current_date, "
        "i.usuario_criacao), '|' ORDER BY l.sequencial_controle, i.sequencial_item_lancamento) "
        "FROM kovra_fro.lancamento_despesa l LEFT JOIN kovra_fro.item_lancamento_despesa i "
        "ON i.sequencial_controle = l.sequencial_controle",
        // coordinates of client 100 and of its delivery place 10
        "SELECT concat_ws(' ', 'cliente', c.latitude, c.longitude, 'local', l.latitude, l.longitude) "
        "FROM kovra_fin.cliente c, kovra_fin.local_entrega l "
        "WHERE c.codigo_cliente = 100 AND l.sequencial_local_entrega = 10",
    };
    QStringList estado;
    for (const char *secao : secoes) {
        const QVariant valor = t.valor(QString::fromUtf8(secao));
        estado << (valor.isNull() ? u"-"_s : valor.toString());
    }
    return estado;
}

// ------------------------------------------------------------------------------------- return files

TEST(ArquivosRetornoPathFind, CadaArquivoDeCadaLayoutComSeuResultado) {
    struct Caso {
        QString arquivo; // layout folder / file
        QString preparo; // SQL run before the import
        Situacao resultado;
        QStringList
            mensagens;     // inconsistencies "order plate: text"; for Erro the information and error texts
        QStringList banco; // stored runs: estadoPathFind afterwards
    };
    const QString erro = u"Não foi possível importar o arquivo. Ocorreu o seguinte erro: "_s;
    const QString abortado = erro + u"Operation aborted"_s;
    const QString tamanho = u"Não foi possível importar o arquivo!\rO arquivo selecionado não é válido. "
                            "Cabeçalho com tamanho diferente de 90"_s;
    const QString semHeader = u"Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo "
                              "de retorno. Cabeçalho não inicia como HEADER"_s;
    const QString vazio =
        u"Não foi possível importar o arquivo!\rO arquivo selecionado está vazio: um retorno "
        "começa pelo cabeçalho da rota."_s;
    const QString semVeiculo = u"Veículo não cadastrado."_s;
    const QString coordenadasLigadas =
        u"UPDATE kovra_ven.parametros SET atualizar_coordenadas_cliente = 1 WHERE codigo_empresa = 3"_s;
    const QString semDespesa = u"-"_s;
    const QString semCoordenadas = u"cliente local"_s;
    const std::vector<Caso> casos = {
        // two routes; a polyline before route 1's stops belongs to route 1, one after route 2's to route 2;
        // a plate with a hyphen matches the fleet's; the orders keep their delivery sequence to the ERP
        {u"primeiro/limpo.txt"_s,
         {},
         Situacao::Gravado,
         {},
         {u"1001 1 120.50 120.50 0.00 _p~iF~ps|U_ulLnnqC|1002 2 33.00 33.00 0.00 _mqNvxq`@"_s,
          u"2001:ABC1D23:2,2002:ABC1D23:1,2003:DEF-4567:1"_s, u"2001:1001:2,2002:1001:1,2003:1002:1"_s,
          semDespesa, semCoordenadas}},
        {u"primeiro/cabecalho_89.txt"_s, {}, Situacao::Erro, {tamanho, abortado}, {}},
        {u"primeiro/cabecalho_91.txt"_s, {}, Situacao::Erro, {tamanho, abortado}, {}},
        {u"primeiro/sem_header.txt"_s, {}, Situacao::Erro, {semHeader, abortado}, {}},
        // a file with no line stores no empty run
        {u"primeiro/vazio.txt"_s, {}, Situacao::Erro, {vazio, abortado}, {}},
        {u"primeiro/pedido_nao_numerico.txt"_s,
         {},
         Situacao::Erro,
         {erro + u"Linha 2: '20A1' não é um número válido (pedido)."_s},
         {}},
        // the toll of the route: a header of the manifest with the route's km and deliveries, the vehicle's
        // owner and the company's trip category; its item under the toll type, pending approval
        {u"primeiro/pedagio.txt"_s,
         {},
         Situacao::Gravado,
         {},
         {u"1001 1 80.25 80.25 12.30 -"_s, u"2001:ABC1D23:1,2002:ABC1D23:2"_s, u"2001:1001:1,2002:1001:2"_s,
          u"1001 1 1 0.00 80.25 2 2 t t / 9 12.30 4 A 7 P t postgres"_s, semCoordenadas}},
        // a header the ERP already holds for the manifest is updated, and so is its toll item
        {u"primeiro/pedagio.txt"_s,
         u"INSERT INTO kovra_fro.lancamento_despesa (sequencial_controle, codigo_equipamento, km_final, "
         "quantidade_entrega, sequencial_romaneio, data_viagem, id_categoria_viagem, codigo_proprietario) "
         "VALUES (50, 4, 1, 9, 1001, current_date, 2, 1); "
         "INSERT INTO kovra_fro.item_lancamento_despesa (sequencial_item_lancamento, sequencial_controle, "
         "sequencial_tipo_despesa, valor_despesa) VALUES (60, 50, 9, 1.11)"_s,
         Situacao::Gravado,
         {},
         {u"1001 1 80.25 80.25 12.30 -"_s, u"2001:ABC1D23:1,2002:ABC1D23:2"_s, u"2001:1001:1,2002:1001:2"_s,
          u"1001 1 1 0.00 80.25 2 2 t t / 9 12.30 4 A 7 P t postgres"_s, semCoordenadas}},
        // without the category and the supplier, each is recorded against the route and the run rolls back
        {u"primeiro/pedagio.txt"_s,
         u"UPDATE kovra_ven.parametros SET id_categoria_viagem = NULL WHERE codigo_empresa = 3; "
         "DELETE FROM kovra_mat.fornecedor"_s,
         Situacao::ComInconsistencias,
         {u"0 ABC1D23: Não foi configurado a Categoria de Viagem no Parametros de Vendas."_s,
          u"0 ABC1D23: Não Existe nenhuma Fornecedor vinculados a Empresa."_s},
         {}},
        // no expense type for tolls: nothing posted
        {u"primeiro/pedagio.txt"_s,
         u"UPDATE kovra_ven.parametros SET id_tipo_despesa_pedagio = NULL WHERE codigo_empresa = 3"_s,
         Situacao::Gravado,
         {},
         {u"1001 1 80.25 80.25 12.30 -"_s, u"2001:ABC1D23:1,2002:ABC1D23:2"_s, u"2001:1001:1,2002:1001:2"_s,
          semDespesa, semCoordenadas}},
        // the missing vehicle is recorded for the manifest and again for its toll
        {u"primeiro/pedagio_placa_desconhecida.txt"_s,
         {},
         Situacao::ComInconsistencias,
         {u"0 ZZZ9Z99: "_s + semVeiculo, u"0 ZZZ9Z99: "_s + semVeiculo},
         {}},
        // coordinates off: nothing moves
        {u"primeiro/coordenadas.txt"_s,
         {},
         Situacao::Gravado,
         {},
         {u"1001 1 10.00 10.00 0.00 -"_s, u"2003:ABC1D23:1,2001:ABC1D23:2"_s, u"2001:1001:2,2003:1001:1"_s,
          semDespesa, semCoordenadas}},
        // on: the order with a delivery place moves the place, the other one the client
        {u"primeiro/coordenadas.txt"_s,
         coordenadasLigadas,
         Situacao::Gravado,
         {},
         {u"1001 1 10.00 10.00 0.00 -"_s, u"2003:ABC1D23:1,2001:ABC1D23:2"_s, u"2001:1001:2,2003:1001:1"_s,
          semDespesa, u"cliente -23.550520 -46.633308 local -22.900000 -43.200000"_s}},
        // a stop without coordinates leaves its address's as they were
        {u"primeiro/coordenadas_em_branco.txt"_s,
         coordenadasLigadas + u"; UPDATE kovra_fin.local_entrega SET latitude = '-22.1', longitude = '-43.1' "
                              "WHERE sequencial_local_entrega = 10"_s,
         Situacao::Gravado,
         {},
         {u"1001 1 10.00 10.00 0.00 -"_s, u"2003:ABC1D23:1,2001:ABC1D23:2"_s, u"2001:1001:2,2003:1001:1"_s,
          semDespesa, u"cliente -23.550520 -46.633308 local -22.1 -43.1"_s}},
        // 14_6: the file's idRoute, each stop's code and point of interest on the orders
        {u"14_6/limpo.txt"_s,
         coordenadasLigadas,
         Situacao::Gravado,
         {},
         {u"1001 1 120.50 120.50 0.00 _p~iF~ps|U|1002 2 33.00 33.00 0.00 -"_s,
          u"2001:ABC1D23:1,2002:ABC1D23:2,2003:DEF-4567:1"_s,
          u"2001:1001:1:6000000001:R000001:POI00000100,2002:1001:2:6000000001:R000002:POI00000101,"
          "2003:1002:1:6000000001:R000003:POI00000102"_s,
          semDespesa, u"cliente -23.551000 -46.634000 local -22.900000 -43.200000"_s}},
        // a middle stop of another idRoute is listed with both idRoutes
        {u"14_6/idroute_no_meio.txt"_s,
         {},
         Situacao::ComInconsistencias,
         {u"2002 ABC1D23: O pedido 2002 está no idRoute 6000000002, diferente do idRoute 6000000001 do "
          "arquivo."_s},
         {}},
        // the last stop of another idRoute refuses the whole file with one message
        {u"14_6/idroute_no_fim.txt"_s,
         {},
         Situacao::Erro,
         {u"Atenção, todos os pedidos devem ter o mesmo idRoute."_s},
         {}},
    };

    // Every file of both folders has at least one case.
    std::set<QString> semCaso;
    for (const QString &layout : {u"primeiro"_s, u"14_6"_s})
        for (const QString &nome : QDir(kPasta + u"/"_s + layout).entryList({u"*.txt"_s}, QDir::Files))
            semCaso.insert(layout + u"/"_s + nome);
    for (const Caso &c : casos)
        semCaso.erase(c.arquivo);
    EXPECT_TRUE(semCaso.empty()) << "file without a case: " << semCaso.begin()->toStdString();

    for (const Caso &c : casos) {
        SCOPED_TRACE(QString(c.arquivo + u" "_s + c.preparo).toStdString());
        BancoTeste t;
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        carregaFixture(t, u"sql/base_retorno_pathfind.sql"_s);
        if (c.arquivo.startsWith(u"14_6/"_s))
            t.executa(
                u"UPDATE kovra_ven.parametros SET utiliza_monitoramento_viagem = 1, layout_integracao = "
                "'P' WHERE codigo_empresa = 3"_s);
        if (!c.preparo.isEmpty())
            t.executa(c.preparo);
        const QStringList antes = estadoPathFind(t);

        InteracaoTeste interacao;
        ImportacaoRotas importacao(t.banco(), interacao);
        const auto leitor = PlanejadorPathFind().leitorRetorno(t.banco(), 3);
        const ResultadoImportacao resultado =
            importacao.processaRetorno(kPasta + u"/"_s + c.arquivo, 3, *leitor);

        EXPECT_EQ(resultado.situacao, c.resultado);
        EXPECT_FALSE(t.banco().transacaoAberta());
        if (c.resultado == Situacao::Erro) {
            QStringList mostradas;
            for (const auto &m : interacao.mensagens)
                mostradas << m.texto;
            EXPECT_EQ(mostradas, c.mensagens);
        } else {
            QStringList listadas;
            for (const InconsistenciaImportacao &i : importacao.inconsistencias())
                listadas << u"%1 %2: %3"_s.arg(i.pedido).arg(i.placa, i.descricao);
            EXPECT_EQ(listadas, c.mensagens);
        }
        if (c.resultado != Situacao::Gravado) {
            EXPECT_EQ(estadoPathFind(t), antes) << "a run that was not stored left something behind";
            continue;
        }
        EXPECT_EQ(estadoPathFind(t), c.banco);
        EXPECT_EQ(t.valor(u"SELECT nome_arquivo FROM kovra_ven.retorno_roteirizador"_s).toString(),
                  c.arquivo.section(u'/', 1));
    }
}

} // namespace
