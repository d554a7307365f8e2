#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// What an independent reader found in a workbook: tests/tools/le_planilha.py run by Debian's python
// (xlrd for .xls, openpyxl for .xlsx, told apart by the file's first bytes).
struct PlanilhaLida {
    QString formato; // "xls" or "xlsx", by content
    QStringList abas;
    QString avisos; // .xls: what xlrd complained about, and misplaced INDEX, DBCELL or EXTSST pointers
    int linhas = 0;
    int colunas = 0;
    QMap<int, double> larguras; // columns with a width of their own, in characters
    QJsonArray celulas;         // rows of {"tipo", "valor", "formato"}
    QJsonArray ultima;          // last row (summary reading)

    QJsonObject celula(int linha, int coluna) const;
    // The texts of a row ("" for a cell that is not text).
    QStringList textos(int linha) const;
};

// Fails the current test (and returns an empty reading) when the reader cannot read the file.
// resumo: only the first two rows and the last one, for very large sheets.
PlanilhaLida lePlanilha(const QString &caminho, bool resumo = false);
