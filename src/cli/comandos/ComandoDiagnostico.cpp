/*
 * Runs the installation checks and prints one table row per check, followed by a summary. Failed
 * checks are counted while the rows are added, and a single one makes the command return kFalha.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "instalacao/Diagnostico.h"

int comandoDiagnostico(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    OpcoesDiagnostico o;
    o.empresa = opcoes.empresa;
    o.rede = opcoes.possui(QStringLiteral("--rede"));
    o.arquivoConfiguracao = Configuracao::caminhoArquivo();
    using Coluna = TabelaTerminal::Coluna;
    // The detail has a fixed width of 0, so a long explanation is printed whole, while the other
    // columns are cut at their limits.
    TabelaTerminal tabela(
        {Coluna::daLista(QStringLiteral("Empresa"), 7), Coluna::daLista(QStringLiteral("Verificação"), 40),
         Coluna::daLista(QStringLiteral("Situação"), 8), Coluna::deLargura(QStringLiteral("Detalhe"), 0)});
    int falhas = 0;
    for (const LinhaDiagnostico &l : diagnostica(banco, o)) {
        // A line whose company is 0 shows "-" in place of a number.
        tabela.adiciona({l.empresa ? QString::number(l.empresa) : QStringLiteral("-"), l.verificacao,
                         l.ok ? QStringLiteral("OK") : QStringLiteral("FALHA"), l.detalhe});
        falhas += l.ok ? 0 : 1;
    }
    tabela.imprime(saida);
    if (falhas > 0) {
        saida << falhas << (falhas == 1 ? " verificação falhou." : " verificações falharam.") << Qt::endl;
        return kFalha;
    }
    saida << "Tudo certo." << Qt::endl;
    return 0;
}
