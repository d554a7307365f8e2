#pragma once

#include "common/Erros.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One cell of a workbook row. Dates are kept as the spreadsheet's day number (days since 30/12/1899,
// the fraction of the day for the time) with a number format, which is how spreadsheets store them.
struct CelulaPlanilha {
    enum class Tipo : quint8 { Vazia, Texto, Numero, Data };

    // The ERP's short date and its date-and-time, as number format codes of the spreadsheet (a
    // Portuguese spreadsheet application shows "dd/mm/yyyy" as "dd/mm/aaaa").
    static inline const QString FormatoData = QStringLiteral("dd/mm/yyyy");
    static inline const QString FormatoDataHora = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    // The longest text a spreadsheet cell holds, in UTF-16 code units; longer texts are cut.
    static constexpr qsizetype MaximoTexto = 32767;

    Tipo tipo = Tipo::Vazia;
    double numero = 0; // Numero: the value; Data: the day number
    QString texto;     // Texto
    QString formato;   // number format code of Numero and Data; empty for "General"

    static CelulaPlanilha vazia() { return {}; }
    static CelulaPlanilha deTexto(const QString &texto);
    // NaN and infinities have no cell value: they give an empty cell.
    static CelulaPlanilha deNumero(double valor, const QString &formato = QString());
    // An invalid date gives an empty cell; a date before 01/01/1900, which a spreadsheet cannot hold
    // as a date, is written as its text "dd/mm/yyyy".
    static CelulaPlanilha deData(const QDate &data, const QString &formato = FormatoData);
    // The wall-clock date and time, whatever the time zone of the value.
    static CelulaPlanilha deDataHora(const QDateTime &dataHora, const QString &formato = FormatoDataHora);
    // A value as a list holds it: numbers and dates keep their type, so that the spreadsheet can sum and
    // sort them (a date-time at midnight is written as its date alone, as the ERP writes it); Null is an
    // empty cell; anything else is its text.
    static CelulaPlanilha deValor(const QVariant &valor);
};

struct ColunaPlanilha {
    QString titulo;
    // Width in characters, as a spreadsheet application shows it; 0 keeps the default width.
    double largura = 0;
};

// Saving the file failed (folder missing, no permission, disk full). The Visilog writer catches it to
// tell the user which path could not be saved; any other Erro of a workbook is a refusal.
class ErroGravacaoPlanilha : public Erro {
public:
    ErroGravacaoPlanilha(const QString &caminho, const QString &motivo);
    const QString &caminho() const { return m_caminho; }

private:
    QString m_caminho;
};

class EscritorPlanilha;

// A workbook with one sheet: a heading row with the captions of the columns, then the rows in order,
// written as they come so that a big grid needs no more memory than a row (.xlsx) or its distinct texts
// (.xls, whose cell records wait in a temporary file beside the workbook). The format is chosen by the file's
// extension, without regard to case: ".xlsx" is an Office Open XML workbook, ".xls" an Excel 97-2003
// workbook.
//
// Nothing appears at the path until salva() ends well: the workbook is written beside it under a
// temporary name and renamed over it at the end, so a failure or a workbook abandoned half-way never
// leaves a broken file there, nor replaces the file that was there.
class Planilha {
public:
    enum class Formato { Xlsx, Xls };

    // What a sheet of each format holds, heading row included.
    static constexpr qint64 LinhasXls = 65536;
    static constexpr int ColunasXls = 256;
    static constexpr qint64 LinhasXlsx = 1048576;
    static constexpr int ColunasXlsx = 16384;

    static std::optional<Formato> formatoDoArquivo(const QString &caminho);

    // Raises "Extensão de arquivo não suportada!" for another extension, an Erro naming the limit for
    // more columns or rows than the format holds (linhasDados: the data rows when known, -1 otherwise),
    // an Erro for a sheet name the spreadsheet refuses, and ErroGravacaoPlanilha when the folder cannot
    // take the file. All before anything is written.
    Planilha(const QString &caminho, const QString &nomeAba, const QList<ColunaPlanilha> &colunas,
             qint64 linhasDados = -1);
    // Without salva(), throws the workbook away; the path is left as it was.
    ~Planilha();
    Planilha(const Planilha &) = delete;
    Planilha &operator=(const Planilha &) = delete;

    Formato formato() const { return m_formato; }
    const QString &caminho() const { return m_caminho; }
    // Data rows written so far.
    qint64 linhas() const { return m_linhas; }

    // The next data row. Raises the limit Erro when the sheet would hold more rows or columns than its
    // format does.
    void escreveLinha(const QList<CelulaPlanilha> &celulas);
    // Writes the workbook and puts it at the path, replacing any file there. ErroGravacaoPlanilha when
    // it cannot.
    void salva();

private:
    QString m_caminho;
    QString m_provisorio;
    Formato m_formato = Formato::Xlsx;
    qint64 m_linhas = 0;
    bool m_salva = false;
    std::unique_ptr<EscritorPlanilha> m_escritor;
};
