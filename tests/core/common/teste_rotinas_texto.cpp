/*
 * Checks the text, null, date and number helpers on fixed inputs, without opening a database
 * session. Most tests walk a table of inputs and expected results, printing the input when a case
 * fails, so a new case is usually just one more row. The number tests go through
 * ConfiguracaoRegional, whose default separators are the Brazilian ones; another format is
 * obtained by setting its two separator fields.
 */
#include "common/Configuracao.h"
#include "common/RotinasTexto.h"
#include "common/bd/RotinasBanco.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(RotinasTexto, SubstituiTodos) {
    struct Caso {
        QString texto, procurado, substituto, esperado;
    };
    const Caso casos[] = {
        {u"aaa"_s, u"aa"_s, u"b"_s, u"ba"_s},             // left to right, no overlaps
        {u"abab"_s, u"ab"_s, u"aab"_s, u"aabaab"_s},      // the replacement is not scanned again
        {u"Ação ação"_s, u"ação"_s, u"x"_s, u"Ação x"_s}, // case-sensitive
        {u"abc"_s, QString(), u"x"_s, u"abc"_s},          // empty searched text changes nothing
        {u"a*BDE*b*BDE*"_s, u"*BDE*"_s, QString(), u"ab"_s},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(SubstituiTodos(c.texto, c.procurado, c.substituto), c.esperado) << c.texto.toStdString();
}

TEST(RotinasTexto, RemoveAcentos) {
    struct Caso {
        QString texto;
        // False only replaces the accented letters found in the table; true also strips the
        // symbols.
        bool remover;
        QString esperado;
    };
    const Caso casos[] = {
        {u"Ação Ótima Über"_s, false, u"Acao Otima Uber"_s},
        {u"Você & Cia."_s, true, u"Você  Cia."_s}, // ê is not in the table; both blanks stay
        {u"José & Filhos"_s, true, u"Jose  Filhos"_s},
        {u"áàãâä ÁÀÃÂÄ éè ÉÈ íì ÍÌ óòöõô ÓÒÖÕÔ úùü ÚÙÜ ç Ç ñ Ñ"_s, false,
         u"aaaaa AAAAA ee EE ii II ooooo OOOOO uuu UUU c C n N"_s},
        {u"êÊîÎûÛëïÿ"_s, true, u"êÊîÎûÛëïÿ"_s},
        // the 46 characters of the strip set go; digits, letters, blank, - . / \ ' stay
        {u"!#$%\u00A8&*()_+={}[]?;:,|~^\u00B4æÆøØ£\u0192ªº¿®½¼ßµþýÝ@<>\"`"_s, true, QString()},
        {u"Rua 7-B, n. 12/3 \\ D'Ávila"_s, true, u"Rua 7-B n. 12/3 \\ D'Avila"_s},
        {u"R. (Centro), nº 5"_s, false, u"R. (Centro), nº 5"_s}, // without the flag nothing is stripped
    };
    for (const Caso &c : casos)
        EXPECT_EQ(RemoveAcentos(c.texto, c.remover), c.esperado) << c.texto.toStdString();
}

TEST(RotinasTexto, SomenteNumerosEspacosTrocaCaractere) {
    EXPECT_EQ(SomenteNumeros(u"12.3-4/5"_s), u"12345"_s);
    EXPECT_EQ(SomenteNumeros(u"abc"_s), QString());
    EXPECT_EQ(SomenteNumeros(u"١٢3"_s), u"3"_s); // only "0" to "9", not every Unicode digit
    EXPECT_EQ(Espacos(0), QString());
    EXPECT_EQ(Espacos(-2), QString());
    EXPECT_EQ(Espacos(3), u"   "_s);
    // Only the given character changes; the minus sign and the digits stay as they are.
    EXPECT_EQ(TrocaCaractere(u"-23.550520"_s, u'.', u','), u"-23,550520"_s);
}

TEST(RotinasTexto, NvlDistingueNuloDeVazio) {
    EXPECT_EQ(Nvl(Nulo(), 5).toInt(), 5);
    // Zero is a value, not Null, so the default is not used.
    EXPECT_EQ(Nvl(0, 5).toInt(), 0);
    EXPECT_EQ(Nvl(QVariant(QMetaType::fromType<int>()), 5).toInt(), 5); // a NULL column as QtSql reads it
    EXPECT_FALSE(Nvl(QVariant(), 5).isValid());                         // never assigned: not Null
    EXPECT_EQ(Nvl(QString(), 5).typeId(), QMetaType::QString);          // an empty text is a value
}

TEST(RotinasTexto, TextoDataHoraERelogios) {
    EXPECT_EQ(TextoDataHora(QDateTime(QDate(2026, 12, 13), QTime(21, 5, 9))), u"13/12/2026 21:05:09"_s);
    // At exactly midnight the time is left out and only the date is written.
    EXPECT_EQ(TextoDataHora(QDateTime(QDate(2026, 12, 13), QTime(0, 0))), u"13/12/2026"_s);

    const QDateTime servidor(QDate(2026, 12, 15), QTime(12, 0, 0));
    struct Caso {
        // The limit is three hours either way, inclusive: 10800 seconds pass and 10801 do not.
        qint64 segundosLocal; // local clock minus server clock
        bool compativel;
    };
    const Caso casos[] = {
        {0, true},         {3 * 3600, true}, {-3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600 - 1, false},
        {24 * 3600, false}};
    for (const Caso &c : casos)
        EXPECT_EQ(RelogiosCompativeis(servidor, servidor.addSecs(c.segundosLocal)), c.compativel)
            << c.segundosLocal;
}

TEST(ConfiguracaoRegional, FormataNumeroBrasileiro) {
    const ConfiguracaoRegional br;
    // Arguments are the value, the decimal places and whether thousands are grouped; missing
    // places are filled with zeros.
    EXPECT_EQ(br.formataNumero(1234.5, 3, true), u"1.234,500"_s);
    EXPECT_EQ(br.formataNumero(1234567.891, 3, true), u"1.234.567,891"_s);
    EXPECT_EQ(br.formataNumero(0, 3, true), u"0,000"_s);
    // Rounds to zero at three places, and the minus sign must go with it: no "-0,000".
    EXPECT_EQ(br.formataNumero(-0.0001, 3, true), u"0,000"_s);
    EXPECT_EQ(br.formataNumero(-12.5, 2, false), u"-12,50"_s);
    // Rounding comes before grouping: 999.9996 becomes 1000.000, which then needs a thousands
    // separator that the original digits did not.
    EXPECT_EQ(br.formataNumero(999.9996, 3, true), u"1.000,000"_s);
}

TEST(ConfiguracaoRegional, FormataDecimalExato) {
    // formataDecimal takes a number already written as text with a point and keeps its digits:
    // "1234.500" keeps both zeros and "100000" gains no decimals. Only the separators differ
    // between the two configurations.
    ConfiguracaoRegional br, us;
    us.separadorDecimal = u'.';
    us.separadorMilhar = u',';
    const struct {
        QString texto;
        bool milhar;
        QString brasileiro, americano;
    } casos[] = {
        {u"1234.500"_s, true, u"1.234,500"_s, u"1,234.500"_s},
        {u"-1234567.891"_s, true, u"-1.234.567,891"_s, u"-1,234,567.891"_s},
        {u"123.000"_s, true, u"123,000"_s, u"123.000"_s},
        {u"0.400"_s, true, u"0,400"_s, u"0.400"_s},
        {u"1234.5"_s, false, u"1234,5"_s, u"1234.5"_s},
        {u"100000"_s, true, u"100.000"_s, u"100,000"_s},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(br.formataDecimal(c.texto, c.milhar), c.brasileiro) << c.texto.toStdString();
        // The same text in the swapped format, which shows that both separators come from the
        // configuration and are not fixed.
        EXPECT_EQ(us.formataDecimal(c.texto, c.milhar), c.americano) << c.texto.toStdString();
    }
}

} // namespace
