#pragma once

#include <QString>

class BancoDados;

// The shipping login's proof: a user name and password are right when a session of their own opens on
// the database of the plug-in's session. That session (the connection "Database_Login") is only opened
// for the proof and stays open until this object goes.
class LoginExpedicao {
public:
    // `servidor`: where the proof connects; empty for the session's own server (see conecta).
    explicit LoginExpedicao(const BancoDados &banco, QString servidor = QString());
    ~LoginExpedicao();
    LoginExpedicao(const LoginExpedicao &) = delete;
    LoginExpedicao &operator=(const LoginExpedicao &) = delete;

    // True when the user name and password open a session. Any refusal (wrong password, unknown user,
    // a server that cannot be reached) is false; the password is never kept nor shown.
    bool conecta(const QString &usuario, const QString &senha);

    static QString nomeConexao() { return QStringLiteral("Database_Login"); }

private:
    void desconecta();

    const BancoDados &m_banco;
    QString m_servidor;
};
