/*
 * Builds the statement of a lookup dialog as a list of lines, runs it and keeps the rows in
 * memory. abre stores the lines and drops the bound values; pesquisa and ordena then cut out the
 * part that starts at their marker, write a new one and run the whole statement again through
 * executa. Both accept only fields found in m_campos, which a successful opening fills, so one
 * must come first. The free functions turn operators, typed values and field names into SQL text
 * or values to bind.
 */
#include "dialogs/PesquisaGlobal.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"

// The header declares both markers extern, which gives these constants external linkage.
const QString kMarcadorWhere = QStringLiteral("/* Clausula WHERE */");
const QString kMarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");

namespace {
const QString kParametro = QStringLiteral(":valorPesquisa");

// A like pattern that finds the typed text as it is: "!" is the escape of the statement.
QString literalSemelhanca(const QString &valor) {
    QString r = valor;
    // The escape character is doubled first; done later, this would also double the "!" put before
    // "%" and "_". "50%_!" becomes "50!%!_!!".
    r.replace(QLatin1Char('!'), QLatin1String("!!"));
    r.replace(QLatin1Char('%'), QLatin1String("!%"));
    r.replace(QLatin1Char('_'), QLatin1String("!_"));
    return r;
}

// Searches from the end, so a marker inside the caller's own query does not hide the one that
// envolve puts after it.
int ultimaLinhaCom(const QStringList &linhas, const QString &marcador) {
    for (int i = linhas.size() - 1; i >= 0; --i)
        if (linhas[i].contains(marcador))
            return i;
    return -1;
}
} // namespace

// The typed value goes into `valor`, never into the comparison text. "Contendo" with " a% " gives
// "LIKE :valorPesquisa ESCAPE '!'" and the value "%a!%%"; an empty value gives "%%", which matches
// any text but not NULL.
ComparacaoPesquisa Predicado(const QString &operador, const QString &valor) {
    const QString v = valor.trimmed();
    const QString semelhanca = QStringLiteral("LIKE ") + kParametro + QStringLiteral(" ESCAPE '!'");
    if (operador == QLatin1String("Contendo"))
        return {semelhanca, QLatin1Char('%') + literalSemelhanca(v) + QLatin1Char('%'), true};
    if (operador == QLatin1String("Iniciado"))
        return {semelhanca, literalSemelhanca(v) + QLatin1Char('%'), true};
    if (operador == QLatin1String("Finalizado"))
        return {semelhanca, QLatin1Char('%') + literalSemelhanca(v), true};
    static const QStringList comparacoes{QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                                         QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // Only the operators of the list reach the statement.
    if (!comparacoes.contains(operador))
        throw Erro(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));
    return {operador + QLatin1Char(' ') + kParametro, v, false};
}

QString aspasIdentificador(const QString &nome) {
    QString r = nome;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

QStringList operadoresPesquisa5() {
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QStringList operadoresPesquisa2() {
    return {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
            QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
}

// The result is a value to bind, escaped with "!", so the LIKE it meets must declare ESCAPE '!'.
// Under a case-sensitive LIKE it finds only upper-case text unless the statement also folds the
// column.
QString valorPesquisaSimples(const QString &texto, ModoPesquisaSimples modo) {
    const QString v = literalSemelhanca(texto.trimmed().toUpper());
    switch (modo) {
    case ModoPesquisaSimples::IniciadoPor:
        return v + QLatin1Char('%');
    case ModoPesquisaSimples::FinalizadoPor:
        return QLatin1Char('%') + v;
    case ModoPesquisaSimples::Conteudo:
        break;
    }
    return QLatin1Char('%') + v + QLatin1Char('%');
}

QString OrdenaPorColuna(const QString &texto, const QString &campo) {
    const QString minusculo = texto.toLower();
    const int posWhere = minusculo.indexOf(QLatin1String("where"));
    const int posOrder = minusculo.indexOf(QLatin1String("order by"));
    auto semQuebraFinal = [](QString s) {
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        return s;
    };
    QString selecao, condicao, ordem;
    if (posWhere >= 0) {
        selecao = texto.left(posWhere);
        // 6 skips "where" and the one character after it, just as 9 skips "order by" and its
        // separator further down.
        const int inicio = posWhere + 6;
        condicao =
            posOrder > posWhere ? texto.mid(inicio, posOrder - inicio) : semQuebraFinal(texto.mid(inicio));
    } else {
        selecao = posOrder >= 0 ? texto.left(posOrder) : texto;
    }
    if (posOrder >= 0)
        ordem = semQuebraFinal(texto.mid(posOrder + 9));

    const QString q = aspasIdentificador(campo);
    QString novo = selecao;
    if (!condicao.trimmed().isEmpty())
        novo += QStringLiteral(" where ") + condicao.trimmed();
    // The direction is remembered in the text itself: the exact ascending clause for this field,
    // spaces and comment included, turns into DESC, and anything else gives ASC. Changing the
    // wording of either comment or the spacing would stop the alternation.
    const QString direcao =
        texto.contains(QStringLiteral(" order by ") + q + QStringLiteral(" ASC /* ORDER ASC */"))
            ? QStringLiteral(" DESC /* ORDER DESC */")
            : QStringLiteral(" ASC /* ORDER ASC */");
    if (ordem != q)
        novo += QStringLiteral(" order by ") + q + direcao;
    return novo;
}

// texto joins the lines with line breaks, so a "--" comment at the end of the caller's query
// cannot swallow the closing parenthesis.
QStringList PesquisaGlobal::envolve(const QString &sql, const QString &campoOrdem) {
    // The sub-select carries an alias, which PostgreSQL requires.
    QStringList linhas{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"), kMarcadorWhere,
                       kMarcadorOrderBy};
    if (!campoOrdem.trimmed().isEmpty())
        linhas << QStringLiteral("ORDER BY ") + aspasIdentificador(campoOrdem.trimmed());
    return linhas;
}

QStringList PesquisaGlobal::envolveRelatorio(const QString &sql) {
    return {QStringLiteral("SELECT T.*  FROM ("), sql, QStringLiteral(") T "), kMarcadorWhere,
            kMarcadorOrderBy};
}

// Values bound to the previous statement are dropped, since their names may not occur in the new
// one.
void PesquisaGlobal::abre(const QStringList &linhas) {
    m_linhas = linhas;
    m_parametros.clear();
    executa();
}

void PesquisaGlobal::reabre() {
    executa();
}

void PesquisaGlobal::defineParametro(const QString &nome, const QVariant &valor) {
    // "cliente" and ":cliente" name the same parameter; setting it twice replaces the value
    // instead of adding a second entry.
    const QString chave = nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome;
    for (auto &p : m_parametros)
        if (p.first == chave) {
            p.second = valor;
            return;
        }
    m_parametros.emplace_back(chave, valor);
}

// Returns the result's own spelling because the name is then quoted, and PostgreSQL compares
// quoted identifiers case-sensitively. Before any successful opening the list is empty and every
// field is refused.
QString PesquisaGlobal::campoDoResultado(const QString &campo) const {
    for (const QString &c : m_campos)
        if (c.compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    throw Erro(QStringLiteral("Campo de pesquisa inválido: %1").arg(campo));
}

void PesquisaGlobal::pesquisa(const QString &campo, const QString &operador, const QString &valor,
                              ModoCaixa modo, const QStringList &linhasExtra) {
    const QString nome = aspasIdentificador(campoDoResultado(campo));
    ComparacaoPesquisa c = Predicado(operador, valor);
    // A like form and the case modes compare the column as text, whatever its type.
    const QString comoTexto = QStringLiteral("CAST(") + nome + QStringLiteral(" AS varchar)");
    // Changing the case of a like pattern is harmless, as "%", "_" and "!" have none. With a case
    // mode even "<" compares text, where "10" comes before "9"; only Identico with a plain
    // operator uses the column in its own type.
    QString coluna;
    switch (modo) {
    case ModoCaixa::Maiusculas:
        coluna = QStringLiteral("Upper(") + comoTexto + QLatin1Char(')');
        c.valor = c.valor.toUpper();
        break;
    case ModoCaixa::Minusculas:
        coluna = QStringLiteral("Lower(") + comoTexto + QLatin1Char(')');
        c.valor = c.valor.toLower();
        break;
    case ModoCaixa::Identico:
        coluna = c.semelhanca ? comoTexto : nome;
        break;
    }
    const int onde = ultimaLinhaCom(m_linhas, kMarcadorWhere);
    const int ordem = ultimaLinhaCom(m_linhas, kMarcadorOrderBy);
    if (onde < 0 || ordem < onde)
        throw Erro(QStringLiteral("Instrução de pesquisa sem as marcas de condição e ordem."));
    m_linhas.erase(m_linhas.begin() + onde, m_linhas.begin() + ordem);
    QStringList novas{kMarcadorWhere, QStringLiteral("WHERE ") + coluna + QLatin1Char(' ') + c.comparacao};
    novas << linhasExtra;
    for (int i = 0; i < novas.size(); ++i)
        m_linhas.insert(onde + i, novas[i]);
    // The search value becomes the only bound value; any set through defineParametro are lost
    // here.
    m_parametros = {{kParametro, c.valor}};
    executa();
}

void PesquisaGlobal::ordena(const QString &campo) {
    const QString nome = aspasIdentificador(campoDoResultado(campo));
    const int ordem = ultimaLinhaCom(m_linhas, kMarcadorOrderBy);
    if (ordem >= 0)
        m_linhas.erase(m_linhas.begin() + ordem, m_linhas.end());
    // A statement without the marker gains it here, so the next call finds and replaces this
    // order. The condition and its bound value stay as they were.
    m_linhas << kMarcadorOrderBy << QStringLiteral("ORDER BY ") + nome;
    executa();
}

// The line starts with AND, so it needs a WHERE before it, as it has among the extra lines of
// pesquisa. A field absent from the result is not refused but quoted as given.
QString PesquisaGlobal::condicaoAtivo(const QString &nomeCampoAtivo, int valor) const {
    QString nome = aspasIdentificador(nomeCampoAtivo);
    for (const QString &c : m_campos)
        if (c.compare(nomeCampoAtivo, Qt::CaseInsensitive) == 0)
            nome = aspasIdentificador(c);
    return QStringLiteral(" AND ") + nome + QStringLiteral(" = %1 ").arg(valor);
}

// Only the rows go; statement, bound values and field list remain, so reabre can bring them back.
void PesquisaGlobal::fecha() {
    m_resultado.limpa();
}

void PesquisaGlobal::executa() {
    // The rows of the previous opening are gone also when this one fails.
    m_resultado.limpa();
    Consulta q(m_banco, texto());
    for (const auto &p : m_parametros)
        q.param(p.first, p.second);
    q.executa();
    m_resultado.carrega(q);
    // Copied last, and apart from the result's own list, which limpa has already emptied by the
    // time a statement can fail.
    m_campos = m_resultado.campos();
}
