// Time and peak memory of writing a big grid as a workbook, beside writing the same cells as CSV in the
// same run. Each measurement runs in a child process of its own, so that its peak resident memory
// (VmHWM) is its own.
//
//   bench_planilha [--pasta DIR]          all measurements, one table and the verdict (exit code 2 when a
//                                         limit is passed)
//   bench_planilha --filho MODO LINHAS DIR   one measurement (MODO: gera, csv, xls, xlsx)
#include "Medidas.h"
#include "common/arquivos/Planilha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The parent process runs this same executable once per measurement. The child builds every row
// from its index, writes it in the mode asked for and prints one line with the seconds, the peak
// in kB and the file size, which the parent parses back. The parent repeats all the series over
// several rounds and judges the medians. Every mode draws its rows from the same generator, so the
// times and sizes compare equal content.
constexpr int Colunas = 20;
// Where the generation-only measurement puts its result, so that the rows are not optimised away.
volatile double sumidouro = 0;

// A grid like the order lists: codes, names and addresses (mostly distinct), cities and states
// (repeated), dates, weights and values.
QList<ColunaPlanilha> colunasDaGrade() {
    // The order must match the cells of linhaDaGrade, as titles and cells are paired by position
    // only. A title too few would still compile and leave a null pointer at the end.
    const char *titulos[Colunas] = {"Sequencial", "Pedido",   "CNPJ Cliente", "Razão Social", "Nome Fantasia",
                                    "Endereço",   "Bairro",   "Cidade",       "UF",           "CEP",
                                    "Emissão",    "Entrega",  "Peso",         "Volume",       "Valor",
                                    "Tempo",      "Situação", "Vendedor",     "Observação",   "Selecionado"};
    QList<ColunaPlanilha> r;
    for (const char *t : titulos)
        r.append({QString::fromUtf8(t), 14});
    return r;
}

// Depends on the index alone, so every mode and round gets identical rows.
QList<CelulaPlanilha> linhaDaGrade(int i) {
    // The lists are static so that they are built once and not charged to each row.
    static const QStringList cidades{u"São Paulo"_s,      u"Belo Horizonte"_s, u"Curitiba"_s, u"Goiânia"_s,
                                     u"Ribeirão Preto"_s, u"Uberlândia"_s,     u"Maringá"_s,  u"Londrina"_s};
    static const QStringList ufs{u"SP"_s, u"MG"_s, u"PR"_s, u"GO"_s};
    static const QDate base(2026, 1, 1);
    const QString n = QString::number(i);
    // Row 7, for example, gives 100007, PV00000007, CNPJ 11222333000779, Londrina, GO, dates 8 and
    // 10 January 2026, weight 17.75, value 107.81, situation L and an empty observation. City and
    // state cycle separately, so the pairs are not real geography.
    return {
        CelulaPlanilha::deNumero(100000 + i),
        CelulaPlanilha::deTexto(u"PV"_s + n.rightJustified(8, u'0')),
        CelulaPlanilha::deTexto(QString::number(11222333000100LL + i * 97LL)),
        CelulaPlanilha::deTexto(u"Comercial de Alimentos São João "_s + n + u" Ltda"_s),
        CelulaPlanilha::deTexto(u"Mercearia "_s + n),
        CelulaPlanilha::deTexto(u"Rua das Acácias, "_s + QString::number(i % 2000)),
        CelulaPlanilha::deTexto(u"Bairro "_s + QString::number(i % 300)),
        CelulaPlanilha::deTexto(cidades.at(i % cidades.size())),
        CelulaPlanilha::deTexto(ufs.at(i % ufs.size())),
        CelulaPlanilha::deTexto(QString::number(10000000 + i % 90000000)),
        CelulaPlanilha::deData(base.addDays(i % 365)),
        CelulaPlanilha::deData(base.addDays(i % 365 + 2)),
        CelulaPlanilha::deNumero(12.5 + i % 1000 * 0.75),
        CelulaPlanilha::deNumero(i % 120),
        CelulaPlanilha::deNumero(99.9 + i % 5000 * 1.13, u"#,##0.00"_s),
        CelulaPlanilha::deNumero(15),
        CelulaPlanilha::deTexto(i % 7 ? u"L"_s : u"B"_s),
        CelulaPlanilha::deTexto(u"Vendedor "_s + QString::number(i % 40)),
        i % 10 ? CelulaPlanilha::vazia() : CelulaPlanilha::deTexto(u"Entregar pela manhã"_s),
        CelulaPlanilha::deNumero(i % 2),
    };
}

QString textoCsv(const CelulaPlanilha &c) {
    switch (c.tipo) {
    case CelulaPlanilha::Tipo::Vazia:
        return QString();
    case CelulaPlanilha::Tipo::Texto:
        // Quotes go round a text only when it holds the separator or a quote, and inner quotes are
        // doubled: a"b becomes "a""b".
        return c.texto.contains(u';') || c.texto.contains(u'"')
                   ? u"\""_s + QString(c.texto).replace(u"\""_s, u"\"\""_s) + u"\""_s
                   : c.texto;
    case CelulaPlanilha::Tipo::Numero:
        // Fifteen significant digits hide binary rounding noise and add no trailing zeros: 12.5
        // stays 12.5.
        return QString::number(c.numero, 'g', 15);
    case CelulaPlanilha::Tipo::Data:
        // The number is a count of days from 30 December 1899, so 46023 gives 01/01/2026. The cast
        // drops any fraction of a day.
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(c.numero)).toString(u"dd/MM/yyyy"_s);
    }
    return QString();
}

// Finds a line such as "VmHWM:  5120 kB" and returns 5120; -1 means that the file or the line
// could not be read. The peak covers the whole life of the process, Qt's start included.
long picoMemoriaKb() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Standard output must carry nothing but the result line, since mede splits it into exactly three
// fields.
int filho(const QString &modo, int linhas, const QString &pasta) {
    QElapsedTimer relogio;
    relogio.start();
    QString arquivo;
    if (modo == u"gera") {
        double soma = 0;
        for (int i = 0; i < linhas; ++i)
            soma += linhaDaGrade(i).first().numero;
        sumidouro = soma;
    } else if (modo == u"csv") {
        arquivo = QDir(pasta).filePath(u"grade.csv"_s);
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
        // Declared after the file, so it is destroyed first and flushes its buffer into a file
        // still open. Both end with this block, before the clock and the size are read.
        QTextStream s(&f);
        QStringList titulos;
        for (const auto &c : colunasDaGrade())
            titulos << c.titulo;
        s << titulos.join(u';') << "\r\n";
        for (int i = 0; i < linhas; ++i) {
            const auto linha = linhaDaGrade(i);
            for (int c = 0; c < linha.size(); ++c)
                s << (c ? ";" : "") << textoCsv(linha.at(c));
            s << "\r\n";
        }
    } else {
        // The mode doubles as the file extension, so xls and xlsx share this branch.
        arquivo = QDir(pasta).filePath(u"grade."_s + modo);
        Planilha p(arquivo, u"Pedidos"_s, colunasDaGrade(), linhas);
        for (int i = 0; i < linhas; ++i)
            p.escreveLinha(linhaDaGrade(i));
        p.salva();
    }
    const double segundos = relogio.nsecsElapsed() / 1e9;
    std::printf("%.3f %ld %lld\n", segundos, picoMemoriaKb(),
                arquivo.isEmpty() ? 0LL : QFileInfo(arquivo).size());
    return 0;
}

// Zero seconds stands for a failed measurement; main tests for it.
struct Medida {
    double segundos = 0;
    long picoKb = 0;
    qint64 bytes = 0;
};

Medida mede(const QString &modo, int linhas, const QString &pasta) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {u"--filho"_s, modo, QString::number(linhas), pasta});
    // No time limit, as a big grid may take longer than Qt's default of 30 seconds.
    p.waitForFinished(-1);
    const QStringList campos = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
    // A child that never started leaves empty output, which splits into one field and is refused
    // here.
    if (p.exitCode() != 0 || campos.size() != 3) {
        std::fprintf(stderr, "measurement %s failed\n", qPrintable(modo));
        return {};
    }
    return {campos.at(0).toDouble(), campos.at(1).toLong(), campos.at(2).trimmed().toLongLong()};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Tested before the temporary folder is made, so a child creates none and uses the one it was
    // given.
    if (args.size() == 5 && args.at(1) == u"--filho")
        return filho(args.at(2), args.at(3).toInt(), args.at(4));

    QTemporaryDir temporaria;
    const int iPasta = args.indexOf(u"--pasta"_s);
    const QString pasta = iPasta > 0 && iPasta + 1 < args.size() ? args.at(iPasta + 1) : temporaria.path();
    QDir().mkpath(pasta);

    // Rounds interleaved, so that the load of the shared machine weighs on every mode alike; medians.
    constexpr int rodadas = 3;
    // The small .xlsx series exists only to measure memory growth. The .xls format holds at most
    // 65,536 rows per sheet, hence its lower count.
    constexpr int linhasXlsx = 100000, linhasXlsxPequena = 10000, linhasXls = 60000;
    struct Serie {
        const char *modo;
        int linhas;
        std::vector<double> segundos, picoMb;
        double arquivoMb = 0;
    };
    // Each pair of mode and row count must be unique, because serie() returns the first match.
    std::vector<Serie> series{{"gera", linhasXlsx, {}, {}}, {"csv", linhasXlsx, {}, {}},
                              {"xlsx", linhasXlsx, {}, {}}, {"xlsx", linhasXlsxPequena, {}, {}},
                              {"gera", linhasXls, {}, {}},  {"csv", linhasXls, {}, {}},
                              {"xls", linhasXls, {}, {}}};
    for (int rodada = 0; rodada < rodadas; ++rodada)
        for (Serie &s : series) {
            // Runs one child at a time; series of the same mode overwrite the same file in the
            // folder.
            const Medida m = mede(QString::fromLatin1(s.modo), s.linhas, pasta);
            if (m.segundos <= 0)
                return 1;
            s.segundos.push_back(m.segundos);
            s.picoMb.push_back(m.picoKb / 1024.0);
            s.arquivoMb = m.bytes / 1048576.0;
        }
    // The result of the search is dereferenced directly, so ask only for pairs listed above.
    auto serie = [&](const char *modo, int linhas) -> const Serie & {
        return *std::find_if(series.begin(), series.end(), [&](const Serie &s) {
            return qstrcmp(s.modo, modo) == 0 && s.linhas == linhas;
        });
    };
    std::printf("%-6s %8s %9s %12s %10s %12s   (medians of %d rounds)\n", "modo", "linhas", "segundos",
                "x CSV", "pico MB", "arquivo MB", rodadas);
    for (const Serie &s : series) {
        const double csv = mediana(serie("csv", s.linhas == linhasXls ? linhasXls : linhasXlsx).segundos);
        // No CSV was timed at the small row count, so that line prints 0.00 as its ratio.
        const double csvDaSerie = s.linhas == linhasXlsxPequena ? 0 : csv;
        std::printf("%-6s %8d %9.3f %12.2f %10.1f %12.1f\n", s.modo, s.linhas, mediana(s.segundos),
                    csvDaSerie > 0 ? mediana(s.segundos) / csvDaSerie : 0.0, mediana(s.picoMb), s.arquivoMb);
    }
    std::printf("gera: building the cells only (no file); %d columns per row\n", Colunas);

    const double xlsxSobreCsv =
        mediana(serie("xlsx", linhasXlsx).segundos) / mediana(serie("csv", linhasXlsx).segundos);
    // Constant memory: ten times the rows may not take more than 2 MB more at the peak.
    const double crescimentoXlsx =
        mediana(serie("xlsx", linhasXlsx).picoMb) - mediana(serie("xlsx", linhasXlsxPequena).picoMb);
    const double picoXls = mediana(serie("xls", linhasXls).picoMb);
    std::printf(
        ".xlsx %d rows: %.2f times the CSV (limit 3); peak %.1f MB more than with %d rows (limit 2)\n",
        linhasXlsx, xlsxSobreCsv, crescimentoXlsx, linhasXlsxPequena);
    std::printf(".xls %d rows: peak %.1f MB (limit 30)\n", linhasXls, picoXls);
    // A value equal to its limit still passes. Exit code 1 is kept for a measurement that failed.
    return xlsxSobreCsv <= 3 && crescimentoXlsx <= 2 && picoXls <= 30 ? 0 : 2;
}
