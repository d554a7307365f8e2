/*
 * Reads a spreadsheet by running a Python script on it and turning the JSON it prints into a
 * PlanilhaLida. Its celula and textos then look cells up by zero-based row and column.
 */
#include "LeitorPlanilha.h"

#include "Caminhos.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

QJsonObject PlanilhaLida::celula(int linha, int coluna) const {
    // Rows may be shorter than the sheet is wide, so a column past the end reads as an empty cell
    // instead of failing.
    const QJsonArray l = celulas.at(linha).toArray();
    return coluna < l.size() ? l.at(coluna).toObject() : QJsonObject{{"tipo", "vazia"}};
}

QStringList PlanilhaLida::textos(int linha) const {
    QStringList r;
    // toString gives an empty string for a value that is not a JSON string, so each cell keeps its
    // place in the list.
    for (const auto &c : celulas.at(linha).toArray())
        r << c.toObject().value("valor").toString();
    return r;
}

PlanilhaLida lePlanilha(const QString &caminho, bool resumo) {
    QProcess p;
    QStringList args{pastaTestes() + QStringLiteral("/tools/le_planilha.py"), caminho};
    if (resumo)
        args << QStringLiteral("--resumo");
    // Debian's interpreter: the python3 on PATH may lack xlrd and openpyxl.
    p.start(QStringLiteral("/usr/bin/python3"), args);
    // Waits up to five minutes; the result is also false when the interpreter could not be
    // started.
    const bool terminou = p.waitForFinished(300000);
    const QByteArray saida = p.readAllStandardOutput();
    if (!terminou || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed on " << caminho.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    const QJsonObject o = QJsonDocument::fromJson(saida).object();
    PlanilhaLida r;
    r.formato = o.value("formato").toString();
    for (const auto &a : o.value("abas").toArray())
        r.abas << a.toString();
    r.avisos = o.value("avisos").toString();
    r.linhas = o.value("linhas").toInt();
    r.colunas = o.value("colunas").toInt();
    const QJsonObject larguras = o.value("larguras").toObject();
    // JSON keys are strings, so the column numbers are turned back into integers here.
    for (auto it = larguras.begin(); it != larguras.end(); ++it)
        r.larguras.insert(it.key().toInt(), it.value().toDouble());
    r.celulas = o.value("celulas").toArray();
    r.ultima = o.value("ultima").toArray();
    return r;
}
