/*
 * Loads one company's monitoring row into a plain struct, whose layout letter then decides which
 * API id and which caption the other two methods return.
 */
#include "integration/ParametrosMonitoramento.h"

#include "common/bd/Consulta.h"

ParametrosMonitoramento ParametrosMonitoramento::le(const BancoDados &banco, int codigoEmpresa) {
    Consulta q(banco,
               QStringLiteral("SELECT layout_integracao, id_api_carga_pathfind, id_api_carga_trafegus, "
                              "codigo_pgr_padrao, id_api_ravex, id_empresa_ravex, id_embarcador_ravex, "
                              "id_api_apisul FROM kovra_ven.parametros "
                              "WHERE codigo_empresa = :codigo_empresa"));
    // The company code is bound, not concatenated; only the first row of the result is read below.
    q.param(QStringLiteral("codigo_empresa"), codigoEmpresa).executa();
    ParametrosMonitoramento p;
    // With no row, `encontrado` stays false and the layout null, so idApi() gives 0 and titulo()
    // the bare caption.
    if (!q.proxima())
        return p;
    p.encontrado = true;
    p.layout_integracao = q.texto(QStringLiteral("layout_integracao"));
    // The ids stay QVariant here; conversion to a number waits until idApi() picks one.
    p.id_api_carga_pathfind = q.valor(QStringLiteral("id_api_carga_pathfind"));
    p.id_api_carga_trafegus = q.valor(QStringLiteral("id_api_carga_trafegus"));
    p.codigo_pgr_padrao = q.valor(QStringLiteral("codigo_pgr_padrao"));
    p.id_api_ravex = q.valor(QStringLiteral("id_api_ravex"));
    p.id_empresa_ravex = q.valor(QStringLiteral("id_empresa_ravex"));
    p.id_embarcador_ravex = q.valor(QStringLiteral("id_embarcador_ravex"));
    p.id_api_apisul = q.valor(QStringLiteral("id_api_apisul"));
    return p;
}

// The match is exact and case-sensitive. Layout "X" with id_api_ravex 12 gives 12, whatever the
// other ids hold; a null id converts to 0, the same result as an unknown layout.
int ParametrosMonitoramento::idApi() const {
    if (layout_integracao == QLatin1String("P"))
        return id_api_carga_pathfind.toInt();
    if (layout_integracao == QLatin1String("T"))
        return id_api_carga_trafegus.toInt();
    if (layout_integracao == QLatin1String("X"))
        return id_api_ravex.toInt();
    if (layout_integracao == QLatin1String("A"))
        return id_api_apisul.toInt();
    return 0;
}

// Tests the same letters as idApi(), so a new layout needs a branch in both.
QString ParametrosMonitoramento::titulo() const {
    const QString base = QStringLiteral("Integração Monioramento de Viagem");
    if (layout_integracao == QLatin1String("P"))
        return base + QStringLiteral(" - PathFind");
    if (layout_integracao == QLatin1String("T"))
        return base + QStringLiteral(" - Trafegus");
    if (layout_integracao == QLatin1String("X"))
        return base + QStringLiteral(" - Ravex");
    if (layout_integracao == QLatin1String("A"))
        return base + QStringLiteral(" - ApisulLog");
    return base;
}
