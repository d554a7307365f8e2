/*
 * Reads one company's parameter row, keeps a copy of it and picks the planner from its layout; the
 * getters then answer from that copy without going back to the database.
 */
#include "routing/ParametrosRoteirizacao.h"

#include "common/bd/Consulta.h"

void ParametrosRoteirizacao::abre(const BancoDados &banco, int codigoEmpresa) {
    Consulta c(
        banco,
        QStringLiteral("SELECT P.*\nFROM KOVRA_VEN.PARAMETROS P\nWHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    c.param(QStringLiteral("CODIGO_EMPRESA"), double(codigoEmpresa)).executa();
    m_empresa = codigoEmpresa;
    m_existe = c.proxima();
    // Without a row the record is emptied, so no value of the previous company survives.
    m_registro = m_existe ? c.query().record() : QSqlRecord();
    // Must follow the assignment of m_registro, which layout() reads. It replaces the planner, so
    // a reference obtained earlier from planejador() must not be kept across abre.
    m_planejador = criaPlanejador(layout());
}

QVariant ParametrosRoteirizacao::valor(const QString &coluna) const {
    const int i = m_registro.indexOf(coluna);
    return i < 0 ? QVariant() : m_registro.value(i);
}

QString ParametrosRoteirizacao::texto(const QString &coluna) const {
    const QVariant v = valor(coluna);
    return v.isNull() ? QString() : v.toString();
}

std::optional<int> ParametrosRoteirizacao::layout() const {
    const QVariant v = valor(QStringLiteral("LAYOUT_EXPORTACAO_DADOS"));
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}
