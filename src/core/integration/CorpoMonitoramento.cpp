/*
 * Turns query rows into JSON request bodies. Rows are copied out of the query as maps keyed by
 * column name, and a list of member descriptions then picks a column and a written form for each
 * JSON member. The text helpers share the regional settings, so a fraction first takes the
 * regional separator and is changed to a point only where the member asks for it.
 */
#include "integration/CorpoMonitoramento.h"

#include "common/Configuracao.h"
#include "common/bd/Consulta.h"

#include <QSqlRecord>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// The names are read once, before the rows, and lower-cased so that lookups can use fixed keys.
// Two columns with the same name share one key, and the later one's value stays.
std::vector<LinhaConsulta> linhasConsulta(Consulta &consulta) {
    std::vector<LinhaConsulta> linhas;
    QStringList colunas;
    const QSqlRecord &registro = consulta.colunas();
    for (int i = 0; i < registro.count(); ++i)
        colunas << registro.fieldName(i).toLower();
    while (consulta.proxima()) {
        LinhaConsulta linha;
        for (int i = 0; i < colunas.size(); ++i)
            linha.insert(colunas.at(i), consulta.valor(i));
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

QString textoValor(const QVariant &valor, const ConfiguracaoRegional &regional) {
    if (valor.isNull() || !valor.isValid())
        return QString(QLatin1String(""));
    // Only floating-point values are formatted here: with a comma as separator, 12.50 becomes
    // "12,5". Integers and numbers that arrive as text take the last return unchanged.
    if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float) {
        // Shortest text of the number, as a workstation writes it: no exponent for the values of a
        // trip, no trailing zeros, the regional decimal separator.
        QString texto = QString::number(valor.toDouble(), 'g', 15);
        texto.replace(QLatin1Char('.'), regional.separadorDecimal);
        return texto;
    }
    return valor.toString();
}

QString textoPontoDecimal(const QVariant &valor, const ConfiguracaoRegional &regional) {
    QString texto = textoValor(valor, regional);
    const qsizetype virgula = texto.indexOf(QLatin1Char(','));
    if (virgula >= 0)
        texto[virgula] = QLatin1Char('.');
    return texto;
}

QString textoDataIso(const QDateTime &valor) {
    if (!valor.isValid())
        return QString(QLatin1String(""));
    return valor.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QByteArray corpoJson(const LinhaConsulta &linha, const std::vector<MembroCorpo> &membros,
                     const ConfiguracaoRegional &regional) {
    // The ordered JSON type keeps members in insertion order, so the list's order is the order
    // sent.
    Json corpo = Json::object();
    for (const MembroCorpo &m : membros) {
        // A fixed member has no column, and a column absent from the row gives an invalid value,
        // which the text forms write as "".
        const QVariant valor = m.coluna ? linha.value(QString::fromLatin1(m.coluna)) : QVariant();
        Json &membro = corpo[m.nome];
        switch (m.tipo) {
        case TipoMembro::Texto:
            membro = textoValor(valor, regional).toStdString();
            break;
        // Still a JSON string, not a number: 12.5 goes out as "12.5" in quotes.
        case TipoMembro::PontoDecimal:
            membro = textoPontoDecimal(valor, regional).toStdString();
            break;
        case TipoMembro::DataIso:
            membro = textoDataIso(valor.toDateTime()).toStdString();
            break;
        case TipoMembro::Nulo:
            membro = nullptr;
            break;
        case TipoMembro::Falso:
            membro = false;
            break;
        case TipoMembro::Verdadeiro:
            membro = true;
            break;
        case TipoMembro::Zero:
            membro = 0;
            break;
        }
    }
    return QByteArray::fromStdString(corpo.dump());
}
