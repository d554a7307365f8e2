// Writing the Roadnet order and item files of 10,000 orders with 50,000 items, against one SELECT of the
// same item rows in the same run: the items of the ticked orders with the columns the item file carries
// (the item rules applied), in the file's order. The writer reads every order's items, with what their
// order's sums need, from one ordered query; the target is at most 1.3 times the SELECT (exit code 2
// past it). For reference it also times a SELECT of the bare item columns (no rules).
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_remessa [orders]

#include "BancoTeste.h"
#include "InteracaoMuda.h"
#include "Medidas.h"
#include "common/Configuracao.h"
#include "common/bd/Consulta.h"
#include "orders/RegrasItemPedido.h"
#include "routing/ConsultasRemessa.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One company, 2,000 clients, 200 products, `pedidos` orders of five items each, all ticked (list 1).
void preparaDados(BancoTeste &t, int pedidos) {
    t.executa(uR"(
INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frios Roadnet');
INSERT INTO kovra_fin.representante (codigo_representante, razao_social)
SELECT r, 'Representação ' || r FROM generate_series(1, 50) r;
INSERT INTO kovra_ven.categoria_pedido VALUES (1, 'Normal', 0);
INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade, uf,
                               cep, latitude, longitude)
SELECT c, 'Cliente ' || c, 'J', '12.345.678/0001-95', 'Rua ' || c, c::text, 'Centro', 'São Paulo', 'SP',
       '01310-100', '-23.550520', '-46.633308'
  FROM generate_series(1, 2000) c;
INSERT INTO kovra_mat.familia VALUES (1, 'Laticínios', 1);
INSERT INTO kovra_mat.grupo VALUES (1, 1, 'Queijos', 1);
INSERT INTO kovra_mat.material VALUES (1, 'Queijo', 1, 1);
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, codigo_unidade_medida,
                               quantidade_caixa, peso_liquido, peso_bruto, tipo_classificacao)
SELECT p, 1000 + p, 'Produto ' || p, 1, CASE WHEN p % 3 = 0 THEN 'KG' ELSE 'UN' END, 12, 0.5 + p % 7,
       0.6 + p % 7, CASE WHEN p % 4 = 0 THEN 'CCO' END
  FROM generate_series(1, 200) p;
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              codigo_representante, codigo_categoria_pedido, data_emissao, data_entrega, situacao,
                              fechado)
SELECT o, 100000 + o, 1, 1 + o % 2000, 1 + o % 50, 1, DATE '2026-03-01', DATE '2026-03-02' + o % 5, 'L', 1
  FROM generate_series(1, %1) o;
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_empresa, sequencial_produto,
                                   codigo_produto, tipo_unidade_medida, quantidade, valor_unitario, expedido,
                                   modo_embarque, quantidade_expedido, quantidade_peso)
SELECT i, 1 + (i - 1) / 5, 1, 1 + i % 200, 1000 + 1 + i % 200, CASE WHEN i % 2 = 0 THEN 'U' ELSE 'P' END,
       1 + i % 17, 3.75 + i % 11, i % 3 / 2, CASE WHEN i % 6 = 0 THEN 'B' ELSE 'P' END, i % 13, 0.5 * (i % 9)
  FROM generate_series(1, 5 * %1) i;
INSERT INTO kovra.clausula_in (chave, numero) SELECT 1, o FROM generate_series(1, %1) o;
ANALYZE;
)"_s.arg(pedidos));
}

// The baseline: the item file's rows and columns, without the order sums the writer's query adds.
QString selectItens() {
    const QString peso = u"COALESCE(%1, 0)"_s.arg(RegrasItemPedido::peso());
    return uR"(SELECT IT.SEQUENCIAL_PEDIDO, IT.CODIGO_PRODUTO, ROUND(COALESCE(%1, 0), 0) AS QUANTIDADE_CAIXA,
       %2 AS PESO_BRUTO, ROUND(COALESCE(%3, 0), 2) AS VALOR_TOTAL, 0 AS VOLUME,
       CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN %2 ELSE 0 END AS PESO_CCO
  FROM KOVRA_VEN.PEDIDO PD
  JOIN KOVRA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO
  LEFT JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 WHERE PD.CODIGO_EMPRESA = 1
   AND PD.SEQUENCIAL_PEDIDO IN (SELECT CAST(CI.NUMERO AS INTEGER) FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
 ORDER BY COALESCE(PD.CODIGO_CLIENTE_REMESSA, PD.CODIGO_CLIENTE), PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO,
          IT.CODIGO_PRODUTO, IT.SEQUENCIAL_ITEM_PEDIDO)"_s.arg(
        RegrasItemPedido::volume(u"IT"_s, u"PR"_s, true), peso, RegrasItemPedido::valor());
}

const QString kItensSemRegras = uR"(SELECT IT.*, PR.PESO_LIQUIDO, PR.TIPO_CLASSIFICACAO
  FROM KOVRA_VEN.PEDIDO PD
  JOIN KOVRA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO
  LEFT JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 WHERE PD.CODIGO_EMPRESA = 1
   AND PD.SEQUENCIAL_PEDIDO IN (SELECT CAST(CI.NUMERO AS INTEGER) FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = 1)
 ORDER BY COALESCE(PD.CODIGO_CLIENTE_REMESSA, PD.CODIGO_CLIENTE), PD.NUMERO_PEDIDO, PD.SEQUENCIAL_PEDIDO,
          IT.CODIGO_PRODUTO, IT.SEQUENCIAL_ITEM_PEDIDO)"_s;

// Runs a SELECT and reads every column of every row, as any reader of it would; returns the rows.
qint64 leSelect(const BancoDados &banco, const QString &sql) {
    Consulta c(banco, sql);
    c.exata().executa();
    const int colunas = c.query().record().count();
    qint64 linhas = 0;
    while (c.proxima()) {
        for (int i = 0; i < colunas; ++i)
            c.valor(i).toString();
        ++linhas;
    }
    return linhas;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int pedidos = argc > 1 ? std::atoi(argv[1]) : 10000;
    try {
        BancoTeste t;
        preparaDados(t, pedidos);
        const BancoDados &banco = t.banco();
        InteracaoMuda interacao;
        const ConfiguracaoRegional regional;
        QTemporaryDir pasta;

        std::vector<double> select, semRegras, arquivos;
        qint64 linhas = 0, bytes = 0;
        constexpr int rodadas = 11;
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            // interleaved, so that the load of the machine weighs on all three alike
            QElapsedTimer relogio;
            relogio.start();
            linhas = leSelect(banco, selectItens());
            select.push_back(relogio.nsecsElapsed() / 1e6);

            relogio.restart();
            leSelect(banco, kItensSemRegras);
            semRegras.push_back(relogio.nsecsElapsed() / 1e6);

            relogio.restart();
            const ResultadoRemessa r = geraRemessaPedidoRoadnet(
                {banco, interacao, pasta.filePath(QString::number(rodada)), 1, regional, {}});
            arquivos.push_back(relogio.nsecsElapsed() / 1e6);
            bytes = QFileInfo(r.caminho(0)).size() + QFileInfo(r.caminho(1)).size();
        }
        // The machine is shared with other work: the rounds are interleaved, and the medians compared.
        const double s = mediana(select), r = mediana(semRegras), a = mediana(arquivos);
        std::printf("pedidos: %d, itens: %lld, bytes gravados: %lld, %d rodadas\n", pedidos, linhas, bytes,
                    rodadas);
        std::printf("                                  mediana     menor\n");
        std::printf("SELECT dos itens com as regras  %8.1f ms %8.1f ms\n", s, menor(select));
        std::printf("SELECT dos itens sem regras     %8.1f ms %8.1f ms\n", r, menor(semRegras));
        std::printf("arquivos Roadnet Pedido+Produto %8.1f ms %8.1f ms\n", a, menor(arquivos));
        std::printf("razão arquivos / SELECT com regras: %.2f (meta: no máximo 1.3)\n", a / s);
        std::printf("razão arquivos / SELECT sem regras: %.2f\n", a / r);
        return a / s <= 1.3 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
