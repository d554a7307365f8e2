/*
 * Shows a selectable list in a table with a one-column text filter above it, and keeps the chosen
 * columns in order. The table looks at the list through m_filtro, so its row numbers are those of
 * the filtered view, while column numbers are looked up in the list itself. A reset of the list
 * applies the filter and the column layout again, because both depend on column positions.
 */
#include "common/GradeLista.h"

#include "common/TF_Global_Form5.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

void DelegateCores::initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &index) const {
    // The base call fills the option from the index, so the colour has to be set after it to last.
    QStyledItemDelegate::initStyleOption(opcao, index);
    if (index.data(ListaSelecionavel::PapelVermelho).toBool())
        opcao->palette.setColor(QPalette::Text, Qt::red);
}

GradeLista::GradeLista(ListaSelecionavel *lista, std::vector<ColunaVisivel> colunas,
                       const QString &nomeTabela, QWidget *parent)
    : QWidget(parent), m_lista(lista), m_colunas(std::move(colunas)) {
    m_filtro = new FiltroLista(this);
    m_filtro->setSourceModel(lista);
    for (const ColunaVisivel &c : m_colunas)
        m_filtro->defineLegenda(c.nome, c.legenda);

    m_tabela = new QTableView(this);
    m_tabela->setObjectName(nomeTabela);
    m_tabela->setModel(m_filtro);
    m_tabela->setItemDelegate(new DelegateCores(m_tabela));
    m_tabela->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current section; column -1 then removes that
    // sort, so these two lines must keep their order.
    m_tabela->sortByColumn(-1, Qt::AscendingOrder);
    m_tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tabela->setAlternatingRowColors(true);
    m_tabela->verticalHeader()->setDefaultSectionSize(22);
    m_tabela->verticalHeader()->hide();
    m_tabela->horizontalHeader()->setHighlightSections(false);
    // The last column (a reason, an owner, a region) takes the width the others leave.
    m_tabela->horizontalHeader()->setStretchLastSection(true);
    m_tabela->installEventFilter(this);

    m_colunaFiltro = new QComboBox(this);
    m_colunaFiltro->setObjectName(nomeTabela + QStringLiteral("_colunaFiltro"));
    // A column without a caption cannot be chosen for filtering. The item shows the caption and
    // carries the column name, which the filter looks up.
    for (const ColunaVisivel &c : m_colunas)
        if (!c.legenda.isEmpty())
            m_colunaFiltro->addItem(c.legenda, c.nome);
    m_textoFiltro = new QLineEdit(this);
    m_textoFiltro->setObjectName(nomeTabela + QStringLiteral("_textoFiltro"));
    m_textoFiltro->setPlaceholderText(QStringLiteral("Filtrar"));
    m_textoFiltro->setClearButtonEnabled(true);
    // Clearing first keeps a single column filtered: choosing another column moves the text to it
    // instead of adding a second condition. An unknown column leaves the list unfiltered.
    auto aplica = [this] {
        m_filtro->limpaFiltros();
        const int coluna = m_lista->coluna(m_colunaFiltro->currentData().toString());
        if (coluna >= 0)
            m_filtro->defineFiltro(coluna, m_textoFiltro->text());
    };
    connect(m_textoFiltro, &QLineEdit::textChanged, this, aplica);
    connect(m_colunaFiltro, &QComboBox::currentIndexChanged, this, aplica);

    auto *barra = new QHBoxLayout();
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addWidget(new QLabel(QStringLiteral("Filtro:"), this));
    barra->addWidget(m_colunaFiltro);
    barra->addWidget(m_textoFiltro, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(barra);
    layout->addWidget(m_tabela, 1);

    // The lambda keeps its own copy of aplica, since the local one ends with the constructor.
    connect(lista, &QAbstractItemModel::modelReset, this, [this, aplica] {
        aplica();
        arrumaColunas();
    });
    arrumaColunas();
}

bool GradeLista::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == m_tabela && teclaMarcaLinha(evento)) {
        const int colunaTick = m_lista->coluna(QStringLiteral("SELECIONADO"));
        const QModelIndex atual = m_tabela->currentIndex();
        if (colunaTick >= 0 && atual.isValid()) {
            // Built on the filter with the current row of the table, so the tick reaches the right
            // record when rows are sorted or filtered out. Returning true keeps the key from the
            // table; without a tick column or a current cell it passes on.
            const QModelIndex tick = m_filtro->index(atual.row(), colunaTick);
            const bool marcado = tick.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            m_filtro->setData(tick, marcado ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void GradeLista::mostraColuna(const QString &nome, bool visivel) {
    // Kept under the upper-case name, so the case of the caller's text does not matter, and it
    // outlasts a reset because arrumaColunas reads it each time.
    m_ocultas.insert(nome.toUpper(), !visivel);
    arrumaColunas();
}

void GradeLista::arrumaColunas() {
    QHeaderView *cabecalho = m_tabela->horizontalHeader();
    const int total = m_lista->columnCount();
    // Everything is hidden first, so columns absent from m_colunas stay out of sight.
    for (int c = 0; c < total; ++c)
        m_tabela->setColumnHidden(c, true);
    int posicao = 0;
    for (const ColunaVisivel &c : m_colunas) {
        const int coluna = m_lista->coluna(c.nome);
        if (coluna < 0)
            continue;
        // moveSection works with visual positions. With columns A, B, C and the wanted order C, A,
        // C moves from 2 to 0 giving C, A, B, and A is then already at 1. A column hidden by
        // choice still takes its position.
        cabecalho->moveSection(cabecalho->visualIndex(coluna), posicao++);
        m_tabela->setColumnHidden(coluna, m_ocultas.value(c.nome.toUpper(), false));
    }
    // Widths follow the contents, then a cap applies: 300 becomes 260 and 120 stays. The tick
    // column is set last, or the resize would undo its fixed width.
    m_tabela->resizeColumnsToContents();
    for (int c = 0; c < total; ++c)
        if (m_tabela->columnWidth(c) > 260)
            m_tabela->setColumnWidth(c, 260);
    const int colunaTick = m_lista->coluna(QStringLiteral("SELECIONADO"));
    if (colunaTick >= 0)
        m_tabela->setColumnWidth(colunaTick, 28);
}
