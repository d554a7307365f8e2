/*
 * Shows the result of Query in a grid and leaves searching and title clicks to virtual hooks.
 * Enter in the grid, the OK menu item and, by default, a double click press B_OK, so confirming
 * passes through B_OKClick; Escape and its menu item press B_Cancela in the same way. Searches and
 * title clicks run through comando, which shows the wait cursor and tells whether the action
 * succeeded.
 */
#include "dialogs/PesquisaDialogo.h"

#include "common/InteracaoDialogos.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

PesquisaDialogo::PesquisaDialogo(QWidget *parent) : TFilter(parent) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(640, 420);
    B_Tabela = adicionaBotao(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), false);
    // addWidget has just appended the button, so the last action is its own. The action is hidden,
    // not the button, because the tool bar's layout would show the button again.
    ToolBar1->actions().constLast()->setVisible(false);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The model is set once, so the grid relies on Query keeping the same result object each time
    // it is reopened.
    DBGrid1->setModel(&Query.resultado());
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    layoutConteudo()->addWidget(DBGrid1, 1);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { comando([&] { tituloClicado(coluna); }); });

    PopupMenu1 = new QMenu(this);
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    // OK1 has no shortcut to register: eventFilter handles Enter.
    for (QAction *a : {Localizar1, Cancela1}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(Localizar1, &QAction::triggered, this, [this] { comando([this] { pesquisa(); }); });
    connect(OK1, &QAction::triggered, B_OK, &QToolButton::click);
    connect(Cancela1, &QAction::triggered, B_Cancela, &QToolButton::click);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, hence the mapping from
    // the viewport and not from the grid.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

QToolButton *PesquisaDialogo::adicionaBotao(const QString &nome, const QString &texto, bool antesDoOk) {
    auto *botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setAutoRaise(true);
    botao->setStyleSheet(B_OK->styleSheet());
    // Each such button goes to the far left, so the last one added comes first. On an empty strip
    // value(0) is null and insertWidget appends.
    if (antesDoOk)
        ToolBar1->insertWidget(ToolBar1->actions().value(0), botao);
    else
        ToolBar1->addWidget(botao);
    return botao;
}

void PesquisaDialogo::DBGrid1DblClick() {
    B_OK->click();
}

int PesquisaDialogo::exec() {
    return executaJanelaModal(*this, [this] { return TFilter::exec(); });
}

// With rows but no current cell, row() is -1 and the maximum turns it into 0, so the first row
// counts as the current one.
int PesquisaDialogo::linhaAtual() const {
    return Query.resultado().rowCount() > 0 ? std::max(0, DBGrid1->currentIndex().row()) : -1;
}

// Uses the first visible column, since a current cell in a hidden column could not be seen.
void PesquisaDialogo::vaiParaLinha(int linha) {
    int coluna = 0;
    while (coluna < Query.resultado().columnCount() && DBGrid1->isColumnHidden(coluna))
        ++coluna;
    DBGrid1->setCurrentIndex(Query.resultado().index(linha, coluna));
}

bool PesquisaDialogo::comando(const std::function<void()> &acao) {
    InteracaoDialogos interacao(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = executaComando(interacao, [&] {
        // Its destructor runs as the lambda is left, by return or by exception, so the normal
        // cursor is back before an error is handled outside the lambda.
        struct Restaura {
            ~Restaura() { QApplication::restoreOverrideCursor(); }
        } restaura;
        acao();
    });
    return ok;
}

bool PesquisaDialogo::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // Must come before the base filter, whose Enter convention would move the current column
        // instead of confirming.
        if (enter && objeto == DBGrid1) {
            B_OK->click();
            return true;
        }
        if (enter && m_textoPesquisa && objeto == m_textoPesquisa) {
            // The focus moves to the rows only after a search that worked; after an error it is
            // not sent there. The visibility test covers a dialog closed in the meantime.
            if (comando([this] { pesquisa(); }) && isVisible())
                DBGrid1->setFocus();
            return true;
        }
    }
    return TFilter::eventFilter(objeto, evento);
}
