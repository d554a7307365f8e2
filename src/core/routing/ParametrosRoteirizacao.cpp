#include "routing/ParametrosRoteirizacao.h"

#include "common/bd/Consulta.h"
#include "routing/Empresas.h"

void ParametrosRoteirizacao::abre(const BancoDados &banco, int codigoEmpresa) {
    Consulta c(
        banco,
        QStringLiteral("SELECT P.*\nFROM KOVRA_VEN.PARAMETROS P\nWHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    c.param(QStringLiteral("CODIGO_EMPRESA"), double(codigoEmpresa)).executa();
    m_empresa = codigoEmpresa;
    m_existe = c.proxima();
    m_registro = m_existe ? c.query().record() : QSqlRecord();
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

AparenciaLayout aparenciaLayout(std::optional<int> layout) {
    AparenciaLayout a;
    const int valor = layout.value_or(0);
    a.legendaTela = legendaLayout(valor);
    a.retornoVisivel = valor >= 2 && valor <= 5;
    a.cargaInicialVisivel = valor >= 3 && valor <= 5;
    a.gerarComoEnviar = valor == 4;
    a.colunaIdRavex = valor == 4;
    a.cargaProdutos = valor == 3 || valor == 5;
    a.cargaClientes = valor == 3 || valor == 5;
    a.cargaVeiculos = valor == 3 || valor == 4;
    return a;
}
