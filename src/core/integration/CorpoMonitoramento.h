#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

class Consulta;
struct ConfiguracaoRegional;

// A row of a query by column name (the lower-case names the database gives).
using LinhaConsulta = QVariantMap;
// Every row of a query that has run.
std::vector<LinhaConsulta> linhasConsulta(Consulta &consulta);

// How a member of a request body is written from its database value.
enum class TipoMembro {
    Texto,        // the value's text (a number in the regional format); null as ""
    PontoDecimal, // the value's text with its first comma turned into a point
    DataIso,      // "2024-03-05T14:07:09.000Z" from the wall-clock value, no time-zone conversion
    Nulo,         // JSON null, whatever the value
    Falso,        // JSON false
    Verdadeiro,   // JSON true
    Zero,         // JSON number 0
};

struct MembroCorpo {
    const char *nome;
    // column of the row; none for the fixed types
    const char *coluna;
    TipoMembro tipo;
};

// The text form of a database value as the services receive it: null as "", a fractional number in the
// regional format (decimal separator, no thousands separator), anything else as its text.
QString textoValor(const QVariant &valor, const ConfiguracaoRegional &regional);
QString textoPontoDecimal(const QVariant &valor, const ConfiguracaoRegional &regional);
QString textoDataIso(const QDateTime &valor);

// A JSON object of the members in their order, written from the row.
QByteArray corpoJson(const LinhaConsulta &linha, const std::vector<MembroCorpo> &membros,
                     const ConfiguracaoRegional &regional);
