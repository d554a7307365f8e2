/*
 * Writes a one-sheet workbook in .xls or .xlsx, chosen by the extension of the path, and turns
 * values into typed cells for it. The constructor checks everything it can, picks a provisional
 * name in the target's folder, creates the format's writer and sends the heading as row 0. Data
 * rows follow in order through escreveLinha, and salva then has the writer produce the file and
 * renames it over the target. m_escritor exists only until salva, so its absence marks a workbook
 * that takes no more rows. Without a successful salva the provisional file is deleted and the
 * target stays as it was.
 */
#include "common/arquivos/Planilha.h"

#include "common/arquivos/EscritorPlanilha.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

// Day number of a spreadsheet (1900 date system): 1 is 01/01/1900. Spreadsheets count a 29/02/1900
// that never was, so from 01/03/1900 on the days are counted from 30/12/1899.
double diaPlanilha(const QDate &data) {
    // 28/02/1900 is day 59 and 01/03/1900 is day 61; day 60 is the false leap day, which no real
    // date receives.
    static const QDate inicioBissextoFalso(1900, 3, 1);
    const QDate origem = data < inicioBissextoFalso ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    return static_cast<double>(origem.daysTo(data));
}

QString numeroBrasileiro(qint64 n) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

// limiteXlsx is used only in the .xls message, which suggests the larger format.
[[noreturn]] void excedeLimite(Planilha::Formato formato, const QString &oQue, qint64 limite, qint64 pedido,
                               qint64 limiteXlsx) {
    if (formato == Planilha::Formato::Xls)
        throw Erro(
            u"O formato .xls (Excel 97-2003) comporta no máximo %1 %2 por planilha, cabeçalho incluído, "
            u"e esta planilha teria %3. Salve o arquivo como .xlsx, que comporta até %4 %2."_s.arg(
                numeroBrasileiro(limite), oQue, numeroBrasileiro(pedido), numeroBrasileiro(limiteXlsx)));
    throw Erro(u"O formato .xlsx comporta no máximo %1 %2 por planilha, cabeçalho incluído, e esta planilha "
               u"teria %3."_s.arg(numeroBrasileiro(limite), oQue, numeroBrasileiro(pedido)));
}

// linhas must include the heading. Columns are checked first, so a sheet that exceeds both limits
// is reported for its columns.
void verificaLimites(Planilha::Formato formato, qint64 linhas, qint64 colunas) {
    const bool xls = formato == Planilha::Formato::Xls;
    const qint64 maxLinhas = xls ? Planilha::LinhasXls : Planilha::LinhasXlsx;
    const qint64 maxColunas = xls ? Planilha::ColunasXls : Planilha::ColunasXlsx;
    if (colunas > maxColunas)
        excedeLimite(formato, u"colunas"_s, maxColunas, colunas, Planilha::ColunasXlsx);
    if (linhas > maxLinhas)
        excedeLimite(formato, u"linhas"_s, maxLinhas, linhas, Planilha::LinhasXlsx);
}

// The rules both formats share for the name on a sheet's tab.
void verificaNomeAba(const QString &nome) {
    static const QString proibidos = u":\\/?*[]"_s;
    bool valido = !nome.isEmpty() && nome.size() <= 31 && !nome.startsWith(u'\'') && !nome.endsWith(u'\'');
    for (const QChar c : nome)
        valido = valido && !proibidos.contains(c);
    if (!valido)
        throw Erro(u"Nome de aba de planilha inválido: \"%1\". O nome deve ter de 1 a 31 caracteres, sem os "
                   u"caracteres : \\ / ? * [ ] e sem apóstrofo no início ou no fim."_s.arg(nome));
}

// A free name beside the target for the workbook being written. Trying it is also how a missing folder
// or a folder without permission is found before any work is done. The name is given back at once:
// the writer creates the file itself, so that it gets the usual permissions of a new file rather than
// the private ones of a temporary file (other programs read the planner's workbooks).
QString reservaNomeProvisorio(const QString &caminho) {
    const QFileInfo destino(caminho);
    // Found here, before the rows are written, rather than by the rename at the very end.
    if (destino.isDir())
        throw ErroGravacaoPlanilha(caminho, u"o caminho é uma pasta"_s);
    const QDir pasta = destino.absoluteDir();
    if (!pasta.exists())
        throw ErroGravacaoPlanilha(caminho,
                                   u"a pasta %1 não existe"_s.arg(QDir::toNativeSeparators(pasta.path())));
    // The provisional file sits in the target's own folder because the final rename must stay
    // within one folder. Qt replaces the XXXXXX with characters that make the name unique.
    QTemporaryFile teste(pasta.filePath(u"."_s + destino.fileName() + u".XXXXXX"_s));
    if (!teste.open())
        throw ErroGravacaoPlanilha(caminho, teste.errorString());
    return teste.fileName();
}

} // namespace

// Text longer than MaximoTexto is shortened, not refused. The limit counts UTF-16 units.
CelulaPlanilha CelulaPlanilha::deTexto(const QString &texto) {
    CelulaPlanilha c;
    c.tipo = Tipo::Texto;
    c.texto = texto;
    if (c.texto.size() > MaximoTexto) {
        qsizetype n = MaximoTexto;
        if (c.texto.at(n - 1).isHighSurrogate())
            --n; // never leave half of a character
        c.texto.truncate(n);
    }
    return c;
}

CelulaPlanilha CelulaPlanilha::deNumero(double valor, const QString &formato) {
    // Infinity and NaN have no cell value, so they give a default cell.
    if (!std::isfinite(valor))
        return {};
    CelulaPlanilha c;
    c.tipo = Tipo::Numero;
    c.numero = valor;
    c.formato = formato;
    return c;
}

CelulaPlanilha CelulaPlanilha::deData(const QDate &data, const QString &formato) {
    if (!data.isValid())
        return {};
    // The day count starts in 1900: 31/12/1899 would already be day 0. Earlier dates are therefore
    // kept as text, and formato is not used for them.
    if (data.year() < 1900)
        return deTexto(data.toString(u"dd/MM/yyyy"_s));
    CelulaPlanilha c;
    c.tipo = Tipo::Data;
    c.numero = diaPlanilha(data);
    c.formato = formato;
    return c;
}

CelulaPlanilha CelulaPlanilha::deValor(const QVariant &valor) {
    // isNull holds both for a typed Null and for a variant never assigned, so either one gives an
    // empty cell.
    if (valor.isNull())
        return vazia();
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return deNumero(valor.toDouble());
    case QMetaType::Bool:
        // A boolean becomes the number 1 or 0.
        return deNumero(valor.toBool() ? 1 : 0);
    case QMetaType::QDate:
        return deData(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dataHora = valor.toDateTime();
        // A time of exactly midnight is taken as a plain date, so the cell gets the date format
        // instead of the date and time one.
        return dataHora.time() == QTime(0, 0) ? deData(dataHora.date()) : deDataHora(dataHora);
    }
    default:
        return deTexto(valor.toString());
    }
}

CelulaPlanilha CelulaPlanilha::deDataHora(const QDateTime &dataHora, const QString &formato) {
    if (!dataHora.isValid())
        return {};
    if (dataHora.date().year() < 1900)
        return deTexto(dataHora.toString(u"dd/MM/yyyy HH:mm:ss"_s));
    CelulaPlanilha c = deData(dataHora.date(), formato);
    // The time is the fraction of the day: 18:00 is 64800000 ms, or 0.75, so 02/01/1900 18:00
    // becomes 2.75. The year check above ensures that deData returned a day number here and not
    // text.
    c.numero += dataHora.time().msecsSinceStartOfDay() / 86400000.0;
    return c;
}

ErroGravacaoPlanilha::ErroGravacaoPlanilha(const QString &caminho, const QString &motivo)
    : Erro(u"Não foi possível salvar a planilha no caminho %1: %2."_s.arg(QDir::toNativeSeparators(caminho),
                                                                          motivo)),
      m_caminho(caminho) {}

// Only the part after the last dot counts, in either case: "a.b.XLSX" is Xlsx. Any other extension
// gives nullopt, which the constructor turns into an Erro.
std::optional<Planilha::Formato> Planilha::formatoDoArquivo(const QString &caminho) {
    const QString extensao = QFileInfo(caminho).suffix();
    if (extensao.compare(u"xlsx"_s, Qt::CaseInsensitive) == 0)
        return Formato::Xlsx;
    if (extensao.compare(u"xls"_s, Qt::CaseInsensitive) == 0)
        return Formato::Xls;
    return std::nullopt;
}

Planilha::Planilha(const QString &caminho, const QString &nomeAba, const QList<ColunaPlanilha> &colunas,
                   qint64 linhasDados)
    : m_caminho(caminho) {
    const auto formato = formatoDoArquivo(caminho);
    if (!formato)
        throw Erro(u"Extensão de arquivo não suportada!"_s);
    m_formato = *formato;
    verificaNomeAba(nomeAba);
    // linhasDados is the number of rows the caller expects, so a sheet too long is refused before
    // any work. The 1 is the heading, and a negative count is treated as zero.
    verificaLimites(m_formato, 1 + std::max<qint64>(linhasDados, 0), colunas.size());
    m_provisorio = reservaNomeProvisorio(caminho);
    // When a constructor throws, its object's destructor does not run, so the provisional file has
    // to be removed here.
    try {
        m_escritor = m_formato == Formato::Xls ? criaEscritorXls(m_provisorio, nomeAba, colunas)
                                               : criaEscritorXlsx(m_provisorio, nomeAba, colunas);
        QList<CelulaPlanilha> cabecalho;
        cabecalho.reserve(colunas.size());
        for (const auto &coluna : colunas)
            cabecalho.append(CelulaPlanilha::deTexto(coluna.titulo));
        m_escritor->escreveLinha(0, cabecalho);
    } catch (...) {
        // The writer goes before the file, so that nothing it does while being destroyed can leave
        // the file behind.
        m_escritor.reset();
        QFile::remove(m_provisorio);
        throw;
    }
}

Planilha::~Planilha() {
    // Same order as in the constructor's cleanup: writer first, then its file. After a successful
    // salva the provisional name no longer exists and nothing is removed.
    m_escritor.reset();
    if (!m_salva)
        QFile::remove(m_provisorio);
}

void Planilha::escreveLinha(const QList<CelulaPlanilha> &celulas) {
    if (!m_escritor)
        throw std::logic_error("Planilha::escreveLinha after salva");
    // m_linhas counts data rows already written. The total to check adds the heading and this row,
    // while the row index adds only the heading: after 10 rows, the total is 12 and the index is
    // 11.
    verificaLimites(m_formato, m_linhas + 2, celulas.size());
    m_escritor->escreveLinha(static_cast<quint32>(m_linhas + 1), celulas);
    // Counted only after the writer accepted the row, so a row that raised an error does not
    // advance the index.
    ++m_linhas;
}

void Planilha::salva() {
    if (!m_escritor)
        throw std::logic_error("Planilha::salva called twice");
    const QString motivo = m_escritor->salva();
    // The writer is released before the rename, whether or not it succeeded. A second salva
    // therefore raises logic_error, even after a failed one; a new Planilha is needed to try
    // again.
    m_escritor.reset();
    if (!motivo.isEmpty())
        throw ErroGravacaoPlanilha(m_caminho, motivo);
    // Renaming within one folder replaces the file at the path in one step: a reader sees the old
    // workbook or the new one, never a part of it.
    std::error_code erro;
    std::filesystem::rename(std::filesystem::path(m_provisorio.toStdU16String()),
                            std::filesystem::path(m_caminho.toStdU16String()), erro);
    if (erro)
        throw ErroGravacaoPlanilha(m_caminho, QString::fromLocal8Bit(erro.message()));
    // Set only once the rename has worked. On each earlier error exit it stays false, and the
    // destructor deletes the provisional file.
    m_salva = true;
}
