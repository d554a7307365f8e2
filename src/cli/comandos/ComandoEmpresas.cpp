/*
 * Prints the database server's date and time, then a table of the companies with the layout each
 * one uses. A company without a layout is still listed, with a text saying so.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/bd/RotinasBanco.h"
#include "routing/Empresas.h"
#include "routing/Planejador.h"

namespace {

QString textoLayout(const EmpresaRoteirizacao &empresa) {
    // The layout is optional: this test must come before the planner is created and before the
    // value is read below.
    if (!empresa.layout)
        return QStringLiteral("sem parâmetros de roteirização");
    const QString legenda = criaPlanejador(empresa.layout)->aparencia().legendaTela;
    if (legenda.isEmpty())
        return QStringLiteral("%1 - exporta como PathFind").arg(*empresa.layout);
    return QStringLiteral("%1 - %2").arg(*empresa.layout).arg(legenda);
}

} // namespace

int comandoEmpresas(const BancoDados &banco, const OpcoesCli &, QTextStream &saida, Interacao &) {
    saida << "Servidor: " << TextoDataHora(DataHoraServidor(banco)) << Qt::endl;
    using Coluna = TabelaTerminal::Coluna;
    // Codes are right-aligned, so 12 becomes two blanks and "12". Trimming is off because it would
    // remove those blanks and shift the row against the others.
    TabelaTerminal tabela({Coluna::deLargura(QStringLiteral("Cód."), 4, TabelaTerminal::Alinhamento::Direita),
                           Coluna::deLargura(QStringLiteral("Empresa"), 60),
                           Coluna::deLargura(QStringLiteral("Layout do roteirizador"), 0)},
                          false);
    for (const EmpresaRoteirizacao &e : listaEmpresas(banco))
        tabela.adiciona({QString::number(e.codigo), e.razaoSocial, textoLayout(e)});
    tabela.imprime(saida);
    return 0;
}
