#include "dialogs/LoginExpedicao.h"

#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/RotinasBanco.h"

#include <QSqlDatabase>

LoginExpedicao::LoginExpedicao(const BancoDados &banco, QString servidor)
    : m_banco(banco), m_servidor(std::move(servidor)) {
    if (m_servidor.isEmpty())
        m_servidor = Configuracao().valor(QStringLiteral("Login/Servidor")).toString();
}

LoginExpedicao::~LoginExpedicao() {
    desconecta();
}

void LoginExpedicao::desconecta() {
    {
        QSqlDatabase db = QSqlDatabase::database(nomeConexao(), false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(nomeConexao()))
        QSqlDatabase::removeDatabase(nomeConexao());
}

bool LoginExpedicao::conecta(const QString &usuario, const QString &senha) {
    desconecta();
    // Without a password libpq would take one from a password file or the environment: the typed pair is
    // what must be proved.
    if (usuario.trimmed().isEmpty() || senha.isEmpty())
        return false;
    QString servidor, banco;
    int porta = -1;
    {
        const QSqlDatabase sessao = m_banco.db();
        servidor = sessao.hostName();
        banco = sessao.databaseName();
        porta = sessao.port();
    }
    // A session over a local socket (a folder, or none given) may be trusted without any password, which
    // would prove nothing: the proof then goes over TCP to the same machine, where a password is asked.
    if (!m_servidor.isEmpty())
        servidor = m_servidor;
    else if (servidor.isEmpty() || servidor.startsWith(QLatin1Char('/')))
        servidor = QStringLiteral("127.0.0.1");
    bool conectou = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeConexao());
        db.setHostName(servidor);
        if (porta > 0)
            db.setPort(porta);
        db.setDatabaseName(banco);
        db.setUserName(NomeUsuarioBanco(m_banco, usuario.trimmed()));
        db.setPassword(senha);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        conectou = db.open();
        // The password is not kept beyond the attempt.
        db.setPassword(QString());
    }
    return conectou;
}
