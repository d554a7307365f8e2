/*
 * Opens a PostgreSQL session from a libpq connection string, registers it with QtSql under the
 * caller's name and prepares it through aposConectar. Callers get no handle back: they reach the
 * session by that name until fechaConexaoAvulsa removes it. A failure while opening or preparing
 * removes the name again before the error goes on.
 */
#include "common/bd/ConexaoAvulsa.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>

void abreConexaoAvulsa(const QString &nomeConexao, const QString &conninfo, const Configuracao &configuracao,
                       const QStringList &parametros) {
    char *erro = nullptr;
    PQconninfoOption *opcoes = PQconninfoParse(conninfo.toUtf8().constData(), &erro);
    if (!opcoes) {
        const QString texto = erro ? QString::fromUtf8(erro).trimmed() : QString();
        PQfreemem(erro);
        throw Erro(QStringLiteral("Conexão inválida: ") + texto);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao);
    QStringList outras;
    // The array ends at a null keyword, and options absent from the string have a null value. From
    // "host=db port=5433 sslmode=require", host and port go to their setters and "sslmode=require"
    // to outras.
    for (PQconninfoOption *o = opcoes; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString chave = QString::fromUtf8(o->keyword);
        const QString valor = QString::fromUtf8(o->val);
        if (chave == QLatin1String("host"))
            db.setHostName(valor);
        else if (chave == QLatin1String("port"))
            db.setPort(valor.toInt());
        else if (chave == QLatin1String("dbname"))
            db.setDatabaseName(valor);
        else if (chave == QLatin1String("user"))
            db.setUserName(valor);
        else if (chave == QLatin1String("password"))
            db.setPassword(valor);
        else
            outras << chave + QLatin1Char('=') + valor;
    }
    PQconninfoFree(opcoes);
    // The configured password only fills a gap: one in the connection string wins.
    if (db.password().isEmpty() && !configuracao.senhaBanco().isEmpty())
        db.setPassword(configuracao.senhaBanco());
    db.setConnectOptions(outras.join(QLatin1Char(';')));
    if (!db.open()) {
        const QString texto = textoErroBanco(db.lastError());
        // removeDatabase warns while a handle is still held, so this one is emptied first, after
        // its error text was read.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nomeConexao);
        throw ErroBanco(texto);
    }
    // Let go before aposConectar, so the catch below can remove the connection with no handle left
    // here.
    db = QSqlDatabase();
    try {
        aposConectar(BancoDados(nomeConexao), parametros, configuracao);
    } catch (...) {
        fechaConexaoAvulsa(nomeConexao);
        throw;
    }
}

void fechaConexaoAvulsa(const QString &nomeConexao) {
    {
        // The inner block destroys this handle before removeDatabase; false keeps the lookup from
        // opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(nomeConexao);
}

QString valorParametro(const QStringList &parametros, const QString &nome) {
    // With the "=" in the prefix, a longer name sharing the same start does not match. The first
    // matching line wins.
    const QString prefixo = nome + QLatin1Char('=');
    for (const QString &linha : parametros)
        if (linha.startsWith(prefixo, Qt::CaseInsensitive))
            return linha.mid(prefixo.size());
    return QString();
}

void aposConectar(const BancoDados &banco, const QStringList &parametros, const Configuracao &configuracao) {
    const QString papel = configuracao.papelBanco();
    if (!papel.isEmpty()) {
        // A role name cannot be a bound parameter, so it is quoted as an identifier.
        const QString nome = banco.db().driver()->escapeIdentifier(papel, QSqlDriver::FieldName);
        executaSql(banco, QStringLiteral("SET ROLE ") + nome);
    }
    executaSql(banco, QStringLiteral("SELECT KOVRA.SET_NLS_PARAMETERS()"));
    bool ok = false;
    double empresa = valorParametro(parametros, QStringLiteral("DEFAULT COMPANY")).toDouble(&ok);
    if (!ok)
        empresa = 1;
    DefineEmpresaSessao(banco, empresa);
}
