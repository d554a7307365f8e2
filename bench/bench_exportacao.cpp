// Exporting and marking 5,000 orders against 500 orders in the same run: the run must stay linear
// (at most 12 times the time for 10 times the orders).

#include "BancoBench.h"
#include "InteracaoMuda.h"
#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Answers Yes and shows nothing: the benchmark measures the run, not a person.
double exporta(const BancoDados &banco, int empresa, int quantos) {
    const QDate dia(2026, 12, 10);
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    ListaPedidos lista(TipoListaPedidos::Pendentes);
    lista.abre(banco, empresa, dia, dia);
    QVector<int> linhas;
    for (int l = 0; l < quantos && l < lista.rowCount(); ++l)
        linhas << l;
    lista.aplicaSelecao(linhas, ListaSelecionavel::Acao::Marcar);
    InteracaoMuda interacao;
    ExportacaoPedidos exportacao(banco, interacao, parametros, empresa);
    int atualizacoes = 0;
    exportacao.atualizaListas = [&] { ++atualizacoes; };
    QElapsedTimer relogio;
    relogio.start();
    const auto r = exportacao.exportaPedidosPendentes(lista, linhas);
    const double ms = relogio.nsecsElapsed() / 1e6;
    std::printf("  %5d orders: %8.1f ms (%lld marked, %d list refreshes)\n", quantos, ms,
                static_cast<long long>(r.pedidosMarcados.size()), atualizacoes);
    return ms;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();
    QTemporaryDir pasta;
    for (int empresa : {1, 5}) {
        executaSql(banco,
                   QStringLiteral("UPDATE KOVRA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = :P, "
                                  "ROTEIRIZAR_PEDIDOS_FILTRO = 'E' WHERE CODIGO_EMPRESA = :E"),
                   {{QStringLiteral("P"), pasta.path()}, {QStringLiteral("E"), empresa}});
        executaSql(
            banco,
            QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET CODIGO_EMPRESA = :E WHERE CODIGO_EMPRESA IN (1, 5) "
                           "AND SEQUENCIAL_PEDIDO NOT IN (SELECT SEQUENCIAL_PEDIDO FROM "
                           "KOVRA_VEN.PEDIDO_INTEGRACAO)"),
            {{QStringLiteral("E"), empresa}});
        executaSql(banco,
                   QStringLiteral("UPDATE KOVRA_VEN.ITEM_PEDIDO I SET CODIGO_EMPRESA = P.CODIGO_EMPRESA FROM "
                                  "KOVRA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"));
        executaSql(banco, QStringLiteral("ANALYZE")); // plans as on a database in use, not on moved rows
        std::printf("export run, layout %s:\n", empresa == 1 ? "1 (generic files)" : "5 (Roadnet files)");
        // the smaller run twice: the first of a session also pays for warming the statements' plans
        exporta(banco, empresa, 50);
        const double pequeno = exporta(banco, empresa, 500);
        const double grande = exporta(banco, empresa, 5000);
        std::printf("  ratio 5000/500: %.2f (limit 12)\n", grande / pequeno);
    }
    return 0;
}
