/*
 * Lists a company's orders of a period as a workbook, as semicolon-separated text or as a terminal
 * table. The three outputs share one selection of columns, made once from the grid's definition
 * after the list is opened. The text outputs read the model's display text, while the workbook
 * reads its edit values so that cells keep their types.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/arquivos/Planilha.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ListaPedidos.h"

namespace {

// The grid's columns a list shows, without the tick box (it has no meaning here).
struct ColunasGrade {
    // Model column numbers, parallel to titulos: the same position in both describes one column.
    std::vector<int> indices;
    QStringList titulos;
};

ColunasGrade colunasGrade(const ListaPedidos &lista, TipoListaPedidos tipo) {
    ColunasGrade colunas;
    for (const ColunaVisivel &c : colunasVisiveis(tipo)) {
        // A column without a caption is left out of both lists, which keeps their positions
        // matched.
        if (c.legenda.isEmpty())
            continue;
        colunas.indices.push_back(lista.coluna(c.nome));
        colunas.titulos << c.legenda;
    }
    return colunas;
}

// Reads the default display role, so the result is the text the model offers for showing, not the
// raw value.
QString texto(const ListaPedidos &lista, int linha, int coluna) {
    return lista.index(linha, coluna).data().toString();
}

// The same workbook the grid's export writes: the grid's columns, numbers and dates typed.
void gravaPlanilha(const ListaPedidos &lista, const ColunasGrade &colunas, const QString &arquivo) {
    QList<ColunaPlanilha> cabecalho;
    for (const QString &t : colunas.titulos)
        cabecalho.append({t, 0});
    Planilha planilha(arquivo, QStringLiteral("Planilha1"), cabecalho, lista.rowCount());
    // One list of cells, sized to the columns, serves all the rows: every position is overwritten
    // before the row is written, so nothing of the previous row remains.
    QList<CelulaPlanilha> celulas(qsizetype(colunas.indices.size()));
    for (int l = 0; l < lista.rowCount(); ++l) {
        for (size_t c = 0; c < colunas.indices.size(); ++c)
            celulas[qsizetype(c)] =
                CelulaPlanilha::deValor(lista.index(l, colunas.indices[c]).data(Qt::EditRole));
        planilha.escreveLinha(celulas);
    }
    // Saving comes after the last row has been written.
    planilha.salva();
}

// Quotes a field only when it holds a semicolon, a quote or a line feed, and doubles its inner
// quotes: a;b becomes "a;b" and 5" x becomes "5"" x". The parameter is a copy, so the replacement
// does not touch the caller's text.
QString campoCsv(QString texto) {
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) ||
        texto.contains(QLatin1Char('\n')))
        texto =
            QLatin1Char('"') + texto.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return texto;
}

// Captions are quoted by the same rule as values, and both follow the order of the column
// selection, so each line has as many fields as the header.
void imprimeCsv(const ListaPedidos &lista, const ColunasGrade &colunas, QTextStream &saida) {
    QStringList cabecalho;
    for (const QString &t : colunas.titulos)
        cabecalho << campoCsv(t);
    saida << cabecalho.join(QLatin1Char(';')) << '\n';
    for (int l = 0; l < lista.rowCount(); ++l) {
        QStringList campos;
        for (int c : colunas.indices)
            campos << campoCsv(texto(lista, l, c));
        saida << campos.join(QLatin1Char(';')) << '\n';
    }
    saida.flush();
}

// The columns are built from the captions with the default limit, and each row supplies its values
// in that same order, which is how the table matches them.
void imprimeTabela(const ListaPedidos &lista, const ColunasGrade &colunas, QTextStream &saida) {
    std::vector<TabelaTerminal::Coluna> colunasTabela;
    for (const QString &t : colunas.titulos)
        colunasTabela.push_back(TabelaTerminal::Coluna::daLista(t));
    TabelaTerminal tabela(std::move(colunasTabela));
    for (int l = 0; l < lista.rowCount(); ++l) {
        QStringList valores;
        for (int c : colunas.indices)
            valores << texto(lista, l, c);
        tabela.adiciona(valores);
    }
    tabela.imprime(saida);
}

} // namespace

int comandoPedidos(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    const QString nomeLista = opcoes.valor(QStringLiteral("--lista")).value_or(QStringLiteral("pendentes"));
    const auto tipo = tipoListaPorNome(nomeLista);
    if (!tipo)
        throw Erro(QStringLiteral("Lista desconhecida: ") + nomeLista +
                   QStringLiteral(" (use pendentes, inconsistentes ou enviados)."));
    const Periodo periodo = opcoes.periodo(banco);
    const int empresa = opcoes.codigoEmpresa(banco);

    ListaPedidos lista(*tipo);
    lista.defineRegional(Configuracao().regional());
    lista.abre(banco, empresa, periodo.de, periodo.ate);
    const ColunasGrade colunas = colunasGrade(lista, *tipo);

    // The workbook is tested first: with both --planilha and --csv, only the workbook is written.
    if (const auto arquivo = opcoes.valor(QStringLiteral("--planilha"))) {
        gravaPlanilha(lista, colunas, *arquivo);
        saida << QStringLiteral("%1 pedidos gravados em %2").arg(lista.rowCount()).arg(*arquivo) << Qt::endl;
        return 0;
    }
    // No heading is printed in this case, so the output starts with the CSV header and can be
    // redirected to a file as it is.
    if (opcoes.possui(QStringLiteral("--csv"))) {
        imprimeCsv(lista, colunas, saida);
        return 0;
    }
    // A table for the terminal: each column as wide as its widest value, up to 40 characters.
    saida << QStringLiteral("Empresa %1 - %2 pedidos %3 ").arg(empresa).arg(lista.rowCount()).arg(nomeLista)
          << periodo.texto() << '\n';
    imprimeTabela(lista, colunas, saida);
    return 0;
}
