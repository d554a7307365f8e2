#pragma once

#include <QString>

class ContextoIntegracao;
struct RecursoIntegracao;

// How the calls of an API prove who makes them.
enum class ModoAutenticacao {
    Nenhuma,       // Apisul: its access number travels in each message
    Basica,        // Trafegus: user and password on every request
    TokenRavex,    // a bearer token asked with a form (password, username, grant_type)
    TokenPathFind, // a bearer token asked with JSON (operationCode, userCode, uuid)
};

// The authentication of a command (Autenticacao): the login resource of the API is looked up and checked,
// then the client is given the basic credentials or a bearer token. A token is kept in the API registry and
// used again for 120 minutes after the last logged call of the login resource; past that a new one is
// asked. The password and the token never reach a text: the request and the reply are logged with those
// members masked.
class Autenticador {
public:
    explicit Autenticador(ContextoIntegracao &contexto) : m_contexto(contexto) {}

    // A resource without login or not registered, and a token the service does not give, are told and end
    // the command (AbortoSilencioso); its failure row then says why, by the reply's status.
    void autentica(const QString &ARecurso, ModoAutenticacao modo, const QString &chaveLog);
    const QString &token() const { return m_token; }

private:
    void pedeToken(const RecursoIntegracao &recurso, bool ravex, const QString &chaveLog);

    ContextoIntegracao &m_contexto;
    QString m_token;
};
