/*
 * Runs small single-purpose statements on the session: lookups, sequence draws, session settings,
 * the server clock and the list table that other statements can filter by. Some functions return
 * SQL fragments or array text for embedding or binding, and the running functions build on them,
 * so both forms share one definition. What persists between calls lives in the database. Inserting
 * into a list adds to the rows already under its key, so clear the key before refilling it.
 */
#include "common/bd/RotinasBanco.h"

#include "common/Erros.h"
#include "common/RotinasTexto.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"

#include <QStringList>

// Zero and negative codes stand for all companies and are answered without a query; a code with no
// row gives an empty string.
QString NomeEmpresa(const BancoDados &banco, double codigoEmpresa) {
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    Consulta c(banco, QStringLiteral(
                          "select RAZAO_SOCIAL NOME from KOVRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    c.param(QStringLiteral("empresa"), codigoEmpresa).executa();
    return c.proxima() ? c.texto(QStringLiteral("NOME")).toUpper() : QString();
}

QString UsuarioBanco(const BancoDados &banco) {
    Consulta c(banco, QStringLiteral("select ") + ExpressaoUsuarioBanco() + QStringLiteral(" AS \"USER\""));
    return c.primeiroValor().toString();
}

QString ExpressaoUsuarioBanco() {
    return QStringLiteral("current_user");
}

QString NomeUsuarioBanco(const BancoDados &banco, const QString &digitado) {
    // Roles can differ by case alone, so the exact spelling sorts first: with roles "ANA" and
    // "ana", typing "ana" gives "ana". Typing "Ana" matches neither exactly and takes the first by
    // name.
    Consulta c(banco,
               QStringLiteral("SELECT rolname FROM pg_roles WHERE upper(rolname) = upper(:nome)\n"
                              "ORDER BY CASE WHEN rolname = :exato THEN 0 ELSE 1 END, rolname LIMIT 1"));
    const QVariant nome =
        c.param(QStringLiteral("nome"), digitado).param(QStringLiteral("exato"), digitado).primeiroValor();
    return nome.isValid() ? nome.toString() : digitado;
}

int CodigoUsuarioBanco(const BancoDados &banco) {
    Consulta c(banco, QStringLiteral(
                          "select oid::integer AS CODIGO_USER from pg_roles where rolname = current_user"));
    return c.primeiroValor().toInt();
}

QVariant BuscaValorTabela(const BancoDados &banco, const QString &tabela, const QString &colunas,
                          const QString &colunaChave, const QVariant &valorChave, const QString &condicao,
                          const std::vector<std::pair<QString, QVariant>> &parametrosCondicao) {
    QString sql = QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + tabela +
                  QStringLiteral(" WHERE ") + colunaChave + QStringLiteral(" = :valor_chave");
    // The parentheses keep an OR inside the condition from bypassing the key test, since AND binds
    // tighter than OR.
    if (!condicao.isEmpty())
        sql += QStringLiteral("\nAND (") + condicao + QLatin1Char(')');
    Consulta c(banco, sql);
    // The key is bound as text whatever its type. A null key becomes a null string, and equality
    // with null matches no row, so the result is Nulo().
    c.param(QStringLiteral("valor_chave"),
            EhNulo(valorChave) ? QVariant(QMetaType::fromType<QString>()) : QVariant(valorChave.toString()));
    for (const auto &p : parametrosCondicao)
        c.param(p.first, p.second);
    c.executa();
    // Just the first column comes back, even when colunas lists several. A missing row gives
    // Nulo(), so callers cannot tell it from a null column.
    return c.proxima() ? c.valor(0) : Nulo();
}

QVariant ValorConfiguracao(const BancoDados &banco, const QString &coluna) {
    Consulta c(banco, QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM KOVRA.CONFIG_KOVRA"));
    c.executa();
    return c.proxima() ? c.valor(0) : Nulo();
}

QVariant EmpresaSessao(const BancoDados &banco) {
    Consulta c(banco, QStringLiteral("select KOVRA.PKG_KOVRA_GET_EMPRESA() AS EMPRESA"));
    const QVariant v = c.primeiroValor();
    // A null stays null instead of turning into company 0.
    return EhNulo(v) ? v : QVariant(v.toInt());
}

void DefineEmpresaSessao(const BancoDados &banco, double codigoEmpresa) {
    executaSql(banco, QStringLiteral("SELECT KOVRA.PKG_KOVRA_SET_EMPRESA(:empresa)"),
               {{QStringLiteral("empresa"), codigoEmpresa}});
}

double ProximoSequencial(const BancoDados &banco, const QString &sequencia) {
    const QString nome = sequencia.trimmed();
    // Whatever goes wrong here, a rejected name, a failed statement or an empty result, ends in
    // the same error below the block. The number is returned as a double, which is exact for whole
    // numbers up to 2^53.
    try {
        // ExpressaoProximoSequencial accepts only a plain schema-qualified name, so the text cannot carry
        // anything else; run unprepared, a value costs one round trip (the marking draws one per order).
        Consulta c(banco, QStringLiteral("SELECT ") + ExpressaoProximoSequencial(nome) +
                              QStringLiteral(" AS SEQUENCIAL"));
        c.executaProtegida();
        if (c.proxima()) {
            const double valor = c.numero(QStringLiteral("SEQUENCIAL"));
            c.query().finish();
            return valor;
        }
    } catch (const std::exception &) {
    }
    throw Erro(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
}

QString ExpressaoProximoSequencial(const QString &sequencia) {
    const QString nome = sequencia.trimmed();
    // Just ASCII letters, digits, underscore and dot pass. A quote is refused, so the name cannot
    // close the literal it is placed in below.
    for (const QChar c : nome)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('.'))
            throw Erro(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    return QStringLiteral("nextval('") + nome + QStringLiteral("')");
}

// The seconds are truncated before the cast because timestamp(0) rounds: 10:00:00.7 would
// otherwise become 10:00:01, a time still in the future.
QString ExpressaoRelogioServidor() {
    // The clock itself, not LOCALTIMESTAMP: that is the start of the transaction, and inside a
    // transaction the host keeps open every call would read the same stale time.
    return QStringLiteral("CAST(date_trunc('second', clock_timestamp()) AS timestamp(0) without time zone)");
}

QString TextoMatrizNumeros(const QList<qint64> &numeros) {
    QString texto;
    texto.reserve(numeros.size() * 8 + 2);
    texto += QLatin1Char('{');
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        if (i)
            texto += QLatin1Char(',');
        texto += QString::number(numeros.at(i));
    }
    return texto + QLatin1Char('}');
}

QString TextoMatriz(const QVariantList &valores) {
    QString texto = QStringLiteral("{");
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i)
            texto += QLatin1Char(',');
        const QVariant &v = valores.at(i);
        // NULL goes unquoted because PostgreSQL reads a quoted "NULL" as ordinary text: a null
        // followed by the text NULL gives {NULL,"NULL"}.
        if (v.isNull()) {
            texto += QStringLiteral("NULL");
            continue;
        }
        QString elemento = v.typeId() == QMetaType::QDateTime
                               ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : v.toString();
        // Every element quoted, with its quotes and backslashes escaped: no text can end it early.
        elemento.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        // Backslashes were doubled before quotes were escaped. The reverse order would double the
        // backslash added for a quote, and that quote would then end the element.
        texto += QLatin1Char('"') + elemento + QLatin1Char('"');
    }
    return texto + QLatin1Char('}');
}

QDateTime DataHoraServidor(const BancoDados &banco) {
    Consulta c(banco,
               QStringLiteral("SELECT ") + ExpressaoRelogioServidor() + QStringLiteral(" AS \"Data\""));
    return c.primeiroValor().toDateTime();
}

// Neither insert routine below names SESSAO, so the table itself has to fill it with the backend
// pid that this delete compares.
void LimpaClausulaIn(const BancoDados &banco, int chave) {
    // Only the session's own list: the list table is shared by every session. The rows of sessions that
    // have ended go too, or the table would grow with every list ever filled.
    executaSql(banco,
               QStringLiteral("DELETE FROM KOVRA.CLAUSULA_IN CI\n"
                              "WHERE (CI.CHAVE = :Chave AND CI.SESSAO = pg_backend_pid())\n"
                              "OR NOT EXISTS (SELECT 1 FROM pg_stat_activity A WHERE A.pid = CI.SESSAO)"),
               {{QStringLiteral("Chave"), chave}});
}

QString TextoDataHora(const QDateTime &valor) {
    const QString data = valor.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (valor.time() == QTime(0, 0))
        return data;
    return data + QLatin1Char(' ') + valor.time().toString(QStringLiteral("HH:mm:ss"));
}

void InsereClausulaIn(const BancoDados &banco, int chave, const QVariant &valor) {
    // Holds the target column together with the parenthesis that closes the column list opened in
    // the INSERT text.
    QString alvo;
    QString dados;
    // A null is mapped to UnknownType and so reaches the default, which throws. So do types
    // without a case, such as qint64; lists of those go through InsereClausulaInNumeros.
    switch (EhNulo(valor) ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar: // a byte is a number here, not a character
        alvo = QStringLiteral("NUMERO ) ");
        dados = QString::number(valor.toInt());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        alvo = QStringLiteral("NUMERO ) ");
        // The shortest text that reads back as the same double: 0.1 is sent as "0.1", not with
        // trailing binary noise.
        dados = QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QDate:
        alvo = QStringLiteral("DATA )");
        // Midnight makes TextoDataHora leave out the time, and to_timestamp fills the absent
        // fields with zero.
        dados = TextoDataHora(QDateTime(valor.toDate(), QTime(0, 0)));
        break;
    case QMetaType::QDateTime:
        alvo = QStringLiteral("DATA )");
        dados = TextoDataHora(valor.toDateTime());
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        alvo = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    }
    // A date travels as its short-format text; reading it back with the same format keeps the value
    // whatever the session's date style is.
    const QString valorSql = alvo.startsWith(QLatin1String("DATA"))
                                 ? QStringLiteral("to_timestamp( :DADOS , 'DD/MM/YYYY HH24:MI:SS' )")
                                 : QStringLiteral(":DADOS");
    executaSql(banco,
               QStringLiteral("INSERT INTO KOVRA.CLAUSULA_IN ( CHAVE , \n") + alvo +
                   QStringLiteral("\nVALUES ( :CHAVE , ") + valorSql + QStringLiteral(" )"),
               {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("DADOS"), dados}});
}

void InsereClausulaInNumeros(const BancoDados &banco, int chave, const QList<qint64> &numeros) {
    if (numeros.isEmpty())
        return;
    // The numbers 5 and 9 travel as the single parameter "{5,9}", and unnest turns them into two
    // rows under the same key. The ordinality column lets the rows be inserted in list order.
    executaSql(banco,
               QStringLiteral(
                   "INSERT INTO KOVRA.CLAUSULA_IN (CHAVE, NUMERO)\n"
                   "SELECT :CHAVE, N FROM unnest(CAST(:NUMEROS AS numeric[])) WITH ORDINALITY AS L(N, I)\n"
                   "ORDER BY I"),
               {{QStringLiteral("CHAVE"), chave}, {QStringLiteral("NUMEROS"), TextoMatrizNumeros(numeros)}});
}

QString LeParametrosSessao(const BancoDados &banco) {
    // In LIKE the asterisks are literal and % is the wildcard, so this selects names that begin
    // with *BDE*. The prefix is stripped below, and n_value sets the order of the lines.
    Consulta c(banco,
               QStringLiteral("select * from kovra.kovra_session where name like '*BDE*%' order by n_value"));
    c.executa();
    QStringList linhas;
    while (c.proxima())
        linhas << SubstituiTodos(c.texto(QStringLiteral("name")), QStringLiteral("*BDE*"), QString()) +
                      QLatin1Char('=') + c.texto(QStringLiteral("c_value"));
    // Deleted after the loop has read the rows; a second call returns an empty string unless new
    // rows have been written.
    executaSql(banco, QStringLiteral("delete from kovra.kovra_session where name like '*BDE*%'"));
    return linhas.join(QLatin1Char('\n'));
}

bool RelogiosCompativeis(const QDateTime &servidor, const QDateTime &local) {
    constexpr qint64 tolerancia = 3LL * 60 * 60 * 1000; // 0.125 day
    // Positive when the server is ahead. Server 12:00 and local 09:00 give 10,800,000 ms, exactly
    // the tolerance, and still pass; one millisecond more fails.
    const qint64 diferenca = local.msecsTo(servidor);
    return diferenca <= tolerancia && diferenca >= -tolerancia;
}
