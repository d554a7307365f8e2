/*
 * Writes the integration log rows, together with the pointer of their resource and, when given, a
 * value in another table. A row goes through grava, which picks the statement for the shape of the
 * linked value, binds it and runs it. While rows are being held, the linked value is written at
 * once and the row waits in memory until gravaRetidos. Rows marked as pending can also be looked
 * up again by identifier and then resolved.
 */
#include "integration/LogIntegracao.h"

#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

namespace {

// The log's columns, in the order the statement writes them.
const QString kColunas = QStringLiteral(
    "id_integracao_log, id_integracao_recurso, timestamp_log, identificador, chave, situacao, json_envio, "
    "json_retorno, mensagem_retorno, resolve_integracao");

} // namespace

LogIntegracao::LogIntegracao(const BancoDados &banco) : m_banco(banco) {}

LogIntegracao::~LogIntegracao() = default;

// The bands do not touch: a code between them, such as 422, or below them, such as 0, gets the
// last text.
QString LogIntegracao::situacao(int status) {
    if (status >= 200 && status <= 299)
        return QStringLiteral("Integração Concluida");
    if (status >= 300 && status <= 414)
        return QStringLiteral("Integração Pendente (Cliente)");
    if (status >= 500 && status <= 511)
        return QStringLiteral("Integração Pendente (Servidor)");
    if (status == 999)
        return QStringLiteral("Integração Pendente (Falha)");
    return QStringLiteral("ERRO DESCONHECIDO");
}

// The position in the table is the operation code, so 0 gives "INCLUSÃO" and 4 "PATCH". Any other
// code gives a null text, which leaves the identifier without a word.
QString LogIntegracao::palavraOperacao(int operacao) {
    static const char *const palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    return operacao >= 0 && operacao <= 4 ? QString::fromUtf8(palavras[operacao]) : QString();
}

// Only table and column names enter the text, since they cannot be bound; the values go in as
// parameters. With one extra the start reads "WITH gravacao AS (UPDATE t SET c = :valor, e =
// :extra0 WHERE k = :chave_gravacao), linha AS (INSERT". PostgreSQL runs a data-changing WITH part
// even if the main statement matches no row, so the log row is inserted when the pointer stays
// put. The parameter names here must match those bound in vincula.
QString LogIntegracao::sqlGravacao(const Gravacao *gravacao) {
    QString sql;
    if (gravacao && !gravacao->vazia()) {
        sql = QStringLiteral("WITH gravacao AS (UPDATE ") + gravacao->tabela + QStringLiteral(" SET ") +
              gravacao->coluna + QStringLiteral(" = :valor");
        for (size_t i = 0; i < gravacao->extras.size(); ++i)
            sql += QStringLiteral(", ") + gravacao->extras[i].first + QStringLiteral(" = :extra") +
                   QString::number(i);
        // With soSeNula a value already in the column is kept: the update then matches no row, and
        // the log row is still inserted.
        sql +=
            QStringLiteral(" WHERE ") + gravacao->colunaChave + QStringLiteral(" = :chave_gravacao") +
            (gravacao->soSeNula ? QStringLiteral(" AND ") + gravacao->coluna + QStringLiteral(" IS NULL), ")
                                : QStringLiteral("), "));
    } else {
        sql = QStringLiteral("WITH ");
    }
    // The row and the pointer it moves in the same statement as the id: one round trip, one commit.
    return sql + QStringLiteral("linha AS (INSERT INTO kovra_mat.integracao_log (") + kColunas +
           QStringLiteral(") VALUES (") +
           ExpressaoProximoSequencial(QStringLiteral("kovra_mat.sq_integracao_log")) +
           QStringLiteral(", :id_integracao_recurso, :timestamp_log, :identificador, :chave, :situacao, "
                          ":json_envio, :json_retorno, COALESCE(:mensagem_retorno, :json_retorno), "
                          ":resolve_integracao)) "
                          "UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = :timestamp_log "
                          "WHERE id_integracao_recurso = :id_integracao_recurso "
                          "AND CAST(:move_ponteiro AS boolean)");
}

// The widths are read on the first call and kept for the life of the object. Columns without a
// length limit are not in the map, and their text passes whole. The size counted is in UTF-16
// units, never fewer than the characters the database counts, so a cut text fits its column.
QString LogIntegracao::corta(const QString &coluna, const QString &texto) {
    if (!m_largurasLidas) {
        // The ERP's own widths, whatever they are at this company: a row cut to them always fits.
        Consulta q(m_banco,
                   QStringLiteral("SELECT column_name, character_maximum_length "
                                  "FROM information_schema.columns "
                                  "WHERE table_schema = 'kovra_mat' AND table_name = 'integracao_log' "
                                  "AND character_maximum_length IS NOT NULL"));
        q.executa();
        while (q.proxima())
            m_larguras[q.texto(QStringLiteral("column_name"))] =
                q.inteiro(QStringLiteral("character_maximum_length"));
        // Set apart from the map, so that an empty result is remembered too and not queried again.
        m_largurasLidas = true;
    }
    const auto largura = m_larguras.find(coluna);
    return largura == m_larguras.end() || texto.size() <= largura->second ? texto
                                                                          : texto.left(largura->second);
}

namespace {

// A row's key as the key column is: the flows hold numbers of the ERP as doubles, and a double compared
// with an integer key would read the whole table instead of the key's index.
QVariant chaveDaLinha(const QVariant &chave) {
    if (chave.typeId() == QMetaType::Double) {
        const double valor = chave.toDouble();
        // Only a double that survives the round trip is converted: 1234.0 is bound as the integer
        // 1234, while 12.5 stays a double and loses nothing.
        if (valor == static_cast<double>(static_cast<qint64>(valor)))
            return static_cast<qint64>(valor);
    }
    return chave;
}

} // namespace

// Binds the parameters sqlGravacao named, so both must be given the same gravacao: the extras are
// matched by position, extra0 being the first. The linked value is bound uncut; the widths apply
// to the log's own columns.
void LogIntegracao::vincula(Consulta &comando, const RegistroLog &linha, const Gravacao *gravacao) {
    if (gravacao && !gravacao->vazia()) {
        comando.param(QStringLiteral("valor"), gravacao->valor)
            .param(QStringLiteral("chave_gravacao"), chaveDaLinha(gravacao->chave));
        for (size_t i = 0; i < gravacao->extras.size(); ++i)
            comando.param(QStringLiteral("extra") + QString::number(i), gravacao->extras[i].second);
    }
    const QString palavra = palavraOperacao(linha.operacao);
    // Identifier "123" with operation 2 is stored as "123 CONSULTA". idNaoGravado rebuilds this
    // form to find a row, so the two must change together.
    const QString identificador =
        linha.identificador.isEmpty() ? palavra : linha.identificador + QLatin1Char(' ') + palavra;
    const QString retorno = corta(QStringLiteral("json_retorno"), linha.retorno);
    // Only a layout with a return message of its own sends it; the others repeat the reply, sent once.
    const QVariant mensagem = linha.mensagem.isNull()
                                  ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(corta(QStringLiteral("mensagem_retorno"), linha.mensagem));
    // In resolve_integracao, 1 marks a row still to be resolved and 0 one that is done;
    // idNaoGravado searches for the 1 and marcaResolvido clears it.
    comando.param(QStringLiteral("id_integracao_recurso"), linha.idRecurso)
        .param(QStringLiteral("timestamp_log"), linha.momento)
        .param(QStringLiteral("identificador"), corta(QStringLiteral("identificador"), identificador))
        .param(QStringLiteral("chave"), corta(QStringLiteral("chave"), linha.chave))
        .param(QStringLiteral("situacao"), corta(QStringLiteral("situacao"), situacao(linha.status)))
        .param(QStringLiteral("json_envio"), corta(QStringLiteral("json_envio"), linha.envio))
        .param(QStringLiteral("json_retorno"), retorno)
        .param(QStringLiteral("mensagem_retorno"), mensagem)
        .param(QStringLiteral("resolve_integracao"), resolvido(linha.status) ? 0 : 1)
        .param(QStringLiteral("move_ponteiro"), linha.movePonteiro);
}

// Statements are kept by their text, so calls with the same table, columns and soSeNula share one
// Consulta whatever their values. The map owns it, and the caller receives a reference.
Consulta &LogIntegracao::comando(const Gravacao *gravacao) {
    const QString sql = sqlGravacao(gravacao);
    std::unique_ptr<Consulta> &comando = m_comandos[sql];
    if (!comando)
        comando = std::make_unique<Consulta>(m_banco, sql);
    return *comando;
}

// The row is copied because its time may be filled in here. This happens before the holding check,
// so a held row keeps the time it was logged and not the time it was finally written.
void LogIntegracao::grava(const RegistroLog &linha, const Gravacao *gravacao) {
    RegistroLog registro = linha;
    if (!registro.momento.isValid()) {
        // The row's time to the second, in local time: converted once per second, not once per call.
        const qint64 segundo = QDateTime::currentSecsSinceEpoch();
        if (segundo != m_segundo) {
            m_segundo = segundo;
            m_hora = QDateTime::fromSecsSinceEpoch(segundo);
        }
        registro.momento = m_hora;
    }
    if (m_retido) {
        // The linked value does not wait with the row. It is not stored beside it either, so the
        // later flush writes the row alone.
        if (gravacao && !gravacao->vazia())
            gravaSoValor(*gravacao);
        m_retidos.push_back(std::move(registro));
        return;
    }
    Consulta &c = comando(gravacao);
    vincula(c, registro, gravacao);
    c.executaProtegida();
}

// Makes the same change as the gravacao part of sqlGravacao, without a log row. The text and the
// parameter list grow in the same loop, so each extra's placeholder and value share a name. The
// statement is built for this call and not kept in m_comandos.
void LogIntegracao::gravaSoValor(const Gravacao &gravacao) {
    QString sql = QStringLiteral("UPDATE ") + gravacao.tabela + QStringLiteral(" SET ") + gravacao.coluna +
                  QStringLiteral(" = :valor");
    std::vector<std::pair<QString, QVariant>> parametros{
        {QStringLiteral("valor"), gravacao.valor}, {QStringLiteral("chave"), chaveDaLinha(gravacao.chave)}};
    for (size_t i = 0; i < gravacao.extras.size(); ++i) {
        const QString nome = QStringLiteral("extra") + QString::number(i);
        sql += QStringLiteral(", ") + gravacao.extras[i].first + QStringLiteral(" = :") + nome;
        parametros.emplace_back(nome, gravacao.extras[i].second);
    }
    sql += QStringLiteral(" WHERE ") + gravacao.colunaChave + QStringLiteral(" = :chave");
    if (gravacao.soSeNula)
        sql += QStringLiteral(" AND ") + gravacao.coluna + QStringLiteral(" IS NULL");
    Consulta c(m_banco, sql);
    for (const auto &[nome, valor] : parametros)
        c.param(nome, valor);
    c.executaProtegida();
}

void LogIntegracao::gravaRetidos() {
    // Holding must end first, otherwise grava would put each row straight back among the held
    // ones.
    m_retido = false;
    std::vector<RegistroLog> linhas;
    // Swapped out so that the member is empty before writing starts and the loop runs over a list
    // grava does not touch. Rows are written in the order they arrived, which is also the order
    // they take their sequence numbers.
    linhas.swap(m_retidos);
    for (const RegistroLog &linha : linhas)
        grava(linha);
}

// "123" gives "123 (id não gravado)", and an empty identifier gives the mark alone, without a
// leading space.
QString LogIntegracao::identificadorIdNaoGravado(const QString &identificador) {
    return (identificador.isEmpty() ? QString() : identificador + u' ') + QStringLiteral("(id não gravado)");
}

// Finds the newest unresolved row logged under the marked identifier and takes the id from its
// chave column. For "123" and operation 0 it looks for "123 (id não gravado) INCLUSÃO", cut to the
// column's width as the stored one was, since a longer text would never be equal. With no such row
// the result keeps its initial values.
LogIntegracao::IdNaoGravado LogIntegracao::idNaoGravado(int idRecurso, const QString &identificador,
                                                        int operacao) {
    Consulta q(m_banco, QStringLiteral("SELECT id_integracao_log, chave FROM kovra_mat.integracao_log "
                                       "WHERE id_integracao_recurso = :id_integracao_recurso "
                                       "AND identificador = :identificador AND resolve_integracao = 1 "
                                       "ORDER BY id_integracao_log DESC LIMIT 1"));
    q.param(QStringLiteral("id_integracao_recurso"), idRecurso)
        .param(QStringLiteral("identificador"),
               corta(QStringLiteral("identificador"),
                     identificadorIdNaoGravado(identificador) + u' ' + palavraOperacao(operacao)))
        .executa();
    IdNaoGravado achado;
    if (q.proxima()) {
        achado.idLog = q.valor(QStringLiteral("id_integracao_log")).toLongLong();
        achado.id = q.texto(QStringLiteral("chave"));
    }
    return achado;
}

// Changes the flag alone; situacao and the stored texts stay as logged. The row then drops out of
// idNaoGravado, where an older pending row with the same identifier can come up next.
void LogIntegracao::marcaResolvido(qint64 idLog) {
    executaSql(m_banco,
               QStringLiteral("UPDATE kovra_mat.integracao_log SET resolve_integracao = 0 "
                              "WHERE id_integracao_log = :id_integracao_log"),
               {{QStringLiteral("id_integracao_log"), idLog}});
}
