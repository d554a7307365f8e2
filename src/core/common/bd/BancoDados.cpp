#include "common/bd/BancoDados.h"

#include "common/Erros.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <libpq-fe.h>

namespace {
PGconn *conexaoLibpq(const QSqlDatabase &db) {
    const QVariant handle = db.driver()->handle();
    const char *tipo = handle.typeName();
    if (handle.isValid() && tipo && (qstrcmp(tipo, "PGconn*") == 0 || qstrcmp(tipo, "pg_conn*") == 0))
        return *static_cast<PGconn *const *>(handle.constData());
    return nullptr;
}
} // namespace

QString textoErroBanco(const QSqlError &erro) {
    QString texto = erro.databaseText().trimmed();
    if (texto.isEmpty())
        texto = erro.text().trimmed();
    return texto;
}

QSqlDatabase BancoDados::db() const {
    if (m_nomeConexao.isEmpty())
        throw Erro(QStringLiteral("Sessão do banco de dados não conectada."));
    QSqlDatabase banco = QSqlDatabase::database(m_nomeConexao, false);
    if (!banco.isValid() || !banco.isOpen())
        throw Erro(QStringLiteral("Sessão do banco de dados não conectada."));
    return banco;
}

bool BancoDados::transacaoAberta() const {
    QSqlDatabase banco = db();
    PGconn *conexao = conexaoLibpq(banco);
    if (!conexao)
        return false;
    PGTransactionStatusType estado = PQtransactionStatus(conexao);
    if (estado == PQTRANS_ACTIVE) {
        // The driver reads results row by row and leaves the end of the last one unread, so libpq still
        // sees a command in progress: one more statement makes it settle, and then it can tell.
        QSqlQuery(QStringLiteral("SELECT 1"), banco);
        estado = PQtransactionStatus(conexao);
    }
    return estado == PQTRANS_INTRANS || estado == PQTRANS_INERROR;
}

void BancoDados::encerraComandoSemLinhas() const {
    PGconn *conexao = conexaoLibpq(db());
    if (!conexao || PQtransactionStatus(conexao) != PQTRANS_ACTIVE)
        return;
    // What is left of a statement without rows that its query has finished with is the end of its
    // results, already sent by the server: reading it here costs no round trip.
    while (PGresult *resto = PQgetResult(conexao))
        PQclear(resto);
}

int BancoDados::processoServidor() const {
    PGconn *conexao = conexaoLibpq(db());
    return conexao ? PQbackendPID(conexao) : 0;
}

void BancoDados::iniciaTransacao() const {
    QSqlDatabase banco = db();
    if (!banco.transaction())
        throw ErroBanco(textoErroBanco(banco.lastError()));
}

void BancoDados::confirma() const {
    QSqlDatabase banco = db();
    if (!banco.commit())
        throw ErroBanco(textoErroBanco(banco.lastError()));
}

void BancoDados::desfaz() const {
    QSqlDatabase banco = db();
    if (!banco.rollback())
        throw ErroBanco(textoErroBanco(banco.lastError()));
}
