/*
 * Plain text helpers with no shared state: each takes its input by const reference or by value and
 * returns a new result. They replace or strip characters, fold accented letters to plain ones,
 * build runs of blanks, tell a typed Null variant from an unassigned one, and read a number in a
 * fixed format. The number reader checks the whole text by hand before Qt converts it, so the
 * checks decide what is accepted and the conversion only supplies the value.
 */
#include "common/RotinasTexto.h"

#include <array>
#include <cmath>

QString SubstituiTodos(const QString &texto, const QString &procurado, const QString &substituto) {
    // An empty search text matches at every position, so replace would insert substituto between
    // all the characters.
    if (procurado.isEmpty())
        return texto;
    // QString::replace scans left to right, without overlaps, and never rescans what it inserted.
    QString resultado = texto;
    return resultado.replace(procurado, substituto, Qt::CaseSensitive);
}

// Keeps ASCII digits only, in their order: "12.345-6" gives "123456", and a text without digits
// gives an empty one.
QString SomenteNumeros(const QString &texto) {
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            resultado.append(c);
    return resultado;
}

namespace {
struct Troca {
    const char16_t *acentuadas;
    char16_t simples;
};

// Each row maps a group of accented letters to one plain letter of the same case. No letter stands
// in two rows, so row order does not matter; a letter in no row passes through unchanged.
constexpr std::array<Troca, 14> kTrocas{{
    {u"áàãâä", u'a'},
    {u"ÁÀÃÂÄ", u'A'},
    {u"éè", u'e'},
    {u"ÉÈ", u'E'},
    {u"íì", u'i'},
    {u"ÍÌ", u'I'},
    {u"óòöõô", u'o'},
    {u"ÓÒÖÕÔ", u'O'},
    {u"úùü", u'u'},
    {u"ÚÙÜ", u'U'},
    {u"ç", u'c'},
    {u"Ç", u'C'},
    {u"ñ", u'n'},
    {u"Ñ", u'N'},
}};

// Characters the planners' files must not carry. Hyphen, full stop, slashes and apostrophe stay.
constexpr char16_t kRemovidos[] = u"!#$%\u00A8&*()_+={}[]?;:,|~^\u00B4æÆøØ£\u0192ªº¿®½¼ßµþýÝ@<>\"`";
} // namespace

QString RemoveAcentos(const QString &texto, bool remover) {
    QString resultado;
    resultado.reserve(texto.size());
    const QStringView removidos(kRemovidos);
    for (const QChar c : texto) {
        QChar saida = c;
        for (const Troca &t : kTrocas) {
            if (QStringView(t.acentuadas).contains(c)) {
                saida = QChar(t.simples);
                break;
            }
        }
        // The test looks at the letter after the exchange, so an accented letter from kTrocas is
        // judged by its plain form.
        if (remover && removidos.contains(saida))
            continue;
        resultado.append(saida);
    }
    return resultado;
}

QString Espacos(int quantidade) {
    return quantidade <= 0 ? QString() : QString(quantidade, QLatin1Char(' '));
}

QString TrocaCaractere(const QString &texto, QChar antigo, QChar novo) {
    QString resultado = texto;
    return resultado.replace(antigo, novo);
}

QVariant Nulo() {
    // A nullptr variant has a type, so it is valid, and it reports isNull: the two conditions
    // EhNulo asks for.
    return QVariant::fromValue(nullptr);
}

bool EhNulo(const QVariant &valor) {
    return valor.isValid() && valor.isNull();
}

QVariant Nvl(const QVariant &a, const QVariant &b) {
    return EhNulo(a) ? b : a;
}

// Numbers of planner files always use "." whatever the user's regional settings: the text is checked
// here and converted with the C locale, so no process-wide separator is ever touched.
std::optional<double> NumeroArquivo(const QString &texto) {
    const qsizetype n = texto.size();
    qsizetype i = 0;
    if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass this check while "." and "+"
    // do not.
    qsizetype digitos = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
    while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
        ++i;
        ++digitos;
    }
    if (i < n && texto[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            ++i;
            ++digitos;
        }
    }
    if (digitos == 0)
        return std::nullopt;
    if (i < n && (texto[i] == QLatin1Char('e') || texto[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (texto[i] == QLatin1Char('+') || texto[i] == QLatin1Char('-')))
            ++i;
        qsizetype expoente = 0;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            ++i;
            ++expoente;
        }
        // An exponent mark needs at least one digit: "1e" and "1e+" are refused.
        if (expoente == 0)
            return std::nullopt;
    }
    // Whatever stopped the scan early makes the text invalid: "1,5" stops at the comma with i = 1
    // and n = 3.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    // A well-formed text can still be out of range, such as "1e999".
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}
