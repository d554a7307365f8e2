/*
 * Gives each test its own PostgreSQL database, cloned from a template, and optionally a second
 * libpq session on it. Both constructors go through cria, which issues CREATE DATABASE over a
 * short administrative connection and then opens the named QtSql connection that executa and valor
 * look up by name. The destructor closes and unregisters that connection before it drops the
 * database. Failures while setting up throw, whereas a failing statement inside a test is reported
 * with ADD_FAILURE and the test goes on.
 */
#include "BancoTeste.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <chrono>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdexcept>
#include <thread>

namespace {
// Only these four keywords reach the QtSql connection. Other options in the string, such as
// sslmode, take effect just for sessions opened through libpq itself.
void configura(QSqlDatabase &db, const QString &conninfo) {
    char *erro = nullptr;
    PQconninfoOption *opcoes = PQconninfoParse(conninfo.toUtf8().constData(), &erro);
    if (!opcoes)
        throw std::runtime_error(erro ? erro : "conninfo");
    for (PQconninfoOption *o = opcoes; o->keyword; ++o) {
        // PQconninfoParse lists every option libpq knows, and those absent from the string have a
        // null value.
        if (!o->val)
            continue;
        const QByteArray chave(o->keyword);
        const QString v = QString::fromUtf8(o->val);
        if (chave == "host")
            db.setHostName(v);
        else if (chave == "port")
            db.setPort(v.toInt());
        else if (chave == "user")
            db.setUserName(v);
        else if (chave == "dbname")
            db.setDatabaseName(v);
    }
    PQconninfoFree(opcoes);
}

// Runs one statement on a short-lived administrative connection to the cluster.
void administra(const QString &sql) {
    // addDatabase replaces a registered connection of the same name, so each call needs a name of
    // its own.
    const QString nome = QStringLiteral("teste_admin_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner scope destroys db and the query before removeDatabase, which warns and leaves
        // queries unusable while a connection is still referenced.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
        configura(db, BancoTeste::conninfoCluster());
        // Overrides any dbname from the string: a session cannot drop the database it is connected
        // to, nor may others sit on a template being copied.
        db.setDatabaseName(QStringLiteral("postgres"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(nome);
}
} // namespace

QString BancoTeste::conninfoCluster() {
    const QString conninfo = qEnvironmentVariable("ROTEIRIZACAO_TESTE_PG");
    if (conninfo.isEmpty())
        throw std::runtime_error("ROTEIRIZACAO_TESTE_PG is not set: run the tests through ./test");
    return conninfo;
}

BancoTeste::BancoTeste() {
    cria(qEnvironmentVariable("ROTEIRIZACAO_TESTE_MODELO", QStringLiteral("roteirizacao_modelo")));
}

BancoTeste::BancoTeste(CopiaDe copia) {
    // The false argument fetches the registered connection without opening it.
    QSqlDatabase sessao = QSqlDatabase::database(copia.modelo.nomeConexao(), false);
    sessao.close();
    try {
        cria(copia.modelo.nomeBanco());
    } catch (...) {
        // The source database must stay usable after a failed copy too, so its session is reopened
        // before the original exception goes on.
        sessao.open();
        throw;
    }
    if (!sessao.open())
        throw std::runtime_error(sessao.lastError().text().toStdString());
}

void BancoTeste::cria(const QString &modelo) {
    // Id128 writes bare hexadecimal digits, so the name needs no quoting in SQL. With 12 of them
    // "teste_" grows to 18 characters, well under PostgreSQL's limit of 63.
    const QString sufixo = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_nomeBanco = QStringLiteral("teste_") + sufixo;
    m_nomeConexao = QStringLiteral("teste_conexao_") + sufixo;
    // A copy of the template's files: a quarter quicker than writing it through the log, which the tests'
    // cluster (no fsync) does not need, and hundreds of tests start with one.
    administra(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_nomeBanco, modelo));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nomeConexao);
    configura(db, conninfoCluster());
    // Has to follow configura, which would set a dbname found in the cluster's string.
    db.setDatabaseName(m_nomeBanco);
    if (!db.open())
        throw std::runtime_error(db.lastError().text().toStdString());
    m_banco.anexa(m_nomeConexao);
}

BancoTeste::~BancoTeste() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_nomeConexao, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nomeConexao);
    try {
        // FORCE ends sessions still connected, such as one held by a program the test started;
        // without it the DROP would be refused.
        administra(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_nomeBanco));
    } catch (const std::exception &e) {
        // An exception leaving a destructor would terminate the whole test program, so a failed
        // drop only fails the test.
        ADD_FAILURE() << e.what();
    }
}

QString BancoTeste::conninfo() const {
    return conninfoCluster() + QStringLiteral(" dbname=") + m_nomeBanco;
}

void BancoTeste::executa(const QString &sql) const {
    QSqlQuery q(QSqlDatabase::database(m_nomeConexao, false));
    if (!q.exec(sql))
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
}

// An empty result fails the test just as an error does, and both return an invalid QVariant. A row
// holding SQL NULL passes and gives a null QVariant.
QVariant BancoTeste::valor(const QString &sql) const {
    QSqlQuery q(QSqlDatabase::database(m_nomeConexao, false));
    if (!q.exec(sql) || !q.next()) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return QVariant();
    }
    return q.value(0);
}

SessaoParalela::SessaoParalela(const BancoTeste &banco)
    : m_conexao(PQconnectdb(banco.conninfo().toUtf8().constData())) {
    if (PQstatus(m_conexao) != CONNECTION_OK)
        throw std::runtime_error(PQerrorMessage(m_conexao));
}

SessaoParalela::~SessaoParalela() {
    PQfinish(m_conexao);
}

bool SessaoParalela::executa(const QString &sql) {
    PGresult *r = PQexec(m_conexao, sql.toUtf8().constData());
    const ExecStatusType estado = PQresultStatus(r);
    // Statements without rows end in COMMAND_OK and queries in TUPLES_OK. With several statements
    // PQexec returns the last result, or the error that stopped the run.
    const bool ok = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
    if (!ok)
        ADD_FAILURE() << PQresultErrorMessage(r) << sql.toStdString();
    PQclear(r);
    return ok;
}

// An SQL NULL also reads as an empty string, since PQgetvalue returns one for it.
QString SessaoParalela::valor(const QString &sql) {
    PGresult *r = PQexec(m_conexao, sql.toUtf8().constData());
    QString v;
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        ADD_FAILURE() << PQresultErrorMessage(r) << sql.toStdString();
    else if (PQntuples(r) > 0)
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
    return v;
}

int SessaoParalela::processo() {
    return PQbackendPID(m_conexao);
}

// Polls every 20 ms on this session's own connection, which can therefore be the one holding the
// lock the other backend waits for. A lock request still waiting shows in pg_locks as not granted.
bool SessaoParalela::esperaBloqueio(int processoEsperando) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const QString sql =
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted AND pid = %1").arg(processoEsperando);
    while (std::chrono::steady_clock::now() < limite) {
        if (valor(sql) != QLatin1String("0"))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
