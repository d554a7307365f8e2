// Opening the pending list with 20,000 orders and 100,000 items in the period, against the database's own
// execution time of the same statement; the list's resident memory; the selection buttons over 20,000
// shown rows. Prints the figures and the ratios of one run.

#include "BancoBench.h"
#include "common/Configuracao.h"
#include "common/GradeLista.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "routing/ListaPedidos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <cstdio>

namespace {
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

double execucaoNoBanco(const BancoDados &banco, const QString &sql, const QDate &dia) {
    // The server's own execution time of the statement, as EXPLAIN ANALYZE measures it (EXPLAIN cannot be
    // prepared, so the benchmark's fixed values are written into the text).
    QString texto = sql;
    const QString literal = QLatin1Char('\'') + dia.toString(Qt::ISODate) + QLatin1Char('\'');
    texto.replace(QLatin1String(":CODIGO_EMPRESA"), QLatin1String("1"))
        .replace(QLatin1String(":DATA_INICIAL"), literal)
        .replace(QLatin1String(":DATA_FINAL"), literal);
    Consulta c(banco, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") + texto);
    c.executa();
    c.proxima();
    const QString json = c.valor(0).toString();
    const qsizetype i = json.indexOf(QLatin1String("\"Execution Time\":"));
    return json.mid(i + 17)
        .section(QLatin1Char(','), 0, 0)
        .section(QLatin1Char('\n'), 0, 0)
        .trimmed()
        .toDouble();
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();
    const QDate dia(2026, 12, 10);
    const QString sql = sqlListaPedidos(TipoListaPedidos::Pendentes);

    double melhorBanco = 1e18, melhorLista = 1e18;
    long memoria = 0;
    int linhas = 0;
    for (int rodada = 0; rodada < 3; ++rodada) {
        melhorBanco = std::min(melhorBanco, execucaoNoBanco(banco, sql, dia));
        const long antes = rssKb();
        ListaPedidos lista(TipoListaPedidos::Pendentes);
        QElapsedTimer relogio;
        relogio.start();
        lista.abre(banco, 1, dia, dia);
        melhorLista = std::min(melhorLista, relogio.nsecsElapsed() / 1e6);
        memoria = std::max(memoria, rssKb() - antes);
        linhas = lista.rowCount();
    }
    std::printf("pending list: %d orders\n", linhas);
    std::printf("  database execution (EXPLAIN ANALYZE): %8.1f ms\n", melhorBanco);
    std::printf("  opening the list:                     %8.1f ms  ratio %.2f (limit 1.5)\n", melhorLista,
                melhorLista / melhorBanco);
    std::printf("  resident memory of the list:          %8.1f MB (limit 100)\n", memoria / 1024.0);

    ListaPedidos lista(TipoListaPedidos::Pendentes);
    lista.abre(banco, 1, dia, dia);
    GradeLista grade(&lista, colunasVisiveis(TipoListaPedidos::Pendentes), QStringLiteral("cxGridPendentes"));
    grade.resize(1200, 700);
    grade.show();
    QCoreApplication::processEvents();
    double pior = 0;
    for (auto acao : {ListaSelecionavel::Acao::Marcar, ListaSelecionavel::Acao::Inverter,
                      ListaSelecionavel::Acao::Desmarcar}) {
        QElapsedTimer relogio;
        relogio.start();
        grade.filtro()->aplicaSelecao(acao);
        QCoreApplication::processEvents();
        pior = std::max(pior, relogio.nsecsElapsed() / 1e6);
    }
    std::printf("  selection buttons over %d shown rows: %8.1f ms worst (limit 50)\n",
                grade.filtro()->rowCount(), pior);
    return 0;
}
