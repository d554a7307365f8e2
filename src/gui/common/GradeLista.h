#pragma once

#include "routing/ListaPedidos.h"

#include <QStyledItemDelegate>
#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;
class QTableView;

// Rows a list marks red (ListaSelecionavel::PapelVermelho) are drawn with a red font; selected cells
// keep the selection colours.
class DelegateCores : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &index) const override;
};

// A grid over a list: the list's visible columns with their captions, in order (the others present but
// hidden), sorting by header click, the grid's own filter (a column and a text), red rows from the list,
// and Space on a row's tick whatever the current column.
class GradeLista : public QWidget {
    Q_OBJECT
public:
    GradeLista(ListaSelecionavel *lista, std::vector<ColunaVisivel> colunas, const QString &nomeTabela,
               QWidget *parent = nullptr);

    QTableView *tabela() const { return m_tabela; }
    FiltroLista *filtro() const { return m_filtro; }
    ListaSelecionavel *lista() const { return m_lista; }
    QComboBox *colunaFiltro() const { return m_colunaFiltro; }
    QLineEdit *textoFiltro() const { return m_textoFiltro; }
    // Shows or hides one of the visible columns (a layout may hide one).
    void mostraColuna(const QString &nome, bool visivel);

protected:
    // Space on any cell of a row ticks or unticks it, in a list with a tick column.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void arrumaColunas();

    ListaSelecionavel *m_lista;
    std::vector<ColunaVisivel> m_colunas;
    QHash<QString, bool> m_ocultas;
    FiltroLista *m_filtro;
    QTableView *m_tabela;
    QComboBox *m_colunaFiltro;
    QLineEdit *m_textoFiltro;
};
