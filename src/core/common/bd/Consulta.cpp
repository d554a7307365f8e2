#include "common/bd/Consulta.h"

#include "common/Erros.h"
#include "common/bd/BancoDados.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <libpq-fe.h>

#include <atomic>

namespace {
QVariant valorParaBanco(const QVariant &valor) {
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        if (valor.isNull())
            return QVariant(QMetaType::fromType<QString>());
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        if (valor.isNull())
            return QVariant(QMetaType::fromType<QString>());
        return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return valor;
    }
}
} // namespace

Consulta::Consulta(const BancoDados &banco, QString sql)
    : m_banco(banco), m_query(banco.db()), m_sql(std::move(sql)) {
    m_query.setForwardOnly(true);
}

Consulta &Consulta::param(const QString &nome, const QVariant &valor) {
    const QString chave = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
    for (auto &p : m_params) {
        if (p.first == chave) {
            p.second = valorParaBanco(valor);
            return *this;
        }
    }
    m_params.emplace_back(chave, valorParaBanco(valor));
    return *this;
}

Consulta &Consulta::exata() {
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return *this;
}

Consulta &Consulta::completa() {
    m_query.setForwardOnly(false);
    return *this;
}

Consulta &Consulta::executa() {
    m_colunasLidas = false;
    bool ok;
    if (m_params.empty() && !m_preparada) {
        ok = m_query.exec(m_sql);
    } else {
        if (!m_preparada) {
            if (!m_query.prepare(m_sql))
                throw ErroBanco(textoErroBanco(m_query.lastError()));
            m_preparada = true;
        }
        for (const auto &p : m_params)
            m_query.bindValue(p.first, p.second);
        ok = m_query.exec();
    }
    if (!ok)
        throw ErroBanco(textoErroBanco(m_query.lastError()));
    // A statement without rows is over: let the session settle, so libpq no longer sees it in progress.
    // What it changed is read first: finishing forgets it.
    m_afetadas = m_query.numRowsAffected();
    if (!m_query.isSelect()) {
        m_query.finish();
        m_banco.encerraComandoSemLinhas();
    }
    return *this;
}

Consulta &Consulta::executaProtegida() {
    if (!m_banco.transacaoAberta())
        return executa();
    executaSql(m_banco, QStringLiteral("SAVEPOINT roteirizacao_protegida"));
    try {
        executa();
    } catch (...) {
        executaSql(m_banco, QStringLiteral("ROLLBACK TO SAVEPOINT roteirizacao_protegida"));
        executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT roteirizacao_protegida"));
        throw;
    }
    executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT roteirizacao_protegida"));
    return *this;
}

bool Consulta::proxima() {
    if (m_query.next())
        return true;
    // A result read row by row can break off (another statement ran on the session, the connection
    // dropped): that is an error, not the end of the rows.
    if (m_query.lastError().isValid())
        throw ErroBanco(textoErroBanco(m_query.lastError()));
    return false;
}

const QSqlRecord &Consulta::colunas() const {
    if (!m_colunasLidas) {
        m_colunas = m_query.record();
        m_colunasLidas = true;
    }
    return m_colunas;
}

int Consulta::indice(const QString &coluna) const {
    const int i = colunas().indexOf(coluna);
    if (i < 0)
        throw Erro(QStringLiteral("Coluna %1 não encontrada.").arg(coluna));
    return i;
}

QVariant Consulta::valor(const QString &coluna) const {
    return m_query.value(indice(coluna));
}
QVariant Consulta::valor(int i) const {
    return m_query.value(i);
}

std::pair<const PGresult *, int> Consulta::resultadoBruto() const {
    // PostgreSQL's driver hands out the libpq result it reads its values from: the whole result, or the
    // current row alone when the rows come one by one.
    const QSqlResult *resultado = m_query.result();
    if (!resultado)
        return {nullptr, -1};
    const QVariant handle = resultado->handle();
    // Asked for several cells of every row: the type's name is compared once per process, then its id.
    static std::atomic<int> idPgResult{QMetaType::UnknownType};
    const int id = handle.metaType().id();
    if (id == QMetaType::UnknownType)
        return {nullptr, -1};
    if (id != idPgResult.load(std::memory_order_relaxed)) {
        if (qstrcmp(handle.typeName(), "pg_result*") != 0)
            return {nullptr, -1};
        idPgResult.store(id, std::memory_order_relaxed);
    }
    const PGresult *r = *static_cast<PGresult *const *>(handle.constData());
    const int linha = m_query.isForwardOnly() ? 0 : m_query.at();
    if (!r || linha < 0 || linha >= PQntuples(r))
        return {nullptr, -1};
    return {r, linha};
}

namespace {
// A cell of a libpq result: a view with no data for a null.
QByteArrayView bytesDaCelula(const PGresult *r, int linha, int indice) {
    if (PQgetisnull(r, linha, indice))
        return QByteArrayView();
    return QByteArrayView(PQgetvalue(r, linha, indice), PQgetlength(r, linha, indice));
}
} // namespace

Consulta::Linha Consulta::linha() const {
    const auto [r, linha] = resultadoBruto();
    return Linha(*this, r, linha);
}

std::optional<QByteArrayView> Consulta::textoBruto(int indice) const {
    return linha().textoBruto(indice);
}

QString Consulta::texto(int indice) const {
    return linha().texto(indice);
}

std::optional<QByteArrayView> Consulta::Linha::textoBruto(int indice) const {
    if (!m_resultado || indice < 0 || indice >= PQnfields(m_resultado))
        return std::nullopt;
    return bytesDaCelula(m_resultado, m_linha, indice);
}

QString Consulta::Linha::texto(int indice) const {
    if (m_resultado && indice >= 0 && indice < PQnfields(m_resultado)) {
        // PostgreSQL's type numbers (pg_type): the driver's value of these prints as the server spells it
        enum : Oid {
            Int8 = 20,
            Int2 = 21,
            Int4 = 23,
            Text = 25,
            Bpchar = 1042,
            Varchar = 1043,
            Numeric = 1700
        };
        const Oid tipo = PQftype(m_resultado, indice);
        const bool igual =
            tipo == Int8 || tipo == Int2 || tipo == Int4 || tipo == Text || tipo == Bpchar ||
            tipo == Varchar ||
            (tipo == Numeric && m_consulta->m_query.numericalPrecisionPolicy() == QSql::HighPrecision);
        if (igual) {
            const QByteArrayView bytes = bytesDaCelula(m_resultado, m_linha, indice);
            return bytes.data() ? QString::fromUtf8(bytes) : QString();
        }
    }
    const QVariant v = m_consulta->valor(indice);
    return v.isNull() ? QString() : v.toString();
}

QString Consulta::texto(const QString &coluna) const {
    return texto(indice(coluna));
}

double Consulta::numero(const QString &coluna) const {
    return valor(coluna).toDouble();
}
int Consulta::inteiro(const QString &coluna) const {
    return valor(coluna).toInt();
}
QDateTime Consulta::dataHora(const QString &coluna) const {
    return valor(coluna).toDateTime();
}
bool Consulta::nulo(const QString &coluna) const {
    return valor(coluna).isNull();
}
int Consulta::afetadas() const {
    return m_afetadas;
}

QVariant Consulta::primeiroValor() {
    executa();
    if (!proxima())
        return QVariant();
    const QVariant valor = m_query.value(0);
    // The rest of the result is of no use: read to its end now (the server has sent it already), so that
    // the session is settled and the next look at its transaction costs no statement.
    m_query.finish();
    m_banco.encerraComandoSemLinhas();
    return valor;
}

void executaSql(const BancoDados &banco, const QString &sql,
                const std::vector<std::pair<QString, QVariant>> &params) {
    Consulta c(banco, sql);
    for (const auto &p : params)
        c.param(p.first, p.second);
    c.executa();
}
