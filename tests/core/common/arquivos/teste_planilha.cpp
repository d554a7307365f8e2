#include "LeitorPlanilha.h"
#include "common/arquivos/Planilha.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;
using Formato = Planilha::Formato;

namespace {

QStringList arquivosDa(const QTemporaryDir &dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

int arquivosAbertos() {
    return QDir(u"/proc/self/fd"_s).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

QByteArray resumoDe(const QString &caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QList<CelulaPlanilha> textos(const QStringList &t) {
    QList<CelulaPlanilha> r;
    for (const auto &s : t)
        r << CelulaPlanilha::deTexto(s);
    return r;
}

void escreveSimples(const QString &caminho, const QString &conteudo) {
    Planilha p(caminho, u"Aba"_s, {{u"Conteúdo"_s, 10}});
    p.escreveLinha(textos({conteudo}));
    p.salva();
}

class PlanilhaPorFormato : public ::testing::TestWithParam<const char *> {
protected:
    QTemporaryDir dir;
    QString caminho(const QString &base) const { return dir.filePath(base + u"."_s + GetParam()); }
};

// Everything the Visilog workbooks and the grid export put in a sheet, read back by another program.
TEST_P(PlanilhaPorFormato, OutroLeitorLeOQueFoiEscrito) {
    const QString arquivo = caminho(u"PED13122026_210509"_s);
    const QList<ColunaPlanilha> colunas{{u"Documento"_s, 12}, {u"Nome"_s, 30},
                                        {u"Peso"_s, 7},       {u"Dt Prevista de Operacao"_s, 26},
                                        {u"Emissão"_s, 0},    {u"Obs."_s, 7.5}};
    QStringList gerados;
    {
        Planilha p(arquivo, u"Pedidos_xls"_s, colunas);
        p.escreveLinha({CelulaPlanilha::deTexto(u"000123"_s),
                        CelulaPlanilha::deTexto(u"Açúcar União — São João d'Aliança"_s),
                        CelulaPlanilha::deNumero(1234.5), CelulaPlanilha::deData(QDate(2026, 12, 13)),
                        CelulaPlanilha::deDataHora(QDateTime(QDate(2026, 12, 13), QTime(21, 5, 9))),
                        CelulaPlanilha::deTexto(u"€ 10,00"_s)});
        p.escreveLinha({CelulaPlanilha::deTexto(u"124"_s), CelulaPlanilha::vazia(),
                        CelulaPlanilha::deNumero(-0.25), CelulaPlanilha::deData(QDate()),
                        CelulaPlanilha::deNumero(42, u"#,##0.00"_s),
                        CelulaPlanilha::deNumero(std::numeric_limits<double>::quiet_NaN())});
        // Enough distinct texts, Latin-1 and not, of many lengths, for the shared strings of a .xls to
        // run over many records; repeated texts are stored once and must still read back everywhere.
        for (int i = 0; i < 1500; ++i) {
            const QString t = (i % 3 ? u"Cliente nº %1 — Ação "_s : u"Mercearia São José %1 "_s).arg(i) +
                              QString(i % 47, i % 2 ? u'ç' : u'ő');
            gerados << t;
            p.escreveLinha(textos({QString::number(i), t, i % 5 ? u"SP"_s : u"MG"_s}));
        }
        p.salva();
        EXPECT_EQ(p.linhas(), 1502);
    }
    EXPECT_EQ(arquivosDa(dir), QStringList{QFileInfo(arquivo).fileName()}); // no temporary left

    const PlanilhaLida l = lePlanilha(arquivo);
    EXPECT_EQ(l.formato, QString::fromLatin1(GetParam()));
    EXPECT_EQ(l.avisos, QString());
    EXPECT_EQ(l.abas, QStringList{u"Pedidos_xls"_s});
    ASSERT_EQ(l.linhas, 1503);
    EXPECT_EQ(l.textos(0), (QStringList{u"Documento"_s, u"Nome"_s, u"Peso"_s, u"Dt Prevista de Operacao"_s,
                                        u"Emissão"_s, u"Obs."_s}));
    // Both formats store a width with the column's margin (5 pixels of a 7-pixel digit), as Excel does,
    // so that the application shows the width asked for, to the pixel. A column without width keeps the
    // default one.
    EXPECT_EQ(l.larguras.keys(), (QList<int>{0, 1, 2, 3, 5}));
    for (int c : l.larguras.keys())
        EXPECT_NEAR(l.larguras.value(c) - 5.0 / 7, colunas.at(c).largura, 0.08) << "column " << c;

    const QJsonObject esperado1[] = {
        {{"tipo", "texto"}, {"valor", "000123"}},
        {{"tipo", "texto"}, {"valor", u"Açúcar União — São João d'Aliança"_s}},
        {{"tipo", "numero"}, {"valor", 1234.5}, {"formato", "General"}},
        {{"tipo", "data"}, {"valor", "2026-12-13T00:00:00"}, {"formato", "dd/mm/yyyy"}},
        {{"tipo", "data"}, {"valor", "2026-12-13T21:05:09"}, {"formato", "dd/mm/yyyy hh:mm:ss"}},
        {{"tipo", "texto"}, {"valor", u"€ 10,00"_s}},
    };
    for (int c = 0; c < 6; ++c) {
        QJsonObject lida = l.celula(1, c);
        lida.remove("numero");
        EXPECT_EQ(lida, esperado1[c]) << "column " << c;
    }
    EXPECT_EQ(l.celula(2, 1).value("tipo"), "vazia");
    EXPECT_EQ(l.celula(2, 2).value("valor").toDouble(), -0.25);
    EXPECT_EQ(l.celula(2, 3).value("tipo"), "vazia");
    EXPECT_EQ(l.celula(2, 4).value("valor").toDouble(), 42);
    EXPECT_EQ(l.celula(2, 4).value("formato"), "#,##0.00");
    EXPECT_EQ(l.celula(2, 5).value("tipo"), "vazia");
    for (int i = 0; i < gerados.size(); ++i)
        ASSERT_EQ(l.textos(3 + i),
                  (QStringList{QString::number(i), gerados.at(i), i % 5 ? u"SP"_s : u"MG"_s}))
            << "row " << 3 + i;
}

// Texts longer than a .xls record, cut at every kind of place: a header that no longer fits, Latin-1
// and UTF-16 characters going on in the next record, a text over several records, and the longest
// text a cell holds.
TEST_P(PlanilhaPorFormato, TextosLongos) {
    const QString arquivo = caminho(u"textos"_s);
    const QStringList t{
        QString(8211, u'a'),                                    // leaves 2 bytes: next header moves on
        QString(4104, u'é') + u"€"_s,                           // UTF-16, leaves 11 bytes
        u"€123456789"_s,                                        // 4 characters here, 6 in the next record
        QString(20000, u'x') + u"fim"_s,                        // over three records
        QString(CelulaPlanilha::MaximoTexto, u'ã') + u"corte"_s // cut to what a cell holds
    };
    {
        Planilha p(arquivo, u"Textos"_s, {{}, {}, {}, {}, {}}); // no captions: the texts come first
        p.escreveLinha(textos(t));
        p.escreveLinha(textos({t.at(2), u"depois"_s}));
        p.salva();
    }
    const PlanilhaLida l = lePlanilha(arquivo);
    EXPECT_EQ(l.avisos, QString());
    ASSERT_EQ(l.linhas, 3);
    EXPECT_EQ(l.textos(0), QStringList());
    QStringList esperado = t;
    esperado.last().truncate(CelulaPlanilha::MaximoTexto);
    EXPECT_EQ(l.textos(1), esperado);
    EXPECT_EQ(l.textos(2), (QStringList{t.at(2), u"depois"_s}));
}

// Replacing a file writes the new workbook; abandoning a workbook half-way, or failing, leaves the file
// that was there as it was, nothing else in the folder, and no file open.
TEST_P(PlanilhaPorFormato, SubstituiOuDeixaComoEstava) {
    const QString arquivo = caminho(u"clientes"_s);
    escreveSimples(arquivo, u"primeira"_s);
    const QByteArray antes = resumoDe(arquivo);
    const int abertos = arquivosAbertos();
    {
        Planilha p(arquivo, u"Aba"_s, {{u"Conteúdo"_s, 10}});
        p.escreveLinha(textos({u"abandonada"_s}));
    }
    EXPECT_EQ(resumoDe(arquivo), antes);
    EXPECT_EQ(arquivosDa(dir).size(), 1);
    EXPECT_EQ(arquivosAbertos(), abertos);

    escreveSimples(arquivo, u"segunda"_s);
    EXPECT_EQ(lePlanilha(arquivo).textos(1), QStringList{u"segunda"_s});
    EXPECT_EQ(arquivosDa(dir).size(), 1);
}

TEST_P(PlanilhaPorFormato, PastaQueNaoRecebeOArquivo) {
    const QString semPasta = dir.filePath(u"nao_existe/pedidos."_s + GetParam());
    try {
        Planilha p(semPasta, u"Aba"_s, {{u"A"_s, 5}});
        ADD_FAILURE() << "no error";
    } catch (const ErroGravacaoPlanilha &e) {
        EXPECT_EQ(e.caminho(), semPasta);
        EXPECT_TRUE(e.mensagem().contains(QDir::toNativeSeparators(semPasta))) << e.what();
    }
    // a folder where the file should be
    const QString pasta = caminho(u"pasta"_s);
    QDir().mkpath(pasta);
    EXPECT_THROW(Planilha(pasta, u"Aba"_s, {{u"A"_s, 5}}), ErroGravacaoPlanilha);
}

INSTANTIATE_TEST_SUITE_P(Formatos, PlanilhaPorFormato, ::testing::Values("xls", "xlsx"));

TEST(Planilha, FormatoPelaExtensaoSemDistinguirCaixa) {
    const struct {
        const char *nome;
        std::optional<Formato> formato;
    } casos[] = {
        {"PED.xls", Formato::Xls},   {"PED.XLS", Formato::Xls}, {"ped.Xls", Formato::Xls},
        {"a.b.xlsx", Formato::Xlsx}, {"a.XLSX", Formato::Xlsx}, {"a.xLsX", Formato::Xlsx},
        {"a.csv", std::nullopt},     {"xls", std::nullopt},     {"a.xls.txt", std::nullopt},
        {"a.xlsm", std::nullopt},    {"a.xls ", std::nullopt},
    };
    for (const auto &c : casos)
        EXPECT_EQ(Planilha::formatoDoArquivo(QString::fromLatin1(c.nome)), c.formato) << c.nome;

    QTemporaryDir dir;
    try {
        Planilha p(dir.filePath(u"pedidos.csv"_s), u"Aba"_s, {{u"A"_s, 5}});
        ADD_FAILURE() << "no error";
    } catch (const Erro &e) {
        EXPECT_EQ(e.mensagem(), u"Extensão de arquivo não suportada!"_s);
    }
    EXPECT_TRUE(arquivosDa(dir).isEmpty());
}

TEST(Planilha, NomeDeAbaRecusado) {
    QTemporaryDir dir;
    for (const QString &nome : {QString(), QString(32, u'a'), u"Pedidos/2026"_s, u"[x]"_s, u"'Pedidos'"_s})
        EXPECT_THROW(Planilha(dir.filePath(u"a.xls"_s), nome, {}), Erro) << nome.toStdString();
    EXPECT_TRUE(arquivosDa(dir).isEmpty());
}

// The bytes of a .xls are what the Visilog planner has always read: a grid with every kind of cell
// (numbers with and without a format, dates, date-times, Latin-1 and UTF-16 texts, repeated and distinct,
// empty cells, texts over several records of the shared strings) gives the very bytes of the writer that
// kept the whole workbook in memory (their SHA-256 was taken from that writer's file).
TEST(Planilha, XlsComOsBytesDeSempre) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"conferencia.xls"_s);
    QList<ColunaPlanilha> colunas;
    for (int c = 0; c < 12; ++c)
        colunas << ColunaPlanilha{u"Coluna %1"_s.arg(c), c % 4 ? 8.0 + c : 0.0};
    {
        Planilha p(arquivo, u"Conferência"_s, colunas, 4000);
        for (int i = 0; i < 4000; ++i) {
            const QString n = QString::number(i);
            p.escreveLinha({
                CelulaPlanilha::deNumero(100000 + i),
                CelulaPlanilha::deTexto(u"PV"_s + n.rightJustified(8, u'0')),
                CelulaPlanilha::deTexto(u"Comercial São João "_s + n + u" Ltda"_s),
                CelulaPlanilha::deTexto(i % 3 ? u"Goiânia"_s : u"São Paulo"_s),
                i % 7 ? CelulaPlanilha::vazia() : CelulaPlanilha::deTexto(u"Entrega até € 5,00 — nº "_s + n),
                CelulaPlanilha::deData(QDate(2026, 1, 1).addDays(i % 365)),
                CelulaPlanilha::deDataHora(QDateTime(QDate(2026, 3, 1), QTime(i % 24, i % 60, 7))),
                CelulaPlanilha::deNumero(12.5 + i * 0.75, u"#,##0.00"_s),
                CelulaPlanilha::deNumero(i % 120, u"0"_s),
                CelulaPlanilha::deTexto(i % 500 ? QString() : QString(9000 + i, i % 1000 ? u'x' : u'ő')),
                CelulaPlanilha::deNumero(-i / 3.0),
                CelulaPlanilha::deTexto(i % 2 ? u"L"_s : u"B"_s),
            });
        }
        p.salva();
    }
    EXPECT_EQ(resumoDe(arquivo).toHex().toStdString(),
              "beec375d1b3a7c90980d5b5bc2e599d929910517818d9d2b789f9efb3adb18bf");
}

// A .xls sheet holds 65,536 rows and 256 columns. More is refused with the limit and the way out
// (.xlsx), before anything reaches the folder; the full sheet, whose stream needs the compound
// document's extra allocation sectors, reads back whole.
TEST(Planilha, LimitesDoXls) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"grande.xls"_s);
    const auto verificaRecusa = [&](const std::function<void()> &escreve, const char *limite) {
        try {
            escreve();
            ADD_FAILURE() << "no error for " << limite;
        } catch (const Erro &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromLatin1(limite))) << e.what();
            EXPECT_TRUE(e.mensagem().contains(u".xlsx"_s)) << e.what();
        }
    };
    const QList<ColunaPlanilha> colunas(7, ColunaPlanilha{u"Valor"_s, 10});
    QList<CelulaPlanilha> linha;
    for (int c = 0; c < 7; ++c)
        linha << CelulaPlanilha::deNumero(c + 0.5);

    // known beforehand: refused at once
    verificaRecusa([&] { Planilha(arquivo, u"Aba"_s, colunas, 65536); }, "65.536");
    verificaRecusa([&] { Planilha(arquivo, u"Aba"_s, QList<ColunaPlanilha>(257)); }, "256");
    EXPECT_TRUE(arquivosDa(dir).isEmpty());
    // what .xls refuses, .xlsx takes
    EXPECT_NO_THROW(Planilha(dir.filePath(u"grande.xlsx"_s), u"Aba"_s, QList<ColunaPlanilha>(257), 65536));

    {
        Planilha p(arquivo, u"Aba"_s, colunas, 65535);
        for (int r = 0; r < 65535; ++r) {
            linha[0] = CelulaPlanilha::deNumero(r);
            p.escreveLinha(linha);
        }
        p.salva();
    }
    const QByteArray cheia = resumoDe(arquivo);
    // the same bytes as the writer that kept the whole workbook in memory
    EXPECT_EQ(cheia.toHex().toStdString(),
              "7c74e38695d7a5f3794f805c99082132d8ebd92238d6e95d20c157d38bd16849");
    const PlanilhaLida l = lePlanilha(arquivo, true);
    EXPECT_EQ(l.avisos, QString());
    EXPECT_EQ(l.linhas, 65536);
    ASSERT_EQ(l.ultima.size(), 7);
    EXPECT_EQ(l.ultima.at(0).toObject().value("valor").toDouble(), 65534);
    EXPECT_EQ(l.ultima.at(6).toObject().value("valor").toDouble(), 6.5);

    // found while writing: refused at the row that does not fit, or at the 257th cell of a row; the
    // file written before stays as it was
    verificaRecusa(
        [&] {
            Planilha p(arquivo, u"Aba"_s, colunas);
            for (int r = 0; r < 65536; ++r)
                p.escreveLinha(linha);
        },
        "65.536");
    verificaRecusa(
        [&] {
            Planilha p(arquivo, u"Aba"_s, colunas);
            p.escreveLinha(QList<CelulaPlanilha>(257, CelulaPlanilha::deNumero(1)));
        },
        "256");
    EXPECT_EQ(resumoDe(arquivo), cheia);
    EXPECT_EQ(arquivosDa(dir).size(), 1);
}

} // namespace
