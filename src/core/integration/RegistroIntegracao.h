#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

class BancoDados;

// One resource of an API of the registry (Q_ParametrosIntegracao): the API's credentials and the
// resource's full URL. A blank user, password or token reads as missing.
struct RecursoIntegracao {
    int id_integracao_api = 0;
    QString integracao;
    QString operador;
    QString usuario;
    QString senha;
    QString token;
    // upper-cased; empty when the API has no resource of that name
    QString nome_recurso;
    // the API's URL followed by the resource's path
    QString recurso;
    int id_integracao_recurso = 0;
    QString dataInicial;
    // the last logged call of the resource
    QDateTime ponteiro;

    // Every resource of the API, with the API's own columns; no API of that id gives none. A command
    // reads them once: it may call many resources of its API, and one statement serves them all.
    static std::vector<RecursoIntegracao> leDaApi(const BancoDados &banco, int idApi);

    bool temLogin() const { return !usuario.isEmpty() && !senha.isEmpty(); }
    // Whether the API has the resource named so (the name compared without regard to case).
    bool registrado(const QString &nomeRecurso) const {
        return !nome_recurso.isEmpty() && nome_recurso == nomeRecurso.toUpper();
    }
    // Q_ValidaToken: the stored token holds for 120 minutes after the last logged call of the
    // authentication resource.
    QDateTime validade_token() const { return ponteiro.isValid() ? ponteiro.addSecs(120 * 60) : QDateTime(); }
    bool tokenValido(const QDateTime &agora) const {
        return !token.isEmpty() && ponteiro.isValid() && agora <= validade_token();
    }
};

void gravaTokenApi(const BancoDados &banco, int idApi, const QString &token);

// A row of the integration log, as the log listing shows it.
struct LinhaLogIntegracao {
    qint64 id_integracao_log = 0;
    QDateTime timestamp_log;
    QString integracao;
    QString nome_recurso;
    QString identificador;
    QString chave;
    QString situacao;
    QString mensagem_retorno;
    bool resolve_integracao = false;
};

// The log rows of the days from `de` to `ate` (both included), newest first; only those of the resources
// named `nomeRecurso` (without regard to case) when it is given.
std::vector<LinhaLogIntegracao> leLogIntegracao(const BancoDados &banco, const QDate &de, const QDate &ate,
                                                const QString &nomeRecurso = QString());
