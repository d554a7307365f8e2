// Importing a Roadnet file of 5,000 stops in 500 routes, against the bare writes such an import must make
// (500 manifest inserts, 5,000 link inserts, 5,000 order updates in one transaction) on the same database
// in the same run. Prints the best of three rounds of each and their ratio.

#include "BancoBench.h"
#include "InteracaoMuda.h"
#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ImportacaoRotas.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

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

// The writes alone, with the statements prepared once, rolled back at the end.
double escritasNuas(const BancoDados &banco) {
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
    vinculo.param(QStringLiteral("RETORNO"), -1);
    for (int r = 0; r < kRotas; ++r) {
        const int numero = romaneio.param(QStringLiteral("KM"), r + 0.5).primeiroValor().toInt();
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

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();
    const QByteArray arquivo = arquivoRoadnet();

    double melhorNuas = 1e18, melhorImportacao = 1e18;
    for (int rodada = 0; rodada < 3; ++rodada) {
        melhorNuas = std::min(melhorNuas, escritasNuas(banco));

        InteracaoMuda interacao;
        ImportacaoRotas importacao(banco, interacao);
        LeitorRoadnet leitor;
        QElapsedTimer relogio;
        relogio.start();
        const ResultadoImportacao resultado =
            importacao.importa(arquivo, QStringLiteral("bench.txt"), 5, leitor);
        const double ms = relogio.nsecsElapsed() / 1e6;
        if (!resultado.gravado()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(interacao.ultimoErro));
            return 1;
        }
        melhorImportacao = std::min(melhorImportacao, ms);
        // The orders are freed for the next round through the ERP's own undo.
        executaSql(
            banco,
            QStringLiteral("SELECT kovra_ven.pkg_romaneio_desfazer_roteirizados(CAST(:ID AS numeric))"),
            {{QStringLiteral("ID"), resultado.idRetorno}});
    }
    std::printf("route import: %d stops in %d routes\n", kRotas * kParadasPorRota, kRotas);
    std::printf("  bare writes (one transaction):  %8.1f ms\n", melhorNuas);
    std::printf("  import of the Roadnet file:     %8.1f ms  ratio %.2f (limit 3)\n", melhorImportacao,
                melhorImportacao / melhorNuas);
    return 0;
}
