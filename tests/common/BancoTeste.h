#pragma once

#include "QtParaGtest.h"
#include "common/bd/BancoDados.h"

#include <QString>

// A fresh copy of the template ERP database for one test, with an open QtSql connection of its own.
// The private cluster started by ./test is given by ROTEIRIZACAO_TESTE_PG (libpq connection string,
// without dbname) and the template by ROTEIRIZACAO_TESTE_MODELO.
class BancoTeste {
public:
    BancoTeste();
    // A copy of another test database, data and all: a test that prepares data once and then breaks a
    // copy of it per case copies it instead of preparing it again. The other database's session is closed
    // while its files are copied (PostgreSQL copies only a database nobody is connected to).
    struct CopiaDe {
        const BancoTeste &modelo;
    };
    explicit BancoTeste(CopiaDe copia);
    ~BancoTeste();
    BancoTeste(const BancoTeste &) = delete;
    BancoTeste &operator=(const BancoTeste &) = delete;

    const BancoDados &banco() const { return m_banco; }
    const QString &nomeConexao() const { return m_nomeConexao; }
    const QString &nomeBanco() const { return m_nomeBanco; }
    // libpq connection string of this database, for programs that open their own session.
    QString conninfo() const;

    // Runs SQL (several statements allowed) or fails the test with the database's message.
    void executa(const QString &sql) const;
    // First column of the first row.
    QVariant valor(const QString &sql) const;

    static QString conninfoCluster();

private:
    void cria(const QString &modelo);

    QString m_nomeBanco;
    QString m_nomeConexao;
    BancoDados m_banco;
};

// A second session on a test database, as another ERP user would hold: plain libpq, so that it can
// also be driven from another thread while the session under test waits on it.
class SessaoParalela {
public:
    explicit SessaoParalela(const BancoTeste &banco);
    ~SessaoParalela();
    SessaoParalela(const SessaoParalela &) = delete;
    SessaoParalela &operator=(const SessaoParalela &) = delete;

    // Runs SQL (several statements allowed); false, with the test failed, on an error.
    bool executa(const QString &sql);
    // First column of the first row as text; empty when there is none.
    QString valor(const QString &sql);
    // Backend process of this session.
    int processo();
    // Waits (at most a minute) until the given backend waits for a lock; false when it never does.
    bool esperaBloqueio(int processoEsperando);

private:
    struct pg_conn *m_conexao = nullptr;
};
