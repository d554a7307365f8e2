/*
 * Lists the integration log entries of a period, optionally for one resource. The entries are read
 * in full first, since the heading gives their number before the table is printed. An empty result
 * still prints the heading and the captions and returns 0.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "integration/RegistroIntegracao.h"

int comandoLogIntegracao(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    const Periodo periodo = opcoes.periodo(banco);
    const QString recurso = opcoes.valor(QStringLiteral("--recurso")).value_or(QString());
    const std::vector<LinhaLogIntegracao> linhas = leLogIntegracao(banco, periodo.de, periodo.ate, recurso);

    using Coluna = TabelaTerminal::Coluna;
    TabelaTerminal tabela(
        {Coluna::daLista(QStringLiteral("Log"), 120), Coluna::daLista(QStringLiteral("Data"), 120),
         Coluna::daLista(QStringLiteral("API"), 120), Coluna::daLista(QStringLiteral("Recurso"), 120),
         Coluna::daLista(QStringLiteral("Identificador"), 120), Coluna::daLista(QStringLiteral("Chave"), 120),
         Coluna::daLista(QStringLiteral("Situação"), 120), Coluna::daLista(QStringLiteral("Retorno"), 120)});
    // simplified() turns line breaks and runs of blanks into single spaces, which keeps a returned
    // message on one table line. It runs before the cut, so the 60 characters are not spent on
    // blanks.
    for (const LinhaLogIntegracao &l : linhas)
        tabela.adiciona({QString::number(l.id_integracao_log),
                         l.timestamp_log.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), l.integracao,
                         l.nome_recurso, l.identificador, l.chave, l.situacao,
                         l.mensagem_retorno.simplified().left(60)});
    // The line ends without a flush; printing the table flushes the stream.
    saida << QStringLiteral("%1 chamadas no log de integração ").arg(linhas.size()) << periodo.texto();
    if (!recurso.isEmpty())
        saida << QStringLiteral(" - recurso ") << recurso;
    saida << '\n';
    tabela.imprime(saida);
    return 0;
}
