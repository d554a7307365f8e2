#pragma once

#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <optional>

class BancoDados;

// Exit codes: 0 success, 1 a command that failed, 2 a wrong command line.
constexpr int kFalha = 1;
constexpr int kUsoErrado = 2;

// The period a list is read for: --de and --ate as DD/MM/AAAA, by default the last 30 days up to the
// server's day (both ends included).
struct Periodo {
    QDate de, ate;

    // "de DD/MM/AAAA a DD/MM/AAAA", as the lists' headings show it.
    QString texto() const;
};

// The command line as the commands see it: the options every command shares, the command's name and the
// command's own arguments, in their order.
struct OpcoesCli {
    QString conexao; // --db, or else the ROTEIRIZACAO_DB environment variable
    QString comando;
    QStringList argumentos;
    std::optional<int> empresa; // --empresa
    bool sim = false;           // --sim: every question answered with Yes
    bool ajuda = false;         // --help, -h or "ajuda": only the usage is shown
    bool versao = false;        // --version: only the version is shown

    // Value of "--name VALUE" among the command's own arguments; raises Erro when the value is missing.
    std::optional<QString> valor(const QString &nome) const;
    // Whether a flag without value ("--csv", "--todos") is among the command's own arguments.
    bool possui(const QString &nome) const;
    // The command's first own argument that is not an option nor an option's value.
    QString posicional() const;
    // --de and --ate; raises Erro for a date that is not DD/MM/AAAA.
    Periodo periodo(const BancoDados &banco) const;
    // The company the command works for: --empresa, or else the session's company.
    int codigoEmpresa(const BancoDados &banco) const;
};

// Reads the options every command shares (--db, --empresa, --sim, --help) and the command's name; what
// follows the name, and any other option, is left to the command. Returns kUsoErrado, after telling why
// on `erros`, for a command line that cannot run; stops at --help with `ajuda` set and at --version with
// `versao` set.
std::optional<int> leOpcoes(const QStringList &argumentos, OpcoesCli &opcoes, QTextStream &erros);
