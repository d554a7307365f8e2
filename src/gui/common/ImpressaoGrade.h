#pragma once

#include <QString>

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
