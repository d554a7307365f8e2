// Exporting and marking 5,000 orders against 500 orders in the same run: the run must stay linear (at most
// 10.5 times the time for 10 times the orders). And the 5,000 orders' run against the bare writes of the
// same files and rows, in the same round, all in one transaction: for the generic layout the bytes of its
// files written into new files, for Roadnet its writers run on their own over the same orders (the files
// are the database's rows read and written); then the rows the run must write: the orders' row locks (in
// PostgreSQL a lock is written into the row) and the marks, each with the run's own statement. What the run
// adds to them (the second reading, the lines, files under temporary names and their journal, naming) must
// keep it within 1.3 times. The ratio against the files and marks alone, without the locks, is printed
// beside it. Medians over five rounds; each round's orders are unmarked again before it.

#include "BancoBench.h"
#include "InteracaoMuda.h"
#include "Medidas.h"
#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ConsultasRemessa.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
struct Medida {
    double ms = 0;
    ExportacaoPedidos::Resultado resultado;
};

struct Nuas {
    double ms = 0;        // files, locks and marks
    double semTravas = 0; // files and marks
};

// Answers Yes and shows nothing: the benchmark measures the run, not a person.
Medida exporta(const BancoDados &banco, int empresa, int quantos) {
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
    return {ms, r};
}

// The rows a round deleted cleared away, so that the run and the bare writes each meet the tables as
// the other did (and autovacuum does not land inside one of them).
void arruma(const BancoDados &banco) {
    executaSql(banco, QStringLiteral("VACUUM KOVRA_VEN.PEDIDO_INTEGRACAO, KOVRA_VEN.PEDIDO"));
}

// What the run had to write, written bare (see above); its marks are taken back first.
Nuas escritasNuas(const BancoDados &banco, int empresa, const ExportacaoPedidos::Resultado &r) {
    std::vector<QByteArray> conteudos;
    for (const QString &caminho : r.arquivos) {
        QFile f(caminho);
        f.open(QIODevice::ReadOnly);
        conteudos.push_back(f.readAll());
    }
    QVariantList pedidos, situacoes;
    for (const TPedidoRoadnet &m : r.marcas) {
        pedidos << m.numeroPedido.trimmed().toLongLong();
        situacoes << m.situacaoPedido;
    }
    executaSql(banco,
               QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = "
                              "ANY (CAST(:P AS integer[]))"),
               {{QStringLiteral("P"), TextoMatriz(pedidos)}});
    arruma(banco);
    InteracaoMuda interacao;
    QTemporaryDir destino;
    QElapsedTimer relogio;
    relogio.start();
    banco.iniciaTransacao();
    if (empresa == 1) {
        for (size_t i = 0; i < conteudos.size(); ++i) {
            QFile f(destino.filePath(QString::number(i)));
            f.open(QIODevice::WriteOnly);
            f.write(conteudos[i]);
            f.close();
        }
    } else {
        LimpaClausulaIn(banco, 1);
        executaSql(banco,
                   QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO) "
                                  "SELECT 1, P FROM unnest(CAST(:P AS integer[])) P"),
                   {{QStringLiteral("P"), TextoMatriz(pedidos)}});
        const ContextoRemessa contexto{banco, interacao, destino.path(), empresa, {}, {}, nullptr};
        geraRemessaClienteRoadnet(contexto, ConsultaClientes::remessa());
        geraRemessaPedidoRoadnet(contexto);
    }
    QElapsedTimer travas;
    travas.start();
    Consulta(banco, ExportacaoPedidos::sqlReservaPedidos())
        .param(QStringLiteral("PEDIDOS"), TextoMatriz(pedidos))
        .executa();
    const double msTravas = travas.nsecsElapsed() / 1e6;
    Consulta(banco, ExportacaoPedidos::sqlMarcaPedidos())
        .param(QStringLiteral("PEDIDOS"), TextoMatriz(pedidos))
        .param(QStringLiteral("SITUACOES"), TextoMatriz(situacoes))
        .param(QStringLiteral("SITUACAO_INTEGRACAO"), QStringLiteral("E"))
        .param(QStringLiteral("NOME_ARQUIVO"), r.nomeMarcacao.left(100))
        .executa();
    banco.confirma();
    const double ms = relogio.nsecsElapsed() / 1e6;
    return {ms, ms - msTravas};
}

// The company's orders unmarked again, for the next round.
void desmarca(const BancoDados &banco, int empresa) {
    executaSql(banco,
               QStringLiteral("DELETE FROM KOVRA_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO IN "
                              "(SELECT SEQUENCIAL_PEDIDO FROM KOVRA_VEN.PEDIDO WHERE CODIGO_EMPRESA = :E)"),
               {{QStringLiteral("E"), empresa}});
    arruma(banco);
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();
    QTemporaryDir pasta;
    bool ok = true;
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
        // the smaller run first: the first of a session also pays for warming the statements' plans
        exporta(banco, empresa, 50);
        std::vector<double> lineares, sobreNuas, sobreSemTravas;
        for (int rodada = 0; rodada < 5; ++rodada) {
            desmarca(banco, empresa);
            const double pequeno = exporta(banco, empresa, 500).ms;
            desmarca(banco, empresa);
            const Medida grande = exporta(banco, empresa, 5000);
            const Nuas nuas = escritasNuas(banco, empresa, grande.resultado);
            std::printf(
                "  the same files, locks and marks written bare: %8.1f ms (%.1f ms without the locks)\n",
                nuas.ms, nuas.semTravas);
            lineares.push_back(grande.ms / pequeno);
            sobreNuas.push_back(grande.ms / nuas.ms);
            sobreSemTravas.push_back(grande.ms / nuas.semTravas);
        }
        desmarca(banco, empresa);
        const double linear = mediana(lineares), sobre = mediana(sobreNuas);
        std::printf("  ratio 5000/500: %.2f (limit 10.5)\n", linear);
        std::printf("  ratio run/bare writes: %.2f (limit 1.3); against the files and marks alone: %.2f\n",
                    sobre, mediana(sobreSemTravas));
        ok = ok && linear <= 10.5 && sobre <= 1.3;
    }
    return ok ? 0 : 2;
}
