#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

// The database's own text of an error, as the user is shown it.
QString textoErroBanco(const QSqlError &erro);

// The database session every query of the plug-in runs in. In the host the session is the host's own
// connection: the plug-in knows it only by name, looks it up for each use and keeps no QSqlDatabase copy
// (a kept copy makes the host's removeDatabase warn and break). The command line opens a stand-alone
// connection of its own and uses it the same way.
class BancoDados {
public:
    BancoDados() = default;
    explicit BancoDados(const QString &nomeConexao) : m_nomeConexao(nomeConexao) {}

    void anexa(const QString &nomeConexao) { m_nomeConexao = nomeConexao; }
    void desanexa() { m_nomeConexao.clear(); }
    bool anexado() const { return !m_nomeConexao.isEmpty(); }
    const QString &nomeConexao() const { return m_nomeConexao; }

    // The open connection; raises an error when the session is not attached or not open.
    QSqlDatabase db() const;

    // libpq's view of the session: whether a transaction is open (also one the host started).
    bool transacaoAberta() const;
    // Settles the session after a statement without rows that its query has finished with, so that libpq
    // no longer sees it in progress and transacaoAberta() needs no statement of its own to tell.
    void encerraComandoSemLinhas() const;
    // Backend process of the session, to tell whether two handles share one session.
    int processoServidor() const;

    void iniciaTransacao() const;
    void confirma() const;
    void desfaz() const;

private:
    QString m_nomeConexao;
};
