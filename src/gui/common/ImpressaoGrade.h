#pragma once

#include <QString>

#include <QStringList>
#include <vector>

class QAbstractItemModel;
class QPrinter;
class QTableView;
class QWidget;

// Printing a grid as it is shown: its visible columns in visual order, its rows after the grid's own
// filtering, the columns fitted to the page width, a header with the title and a footer with the page.
// A4 landscape, margins 12.7 mm, header and footer 6.35 mm.
void configuraImpressoraGrade(QPrinter &impressora);
// Paints every page; returns the number of pages.
int imprimeGrade(const QTableView &grade, const QString &titulo, QPrinter &impressora);
// The print preview, maximised, from which the user prints.
void visualizaImpressaoGrade(const QTableView &grade, const QString &titulo, QWidget *pai);

// A report over the rows of a list: a title and header lines, chosen columns (a column that wraps shows
// its whole text and its row grows), and a footer with the system's name, the print date and the page.
struct ColunaRelatorio {
    int coluna;
    QString titulo;
    double peso = 1; // share of the page width
    bool quebraTexto = false;
};
struct RelatorioGrade {
    QString titulo;
    QStringList cabecalho;
    std::vector<ColunaRelatorio> colunas;
};
// Paints every page on the printer as configuraImpressoraGrade sets it; returns the number of pages.
int imprimeRelatorio(const QAbstractItemModel &modelo, const RelatorioGrade &relatorio, QPrinter &impressora);
// The print preview of a report, maximised, from which the user prints.
void visualizaRelatorio(const QAbstractItemModel &modelo, const RelatorioGrade &relatorio, QWidget *pai);
