#pragma once

#include "common/Configuracao.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArquivoTextoAnsi;
class BancoDados;
class LoteArquivos;
class Interacao;
class QIODevice;

// What the Roadnet and PathFind writers share: the fixed-width fields, the numbers written as text, the
// naming of the export files and the skeleton of a writer run (files, progress, closing message,
// failure).

// Kind of a fixed-width field: A left-aligned and padded with blanks, N right-aligned and padded with
// zeros.
enum class TipoCampo { A, N };

// The text trimmed, padded to `largura` by its kind and cut to its first `largura` characters. A text
// of blanks becomes `largura` blanks (A) or zeros (N); a value too long loses its last characters.
QString formataCampo(const QString &texto, TipoCampo tipo, int largura);

// An exact decimal (a numeric read as text, "1234.5000") written with `casas` decimals and "." as the
// decimal point, rounded half away from zero as the database rounds. The integer part always has a
// digit ("0.50", never ".50"), and a value that rounds to zero has no sign. An empty text (a null
// column) stays empty, so that the field is written as blanks or zeros by its kind.
QString textoDecimal(const QString &exato, int casas);

// The exact sum of decimal texts (numerics as the database writes them, any number of decimals), so that
// an order's total is rounded once, from the exact sum of its items, as the database would.
class SomaDecimal {
public:
    // Adds a value; an empty text (a null column) adds nothing. Raises Erro for a text that is not a
    // decimal number.
    void soma(QStringView exato);
    // The sum, with as many decimals as the value with most; "0" when nothing was added.
    QString texto() const;

private:
    bool somaEscalada(bool negativo, QStringView inteira, QStringView fracao);
    void passaADigitos();

    // While it fits, the sum is one integer: the sum times 10^m_casas (an order's items add up in
    // nanoseconds). A sum that would not fit goes on as its digits, as long as it needs.
    __int128 m_escalado = 0;
    bool m_porDigitos = false;
    // once m_porDigitos: the sign, and the magnitude without the point, most significant digit first
    bool m_negativo = false;
    std::string m_digitos;
    qsizetype m_casas = 0; // how many decimals the sum has
    std::string m_valor;   // the value being added, as digits of the sum's scale
};

// Path of an export file: folder, base name, "-", the date as dd-mm-yyyy, then "_n" when n > 0, ".txt",
// with the platform's separators.
QString caminhoArquivoRemessa(const QString &pasta, const QString &nomeBase, const QDate &data,
                              int numero = 0);

// Creates the export folder with its missing parents; raises Erro naming it when it cannot be made.
void criaPastaExportacao(const QString &pasta);

// What a writer does after its last line.
struct ConclusaoRemessa {
    bool ocultaProgresso = false;
    QString mensagem; // information shown to the user; empty for none
};

// The run a writer works for: the session, the person, the regional settings, the folder and the company.
struct ContextoRemessa {
    const BancoDados &banco;
    Interacao &interacao;
    QString pasta;
    int codigoEmpresa = 0;
    ConfiguracaoRegional regional = {};
    // Where each file's bytes go, given the file's path. Unset: into the folder, under a temporary name
    // until the file is complete (ArquivoSeguro). A test gives a buffer or a device that fails.
    std::function<QIODevice &(const QString &caminho)> destino;
    // The export run's files: each file is named in it, and takes its name with the others once the
    // orders are marked; the writer's closing message waits for that too.
    LoteArquivos *lote = nullptr;
};

// What a writer did: the paths it named, and the failure it showed (empty when the files were written).
struct ResultadoRemessa {
    QStringList arquivos;
    QString falha;
    bool gravado() const { return falha.isEmpty(); }
    QString caminho(int i = 0) const { return arquivos.value(i); }
};

// The files and progress of one writer run. The writer's body creates its files and writes its lines;
// geraArquivoRemessa runs the body and owns the ending, successful or not.
class GeracaoRemessa {
public:
    explicit GeracaoRemessa(const ContextoRemessa &contexto);
    ~GeracaoRemessa();
    GeracaoRemessa(const GeracaoRemessa &) = delete;
    GeracaoRemessa &operator=(const GeracaoRemessa &) = delete;

    // Creates the folder with its missing parents and names the file of the server's date, taking "_1",
    // "_2", ... when a file of that name exists. The lines go to a temporary file that takes the name
    // once complete; should another workstation take the name meanwhile, the next number is taken (an
    // existing file is never overwritten). Raises Erro when the folder or the file cannot be made.
    ArquivoTextoAnsi &criaArquivo(const QString &nomeBase);
    // The server's date, which the names carry; read once.
    void leDataServidor();
    // Full path of the i-th file named; empty when there is none yet.
    QString caminho(int i = 0) const;
    QStringList caminhos() const;
    const ContextoRemessa &contexto() const { return m_contexto; }

    // "Gerando arquivo <path of the first file>..." with the bar from 0 to total, then one step a row.
    void iniciaProgresso(int total);
    void avancaProgresso();

    // Writes out what is buffered and gives every file its name; raises Erro when bytes cannot be
    // written.
    void concluiArquivos();

private:
    struct Arquivo;
    const ContextoRemessa &m_contexto;
    QDate m_data;
    std::vector<std::unique_ptr<Arquivo>> m_arquivos;
    QString m_rotulo;
    int m_total = 0;
    int m_posicao = 0;
};

// Runs the body of a writer: the label "..." first, then the body, which creates its files and writes
// its lines; then the files are completed and the conclusion is shown. On any failure nothing of the
// files remains, the progress display is hidden and the user is shown `textoFalha` followed by the
// error's text; the result then carries that failure, and the paths fixed so far.
ResultadoRemessa geraArquivoRemessa(const ContextoRemessa &contexto, const QString &textoFalha,
                                    const ConclusaoRemessa &conclusao,
                                    const std::function<void(GeracaoRemessa &)> &corpo);

// The error texts the writers show before the error's own text.
namespace FalhaRemessa {
QString clientes();
QString produtos();
QString pedidos();
QString veiculos();
} // namespace FalhaRemessa
