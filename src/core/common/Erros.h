#pragma once

#include <QString>
#include <stdexcept>

// Errors of the system carry a Portuguese text meant for the user.
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString &mensagem);
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// A statement refused by the database; the text is the database's own message.
class ErroBanco : public Erro {
public:
    using Erro::Erro;
};

// Ends a command the user has already been told about; never shown.
class AbortoSilencioso : public std::exception {
public:
    const char *what() const noexcept override { return "aborto silencioso"; }
};

class Interacao;

// A refused command shows "OPERAÇÃO NÃO PERMITIDA! ..." as an error and then ends silently.
[[noreturn]] void recusaOperacao(Interacao &interacao, const QString &motivo);
