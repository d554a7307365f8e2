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
        // sees a command in progress. When the server has already sent that end, reading it settles the
        // session at no cost; otherwise one more statement makes it settle, and then it can tell.
        PQconsumeInput(conexao);
        while (!PQisBusy(conexao)) {
            PGresult *resto = PQgetResult(conexao);
            if (!resto)
                break;
            PQclear(resto);
        }
        estado = PQtransactionStatus(conexao);
        if (estado == PQTRANS_ACTIVE) {
            QSqlQuery(QStringLiteral("SELECT 1"), banco);
            estado = PQtransactionStatus(conexao);
        }
    }
    return estado == PQTRANS_INTRANS || estado == PQTRANS_INERROR;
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
