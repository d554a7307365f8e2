// Importing a Roadnet file of 5,000 stops in 500 routes, and a PathFind file of the same stops with a toll
// on every route, against the bare writes such an import must make (500 manifest inserts, 5,000 link
// inserts, 5,000 order updates in one transaction; for PathFind also 500 expense headers and 500 toll
// items) on the same database in the same run. Prints the medians of five rounds of each and their ratios;
// exit code 2 when a ratio is past its limit.

#include "BancoBench.h"
#include "InteracaoMuda.h"
#include "Medidas.h"
#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ImportacaoRotas.h"
#include "routing/planejadores/pathfind/ComplementoPathFind.h"
#include "routing/planejadores/pathfind/LeitorPathFind.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kRotas = 500, kParadasPorRota = 10, kPrimeiroPedido = 30001;

QByteArray arquivoRoadnet() {
    QByteArray conteudo;
    for (int i = 0; i < kRotas * kParadasPorRota; ++i)
        conteudo += QStringLiteral("ABC1D23;%1,5;%2;2026-12-11;%3;%4\r\n")
                        .arg(i / kParadasPorRota)
                        .arg(i % kParadasPorRota + 1)
                        .arg(kPrimeiroPedido + i)
                        .arg(i / kParadasPorRota + 1)
                        .toLatin1();
    return conteudo;
}

// A header of 90 characters per route with its toll, then its stop lines (first layout).
QByteArray arquivoPathFind() {
    QByteArray conteudo;
    for (int r = 0; r < kRotas; ++r) {
        conteudo += QStringLiteral("HEADER ABC1D23 %1%2%3%4%5\r\n")
                        .arg(QString(), 9)
                        .arg(kParadasPorRota, 2)
                        .arg(QString(), 49)
                        .arg(QStringLiteral("%1.5").arg(r), 8)
                        .arg(QStringLiteral("7.5"), 7)
                        .toLatin1();
        for (int p = 0; p < kParadasPorRota; ++p)
            conteudo += QStringLiteral("       ABC1D23  %1%2%3%4   -23.550520 -46.633308\r\n")
                            .arg(p + 1, 3)
                            .arg(100, 15)
                            .arg(QString(), 9)
                            .arg(kPrimeiroPedido + r * kParadasPorRota + p, 15)
                            .toLatin1();
    }
    return conteudo;
}

// The writes alone, with the statements prepared once, rolled back at the end; with pedagio, each route
// also gets an expense header and its toll item.
double escritasNuas(const BancoDados &banco, bool pedagio) {
    QElapsedTimer relogio;
    relogio.start();
    banco.iniciaTransacao();
    Consulta romaneio(
        banco, QStringLiteral(
                   "INSERT INTO KOVRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, TIPO_TRANSPORTE, "
                   "LIBERADO, KM_FINAL, USUARIO_VISTO, CODIGO_VEICULO) VALUES (%1, 5, 'PR', 1, "
                   "CAST(:KM AS numeric), 'bench', 1) RETURNING SEQUENCIAL_ROMANEIO")
                   .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_ROMANEIO"))));
    Consulta vinculo(
        banco,
        QStringLiteral("INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                       "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
                       "SEQUENCIAL_PEDIDO) VALUES (%1, :RETORNO, 5, 'ABC1D23', CAST(:ORDEM AS numeric), "
                       ":PEDIDO)")
            .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))));
    Consulta pedido(banco, QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, "
                                          "ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
    executaSql(banco, QStringLiteral(
                          "INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, "
                          "CODIGO_EMPRESA, DATA_IMPORTACAO, SITUACAO) VALUES (-1, 5, LOCALTIMESTAMP, 'F')"));
    Consulta despesa(banco,
                     QStringLiteral("INSERT INTO KOVRA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, "
                                    "CODIGO_EQUIPAMENTO, KM_FINAL, SEQUENCIAL_ROMANEIO) VALUES (%1, 1, "
                                    "CAST(:KM AS numeric), :ROMANEIO) RETURNING SEQUENCIAL_CONTROLE")
                         .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_LANCAMENTO_DESPESA"))));
    Consulta item(
        banco, QStringLiteral("INSERT INTO KOVRA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, "
                              "SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA) VALUES (%1, "
                              ":CONTROLE, 9, 7.5)")
                   .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_ITEM_LANCAMENTO_DESPESA"))));
    vinculo.param(QStringLiteral("RETORNO"), -1);
    for (int r = 0; r < kRotas; ++r) {
        const int numero = romaneio.param(QStringLiteral("KM"), r + 0.5).primeiroValor().toInt();
        if (pedagio) {
            const QVariant controle = despesa.param(QStringLiteral("KM"), r + 0.5)
                                          .param(QStringLiteral("ROMANEIO"), numero)
                                          .primeiroValor();
            item.param(QStringLiteral("CONTROLE"), controle).executa();
        }
        for (int p = 0; p < kParadasPorRota; ++p) {
            const int chave = kPrimeiroPedido + r * kParadasPorRota + p;
            vinculo.param(QStringLiteral("ORDEM"), p + 1).param(QStringLiteral("PEDIDO"), chave).executa();
            pedido.param(QStringLiteral("ROMANEIO"), numero)
                .param(QStringLiteral("ORDEM"), p + 1)
                .param(QStringLiteral("PEDIDO"), chave)
                .executa();
        }
    }
    const double ms = relogio.nsecsElapsed() / 1e6;
    banco.desfaz();
    return ms;
}

} // namespace

// One import of the file, then the ERP's own undo so the orders are free again for the next round.
double importa(const BancoDados &banco, const QByteArray &arquivo, LeitorRotas &leitor) {
    InteracaoMuda interacao;
    ImportacaoRotas importacao(banco, interacao);
    QElapsedTimer relogio;
    relogio.start();
    const ResultadoImportacao resultado = importacao.importa(arquivo, QStringLiteral("bench.txt"), 5, leitor);
    const double ms = relogio.nsecsElapsed() / 1e6;
    if (!resultado.gravado()) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(interacao.ultimoErro));
        std::exit(1);
    }
    executaSql(banco,
               QStringLiteral("SELECT kovra_ven.pkg_romaneio_desfazer_roteirizados(CAST(:ID AS numeric))"),
               {{QStringLiteral("ID"), resultado.idRetorno}});
    return ms;
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();

    const QByteArray roadnet = arquivoRoadnet(), pathfind = arquivoPathFind();
    // Rounds interleaved, so that the load of the shared machine weighs on all four alike; medians.
    constexpr int rodadas = 5;
    std::vector<double> nuas, nuasComPedagio, importacoesRoadnet, importacoesPathFind;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        nuas.push_back(escritasNuas(banco, false));
        LeitorRoadnet leitorRoadnet;
        importacoesRoadnet.push_back(importa(banco, roadnet, leitorRoadnet));
        nuasComPedagio.push_back(escritasNuas(banco, true));
        LeitorPathFind leitorPathFind(LeitorPathFind::Layout::Primeiro,
                                      std::make_unique<ComplementoPathFind>(9));
        importacoesPathFind.push_back(importa(banco, pathfind, leitorPathFind));
    }
    const double n = mediana(nuas), np = mediana(nuasComPedagio), r = mediana(importacoesRoadnet),
                 p = mediana(importacoesPathFind);
    std::printf("route import: %d stops in %d routes, medians of %d rounds\n", kRotas * kParadasPorRota,
                kRotas, rodadas);
    std::printf("  bare writes (one transaction):  %8.1f ms\n", n);
    std::printf("  import of the Roadnet file:     %8.1f ms  ratio %.2f (limit 1.2)\n", r, r / n);
    std::printf("  bare writes with tolls:         %8.1f ms\n", np);
    std::printf("  import of the PathFind file:    %8.1f ms  ratio %.2f (limit 1.5)\n", p, p / np);
    return r / n <= 1.2 && p / np <= 1.5 ? 0 : 2;
}
