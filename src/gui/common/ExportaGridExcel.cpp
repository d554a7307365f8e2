#include "common/ExportaGridExcel.h"

#include "common/Interacao.h"
#include "common/arquivos/Planilha.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// The grid's width of a column in characters of its font, as a spreadsheet measures columns (the width
// of the digit "0", without the few pixels of margin that the spreadsheet adds itself).
double larguraEmCaracteres(const QTableView *grid, int coluna) {
    const int digito = std::max(1, grid->fontMetrics().horizontalAdvance(u'0'));
    return std::clamp((grid->columnWidth(coluna) - 5) / double(digito), 1.0, 255.0);
}

// The grid's value of a cell: the list's own value where it has one (a formatted number stays a number),
// else the text shown. A tick box without a text is written as 1 or 0, like the ERP's own SELECIONADO
// columns.
CelulaPlanilha celulaDe(const QModelIndex &indice) {
    QVariant valor = indice.data(Qt::EditRole);
    if (!valor.isValid())
        valor = indice.data(Qt::DisplayRole);
    if (!valor.isValid()) {
        const QVariant marca = indice.data(Qt::CheckStateRole);
        if (marca.isValid())
            return CelulaPlanilha::deNumero(marca.toInt() == Qt::Checked ? 1 : 0);
    }
    return CelulaPlanilha::deValor(valor);
}

} // namespace

QString EscolheArquivoExcel(Interacao &interacao, const QString &pasta) {
    const QString nome = interacao.arquivoParaSalvar(
        u"Exportar dados do grid"_s, {u"Excel XLSX (*.xlsx)"_s, u"Excel XLS (*.xls)"_s}, pasta);
    if (nome.isEmpty())
        return QString();
    if (QFileInfo::exists(nome) && !interacao.pergunta(u"Arquivo já existe. Deseja substituí-lo?"_s))
        return QString();
    return nome;
}

void ExportaGridExcel(QTableView *grid, Interacao &interacao, const QString &pasta) {
    const QString nome = EscolheArquivoExcel(interacao, pasta);
    if (nome.isEmpty())
        return;
    if (!Planilha::formatoDoArquivo(nome))
        throw Erro(u"Extensão de arquivo não suportada!"_s);

    const QAbstractItemModel *modelo = grid->model();
    const QHeaderView *cabecalho = grid->horizontalHeader();
    QList<int> colunas;
    QList<ColunaPlanilha> titulos;
    for (int visual = 0; visual < cabecalho->count(); ++visual) {
        const int coluna = cabecalho->logicalIndex(visual);
        if (cabecalho->isSectionHidden(coluna))
            continue;
        colunas.append(coluna);
        titulos.append({modelo->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString(),
                        larguraEmCaracteres(grid, coluna)});
    }
    QList<int> linhas;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        if (!grid->isRowHidden(linha))
            linhas.append(linha);

    // Knowing the rows beforehand, a sheet too big for .xls is refused before anything is written.
    Planilha planilha(nome, u"Planilha1"_s, titulos, linhas.size());
    QList<CelulaPlanilha> celulas(colunas.size());
    for (const int linha : linhas) {
        for (qsizetype c = 0; c < colunas.size(); ++c)
            celulas[c] = celulaDe(modelo->index(linha, colunas.at(c)));
        planilha.escreveLinha(celulas);
    }
    planilha.salva();
    interacao.informacao(u"Exportação do grid concluída."_s);
}
