/*
 * Lists the route returns imported for one company within a period, as a terminal table. Period
 * and company come from the options, the rows from the ListaRetornos model, which is given the
 * regional formats and then opened. The heading carries the model's row count, so it can only be
 * written after the list is open.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "routing/ListaRetornos.h"

int comandoRoteirizados(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    const Periodo periodo = opcoes.periodo(banco);
    const int empresa = opcoes.codigoEmpresa(banco);
    ListaRetornos lista;
    lista.defineRegional(Configuracao().regional());
    lista.abre(banco, empresa, periodo.de, periodo.ate);

    using Coluna = TabelaTerminal::Coluna;
    TabelaTerminal tabela({Coluna::daLista(QStringLiteral("Código"), 120),
                           Coluna::daLista(QStringLiteral("Data Importação"), 120),
                           Coluna::daLista(QStringLiteral("Situação"), 120),
                           Coluna::daLista(QStringLiteral("Arquivo"), 120),
                           Coluna::daLista(QStringLiteral("Inconsistências"), 120)});
    // Finds the column by field name, not by position, and reads the text the model displays for
    // it.
    auto texto = [&](int l, const char *coluna) {
        return lista.index(l, lista.coluna(QLatin1String(coluna))).data().toString();
    };
    // simplified() turns line breaks and repeated spaces in the inconsistencies into single
    // spaces, keeping each return on one table line.
    for (int l = 0; l < lista.rowCount(); ++l)
        tabela.adiciona({texto(l, "ID_RETORNO_ROTEIRIZADOR"), texto(l, "DATA_IMPORTACAO"),
                         texto(l, "SITUACAODESC"), texto(l, "NOME_ARQUIVO"),
                         texto(l, "INCONSISTENCIAS").simplified()});
    saida << QStringLiteral("Empresa %1 - %2 retornos importados ").arg(empresa).arg(lista.rowCount())
          << periodo.texto() << '\n';
    tabela.imprime(saida);
    return 0;
}
