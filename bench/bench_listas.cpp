// Opening the pending list with 20,000 orders and 100,000 items in the period, against the database's own
// execution time of the same statement; the list's resident memory; the selection buttons over 20,000
// shown rows. Prints the figures and the ratios of one run, medians of its rounds; exit code 2 when one is
// past its limit.

#include "BancoBench.h"
#include "Medidas.h"
#include "common/Configuracao.h"
#include "common/GradeLista.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "routing/ListaPedidos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QTableView>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {
long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The statement with the benchmark's fixed values written into its text (EXPLAIN cannot be prepared).
QString comLiterais(QString sql, const QDate &dia) {
    const QString literal = QLatin1Char('\'') + dia.toString(Qt::ISODate) + QLatin1Char('\'');
    return sql.replace(QLatin1String(":CODIGO_EMPRESA"), QLatin1String("1"))
        .replace(QLatin1String(":DATA_INICIAL"), literal)
        .replace(QLatin1String(":DATA_FINAL"), literal);
}

double execucaoNoBanco(const BancoDados &banco, const QString &sql, const QDate &dia) {
    // The server's own execution time of the statement, as EXPLAIN ANALYZE measures it.
    Consulta c(banco, QStringLiteral("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ") + comLiterais(sql, dia));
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
// The same statement fetched bare through libpq on the same session, every value read as text: what
// the server's execution, its output of the rows and their transfer cost, with no list built.
double buscaNua(const BancoDados &banco, const QString &sql, const QDate &dia) {
    const QVariant handle = banco.db().driver()->handle();
    PGconn *conexao = *static_cast<PGconn *const *>(handle.constData());
    const QByteArray texto = comLiterais(sql, dia).toUtf8();
    QElapsedTimer relogio;
    relogio.start();
    PGresult *r = PQexec(conexao, texto.constData());
    qint64 bytes = 0;
    for (int l = 0; l < PQntuples(r); ++l)
        for (int c = 0; c < PQnfields(r); ++c)
            bytes += PQgetlength(r, l, c) + (PQgetvalue(r, l, c)[0] != 0);
    const double ms = relogio.nsecsElapsed() / 1e6;
    if (PQresultStatus(r) != PGRES_TUPLES_OK || bytes == 0)
        std::fprintf(stderr, "bare fetch failed: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    return ms;
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BancoDados banco = abreBancoBench();
    const QDate dia(2026, 12, 10);
    const QString sql = sqlListaPedidos(TipoListaPedidos::Pendentes);

    // Rounds interleaved, so that the load of the shared machine weighs on both alike; medians.
    constexpr int rodadas = 5;
    std::vector<double> execucoes, buscas, aberturas;
    long memoria = 0;
    int linhas = 0;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        execucoes.push_back(execucaoNoBanco(banco, sql, dia));
        buscas.push_back(buscaNua(banco, sql, dia));
        const long antes = rssKb();
        ListaPedidos lista(TipoListaPedidos::Pendentes);
        QElapsedTimer relogio;
        relogio.start();
        lista.abre(banco, 1, dia, dia);
        aberturas.push_back(relogio.nsecsElapsed() / 1e6);
        memoria = std::max(memoria, rssKb() - antes);
        linhas = lista.rowCount();
    }
    const double execucao = mediana(execucoes), abertura = mediana(aberturas);
    std::printf("pending list: %d orders, medians of %d rounds\n", linhas, rodadas);
    std::printf("  database execution (EXPLAIN ANALYZE): %8.1f ms\n", execucao);
    std::printf("  opening the list:                     %8.1f ms  ratio %.2f (limit 1.15)\n", abertura,
                abertura / execucao);
    std::printf("  for reference, the rows fetched bare: %8.1f ms  (the list takes %.2f times that)\n",
                mediana(buscas), abertura / mediana(buscas));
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
    return abertura / execucao <= 1.15 && memoria <= 100 * 1024 && pior <= 50 ? 0 : 2;
}
