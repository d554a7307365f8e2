/*
 * Reads the companies for which KOVRA.PERMISSAO_EMPRESA returns 1, each with its export layout
 * when it has one, in a single query sorted by the label built from code and name.
 */
#include "routing/Empresas.h"

#include "common/bd/Consulta.h"

std::vector<EmpresaRoteirizacao> listaEmpresas(const BancoDados &banco) {
    Consulta c(banco,
               QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, P.LAYOUT_EXPORTACAO_DADOS\n"
                              "FROM (\n"
                              "SELECT CODIGO_EMPRESA,\n"
                              "TO_CHAR(CODIGO_EMPRESA,'09')||' - '||RAZAO_SOCIAL RAZAO_SOCIAL\n"
                              "FROM KOVRA_FIS.EMPRESA\n"
                              "WHERE KOVRA.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA) = 1\n"
                              ") E\n"
                              "LEFT JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
                              "ORDER BY E.RAZAO_SOCIAL"));
    c.executa();
    std::vector<EmpresaRoteirizacao> empresas;
    while (c.proxima()) {
        EmpresaRoteirizacao e;
        e.codigo = c.inteiro(QStringLiteral("CODIGO_EMPRESA"));
        // TO_CHAR with '09' leaves a blank for the sign, so company 7 arrives as " 07 - NAME" and
        // is kept as "07 - NAME".
        e.razaoSocial = c.texto(QStringLiteral("RAZAO_SOCIAL")).trimmed();
        // Null when the left join finds no PARAMETROS row or the column is empty.
        if (!c.nulo(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")))
            e.layout = c.inteiro(QStringLiteral("LAYOUT_EXPORTACAO_DADOS"));
        empresas.push_back(e);
    }
    return empresas;
}
