#pragma once

#include <QString>

class Interacao;
class QTableView;

// Asks where to save a grid's export: a save dialog titled "Exportar dados do grid" offering XLSX first,
// then XLS. Cancel gives an empty name; for a file that already exists the user is asked whether to
// replace it, and No gives an empty name.
QString EscolheArquivoExcel(Interacao &interacao, const QString &pasta = QString());

// Writes every row the grid shows (the rows of its model, a filtering proxy's rows when there is one),
// with the captions of its visible columns in the order the user sees them, as an .xlsx or .xls
// workbook chosen by the file's extension in any case. An empty name ends silently; another extension
// raises "Extensão de arquivo não suportada!" and writes nothing.
void ExportaGridExcel(QTableView *grid, Interacao &interacao, const QString &pasta = QString());
