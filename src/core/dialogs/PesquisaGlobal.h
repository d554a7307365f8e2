#pragma once

#include "common/bd/BancoDados.h"
#include "dialogs/ResultadoPesquisa.h"

#include <QStringList>
#include <QVariant>
#include <vector>

// The statement of a lookup dialog and its rows. The statement is a list of lines in which two marker
// lines, SQL comments that stay in what the database receives, delimit the parts the dialog rewrites:
// the search condition after "/* Clausula WHERE */" and the order after "/* Clausula ORDER BY */".
// The typed value is always bound; the only names written into the statement are fields of the
// query's own result, quoted as identifiers.

// pgSingle shows the rows only; pgWordSearch also the search line.
enum pgStyle { pgSingle, pgWordSearch };

// Case modes of the search: Maiúsculas, Minúsculas, Idêntico.
enum class ModoCaixa { Maiusculas, Minusculas, Identico };

// The comparison that follows the column in a search condition, and the value bound to it.
struct ComparacaoPesquisa {
    QString comparacao;
    QString valor;
    bool semelhanca = false; // a like form: the column is compared as text
};

// "Contendo", "Iniciado", "Finalizado" give like forms with the "%" wild cards around the trimmed value
// (its own "%", "_" searched literally); "=", "<", "<=", ">", ">=", "<>" compare with the value.
ComparacaoPesquisa Predicado(const QString &operador, const QString &valor);

// A name written into a statement as an identifier: in double quotes, embedded quotes doubled.
QString aspasIdentificador(const QString &nome);

// The operators of TF_PesquisaGlobal5 and of the dialog with report, and those of TF_PesquisaGlobal2.
QStringList operadoresPesquisa5();
QStringList operadoresPesquisa2();

// The three search modes of TF_PesquisaGlobal: "Conteúdo", "Iniciado por", "Finalizado por".
enum class ModoPesquisaSimples { Conteudo, IniciadoPor, FinalizadoPor };
// The WordSearch value: the trimmed text in upper case with its wild cards.
QString valorPesquisaSimples(const QString &texto, ModoPesquisaSimples modo);

// TF_PesquisaGlobal's re-sort by a column title: the statement's order replaced by the field,
// alternating ascending and descending when the same title is clicked again.
QString OrdenaPorColuna(const QString &texto, const QString &campo);

extern const QString kMarcadorWhere;
extern const QString kMarcadorOrderBy;

class PesquisaGlobal {
public:
    PesquisaGlobal() = default;
    explicit PesquisaGlobal(const BancoDados &banco) : m_banco(banco) {}

    void defineSessao(const BancoDados &banco) { m_banco = banco; }
    const BancoDados &sessao() const { return m_banco; }

    // "SELECT * FROM (", the caller's query, ") T", the markers and, with a field, its ORDER BY.
    static QStringList envolve(const QString &sql, const QString &campoOrdem = QString());
    // The dialog with report: "SELECT T.*  FROM (", the query, ") T ", the markers.
    static QStringList envolveRelatorio(const QString &sql);

    // Sets the statement (and no bound value) and opens it.
    void abre(const QStringList &linhas);
    // Opens the current statement again.
    void reabre();
    // TF_PesquisaGlobal: the caller's statement as it stands, with its bound values kept.
    void defineTexto(const QString &texto) { m_linhas = QStringList{texto}; }
    void defineParametro(const QString &nome, const QVariant &valor);
    // Replaces the search condition (the lines from the WHERE marker up to the ORDER BY marker) by
    // "WHERE column comparison", plus extra lines after it, and opens. The field must be one of the
    // query's fields.
    void pesquisa(const QString &campo, const QString &operador, const QString &valor, ModoCaixa modo,
                  const QStringList &linhasExtra = {});
    // Replaces the order (from the ORDER BY marker to the end) by the field, ascending, and opens.
    void ordena(const QString &campo);
    // The active-flag condition line of the dialog with report: only active (1), only inactive (0).
    QString condicaoAtivo(const QString &nomeCampoAtivo, int valor) const;

    const QStringList &linhas() const { return m_linhas; }
    QString texto() const { return m_linhas.join(QLatin1Char('\n')); }
    ResultadoPesquisa &resultado() { return m_resultado; }
    const ResultadoPesquisa &resultado() const { return m_resultado; }
    void fecha();

private:
    void executa();
    // The field as the result names it (the query's own spelling).
    QString campoDoResultado(const QString &campo) const;

    BancoDados m_banco;
    QStringList m_linhas;
    std::vector<std::pair<QString, QVariant>> m_parametros;
    // The fields of the last opening that succeeded: a failed search leaves the field list usable.
    QStringList m_campos;
    ResultadoPesquisa m_resultado;
};
