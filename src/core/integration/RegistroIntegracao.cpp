/*
 * Reads an integration API's resources and the log of their calls from the database, and stores an
 * API's new token. Each reader binds its parameters to one fixed statement, runs it and copies
 * every row into a plain struct by column alias, so an alias in the SQL and the name read in the
 * loop have to change together. Nothing is cached here: a stored token shows up only in rows read
 * afterwards.
 */
#include "integration/RegistroIntegracao.h"

#include "common/bd/Consulta.h"

std::vector<RecursoIntegracao> RecursoIntegracao::leDaApi(const BancoDados &banco, int idApi) {
    // The API's row even when it has no resource, so a missing resource is told apart from a missing
    // login. Blank texts count as missing, as the ERP's database reads an empty text as null.
    Consulta q(banco,
               QStringLiteral(
                   "SELECT api.id_integracao_api, api.nome AS integracao, "
                   "NULLIF(trim(api.dominio), '') AS operador, NULLIF(trim(api.usuario), '') AS usuario, "
                   "NULLIF(trim(api.senha), '') AS senha, NULLIF(trim(api.token), '') AS token, "
                   "upper(r.nome_recurso) AS nome_recurso, api.url || r.stored_procedure AS recurso, "
                   "r.id_integracao_recurso, r.ponteiro_integracao AS ponteiro, "
                   "to_char(r.ponteiro_integracao, 'DD/MM/YYYY HH24:MI:SS') AS \"dataInicial\" "
                   "FROM kovra_mat.integracao_api api "
                   "LEFT JOIN kovra_mat.integracao_recurso r ON r.id_integracao_api = api.id_integracao_api "
                   "WHERE api.id_integracao_api = :id_integracao_api"));
    q.param(QStringLiteral("id_integracao_api"), idApi).executa();
    std::vector<RecursoIntegracao> recursos;
    while (q.proxima()) {
        RecursoIntegracao r;
        // The left join yields one row for an API without resources. It still carries the API's
        // columns, while the resource's columns are null.
        r.id_integracao_api = q.inteiro(QStringLiteral("id_integracao_api"));
        r.integracao = q.texto(QStringLiteral("integracao"));
        r.operador = q.texto(QStringLiteral("operador"));
        r.usuario = q.texto(QStringLiteral("usuario"));
        r.senha = q.texto(QStringLiteral("senha"));
        r.token = q.texto(QStringLiteral("token"));
        // Upper-cased by the statement because `registrado` upper-cases only the name it is asked
        // for; a mixed-case value here would not match.
        r.nome_recurso = q.texto(QStringLiteral("nome_recurso"));
        // The URL and the path are joined without a separator, so the slash between them has to be
        // stored in one of the two. If either is null, the SQL `||` makes the whole result null.
        r.recurso = q.texto(QStringLiteral("recurso"));
        r.id_integracao_recurso = q.inteiro(QStringLiteral("id_integracao_recurso"));
        // The same column is read twice: here as a time, for the token's age, and below as text. A
        // pointer of 5 March 2026 14:07:09 gives "05/03/2026 14:07:09" as `dataInicial` and, on
        // the authentication resource, a token valid until 16:07:09.
        r.ponteiro = q.dataHora(QStringLiteral("ponteiro"));
        r.dataInicial = q.texto(QStringLiteral("dataInicial"));
        recursos.push_back(std::move(r));
    }
    return recursos;
}

void gravaTokenApi(const BancoDados &banco, int idApi, const QString &token) {
    // Touches the token alone. `tokenValido` counts its 120 minutes from the resource's pointer,
    // which this statement does not move.
    executaSql(banco,
               QStringLiteral("UPDATE kovra_mat.integracao_api SET token = :token "
                              "WHERE id_integracao_api = :id_integracao_api"),
               {{QStringLiteral("token"), token}, {QStringLiteral("id_integracao_api"), idApi}});
}

std::vector<LinhaLogIntegracao> leLogIntegracao(const BancoDados &banco, const QDate &de, const QDate &ate,
                                                const QString &nomeRecurso) {
    // A null `:recurso` makes the name condition true for every row, which switches the filter
    // off; the cast gives that parameter a type where it is only tested for null. The id in the
    // ordering settles rows logged at the same instant.
    Consulta q(banco,
               QStringLiteral(
                   "SELECT l.id_integracao_log, l.timestamp_log, api.nome AS integracao, "
                   "r.nome_recurso, l.identificador, l.chave, l.situacao, l.mensagem_retorno, "
                   "l.resolve_integracao "
                   "FROM kovra_mat.integracao_log l "
                   "JOIN kovra_mat.integracao_recurso r ON r.id_integracao_recurso = l.id_integracao_recurso "
                   "JOIN kovra_mat.integracao_api api ON api.id_integracao_api = r.id_integracao_api "
                   "WHERE l.timestamp_log >= :de AND l.timestamp_log < :ate "
                   "AND (CAST(:recurso AS varchar) IS NULL OR upper(r.nome_recurso) = upper(:recurso)) "
                   "ORDER BY l.timestamp_log DESC, l.id_integracao_log DESC"));
    // The range is half-open so that the whole last day counts whatever the fraction of a second:
    // 10 March to 10 March becomes from 10 March 00:00 up to, but not including, 11 March 00:00.
    // An `ate` earlier than `de` matches nothing.
    q.param(QStringLiteral("de"), QDateTime(de, QTime(0, 0)))
        .param(QStringLiteral("ate"), QDateTime(ate.addDays(1), QTime(0, 0)))
        .param(QStringLiteral("recurso"), nomeRecurso.isEmpty() ? QVariant() : QVariant(nomeRecurso))
        .executa();
    std::vector<LinhaLogIntegracao> linhas;
    while (q.proxima()) {
        LinhaLogIntegracao l;
        l.id_integracao_log = q.valor(QStringLiteral("id_integracao_log")).toLongLong();
        l.timestamp_log = q.dataHora(QStringLiteral("timestamp_log"));
        l.integracao = q.texto(QStringLiteral("integracao"));
        l.nome_recurso = q.texto(QStringLiteral("nome_recurso"));
        l.identificador = q.texto(QStringLiteral("identificador"));
        l.chave = q.texto(QStringLiteral("chave"));
        l.situacao = q.texto(QStringLiteral("situacao"));
        l.mensagem_retorno = q.texto(QStringLiteral("mensagem_retorno"));
        // Any non-zero number reads as true.
        l.resolve_integracao = q.inteiro(QStringLiteral("resolve_integracao")) != 0;
        linhas.push_back(std::move(l));
    }
    return linhas;
}
