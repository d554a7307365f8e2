#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

class BancoDados;
struct pg_result;

// One statement on the session: named parameters (":name"), the database's message on failure, typed
// reads. Dates and times of the ERP are wall-clock values: a QDateTime or QDate given to param() is
// bound as its wall-clock text, never shifted by the session's time zone. Outside values are always
// bound; only names fixed in the code are spliced into the text.
class Consulta {
public:
    Consulta(const BancoDados &banco, QString sql);

    Consulta &param(const QString &nome, const QVariant &valor);
    // numeric columns read back as exact text instead of double (for files written digit by digit).
    Consulta &exata();
    // Fetches the whole result when it runs, instead of row by row: linhas() is then known, and other
    // statements may run on the session while the rows are read (a row-by-row result is lost when
    // another statement runs before it was read to its end).
    Consulta &completa();

    // Runs the statement; raises ErroBanco with the database's message on failure.
    Consulta &executa();
    // Runs inside a savepoint when a transaction is open, so that a failure can be caught without
    // poisoning the transaction (PostgreSQL refuses every statement after a failure until rollback).
    Consulta &executaProtegida();

    // The next row; false after the last. Raises ErroBanco when the rows break off before the end.
    bool proxima();
    // The result's columns, read from the driver once per run (it builds them anew on every call), and
    // the position of one of them; raises Erro when the result has no such column.
    const QSqlRecord &colunas() const;
    int indice(const QString &coluna) const;
    QVariant valor(const QString &coluna) const;
    QVariant valor(int indice) const;
    QString texto(const QString &coluna) const;
    // valor(indice) as text (a null is the empty text); texts, integers and numerics read exact are made
    // straight from the server's bytes, which spell them as the value's own text does.
    QString texto(int indice) const;
    double numero(const QString &coluna) const;
    int inteiro(const QString &coluna) const;
    QDateTime dataHora(const QString &coluna) const;
    bool nulo(const QString &coluna) const;
    // The current row's text column as the server sent it (UTF-8), without making a QString of it: a
    // reader that keeps thousands of texts copies the bytes, and makes each text when it is shown. A null
    // is a view with no data; std::nullopt when the driver gives no access to its rows (not PostgreSQL).
    std::optional<QByteArrayView> textoBruto(int indice) const;
    // The current row, found once for a reader that takes several of its cells: its texto and
    // textoBruto are the statement's own. Good until the statement moves to another row.
    class Linha {
    public:
        QString texto(int indice) const;
        std::optional<QByteArrayView> textoBruto(int indice) const;

    private:
        friend class Consulta;
        Linha(const Consulta &consulta, const pg_result *resultado, int linha)
            : m_consulta(&consulta), m_resultado(resultado), m_linha(linha) {}

        const Consulta *m_consulta;
        const pg_result *m_resultado; // null when the driver gives no access to its rows
        int m_linha;
    };
    Linha linha() const;

    int afetadas() const;
    // Rows of the result of a query run with completa(); -1 otherwise.
    int linhas() const { return m_query.size(); }
    QSqlQuery &query() { return m_query; }

    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant primeiroValor();

private:
    // What a row's raw reads read from: libpq's result and the current row's place in it; null when the
    // driver gives no access to its rows.
    std::pair<const pg_result *, int> resultadoBruto() const;

    const BancoDados &m_banco;
    QSqlQuery m_query;
    QString m_sql;
    std::vector<std::pair<QString, QVariant>> m_params;
    bool m_preparada = false;
    int m_afetadas = -1;
    mutable QSqlRecord m_colunas;
    mutable bool m_colunasLidas = false;
};

// Shortcut for a statement with no result rows.
void executaSql(const BancoDados &banco, const QString &sql,
                const std::vector<std::pair<QString, QVariant>> &params = {});
