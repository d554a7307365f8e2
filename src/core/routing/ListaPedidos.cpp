/*
 * Builds the SQL of the pending, inconsistent and sent order lists, names the columns each one
 * shows, and loads the result into a selectable list. The parts that differ come from definicao,
 * and sqlListaPedidos sets them into a common SELECT that it repeats once per date filter.
 * ListaPedidos::abre binds company and period to that statement and hands it to the base class.
 * The visible columns, the formats and the red-line test find their values by the column names of
 * the SQL, so an alias renamed there must be renamed in those places too.
 */
#include "routing/ListaPedidos.h"

#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "orders/RegrasItemPedido.h"
#include "orders/RegrasPedido.h"

namespace {

// What each list's order is joined with and shows. Every list keeps the same client, delivery place,
// state, region, representative and sector joins; only the pending list has the category and client type.
struct Definicao {
    // Placed between "SELECIONADO," and FROM, so it must neither start nor end with a comma.
    QString colunas;
    // Either empty or ended by a line break, because WHERE is appended directly behind it.
    QString juncoesExtras;
    // Stands after one AND and before another, so it may not be empty, and an OR at its top level
    // would need parentheses.
    QString condicao;
};

// The aliases PD, C, L, ET, ETL, ITS, R, RP and SE exist only in the FROM clause of
// sqlListaPedidos. The address joins street and number: "Rua A" and "12" give "Rua A, 12", and a
// null number leaves "Rua A". TEMPO_SERVICO falls back to 20 when either hour is null. ESTADO
// takes the state name of the delivery place when the order has one, otherwise that of the client.
// All six markers are filled by one arg call, so a percent sign inside an inserted expression is
// not taken for a marker.
QString colunasComuns() {
    return QStringLiteral(
               "PD.SEQUENCIAL_PEDIDO, PD.SITUACAO, CAST(PD.DATA_EMISSAO AS date) AS DATA_EMISSAO,\n"
               "CAST(PD.DATA_ENTREGA AS date) AS DATA_ENTREGA,\n"
               "CASE WHEN PD.SITUACAO = 'C' THEN 'S' END AS PEDIDO_INATIVO,\n"
               "SUBSTR(COALESCE(PD.OBSERVACAO, C.NOME_FANTAZIA), 1, 20) AS OBSERVACAO_PEDIDO,\n"
               "COALESCE(PD.HORA_FINAL - PD.HORA_INICIAL, 20) AS TEMPO_SERVICO,\n"
               "ITS.TOTAL_QTDE, ITS.TOTAL_PESO, ITS.VALOR_TOTAL,\n"
               "C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.ID_SETOR_ENTREGA,\n"
               "%1 || CASE WHEN %2 IS NOT NULL THEN ', ' || %2 ELSE '' END AS ENDERECO,\n"
               "COALESCE(%3, ' ') AS BAIRRO, COALESCE(%4, ' ') AS CIDADE, COALESCE(%5, ' ') AS UF,\n"
               "COALESCE(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN ETL.NOME ELSE ET.NOME END, ' "
               "') "
               "AS ESTADO,\n"
               "SUBSTR(KOVRA.SO_NUMERO(%6), 1, 10) AS CEP,\n"
               "SUBSTR(KOVRA.SO_NUMERO(KOVRA_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(C.ID_ENTIDADE, NULL)), 1, "
               "20) "
               "AS TELEFONE,\n"
               "SUBSTR(KOVRA.SO_NUMERO(KOVRA_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(C.ID_ENTIDADE, NULL)), 1, "
               "20) AS FAX,\n"
               "'A' AS ID_ENTRADA, R.SEQUENCIAL_REGIAO_VENDA, R.NOME,\n"
               "RP.NOME_FANTASIA AS REPRESENTANTE, SE.DESCRICAO AS DESCRICAO_SETOR_ENTREGA")
        .arg(RegrasPedido::doLocalEntrega(QStringLiteral("ENDERECO")),
             RegrasPedido::doLocalEntrega(QStringLiteral("NUMERO")),
             RegrasPedido::doLocalEntrega(QStringLiteral("BAIRRO")),
             RegrasPedido::doLocalEntrega(QStringLiteral("CIDADE")),
             RegrasPedido::doLocalEntrega(QStringLiteral("UF")),
             RegrasPedido::doLocalEntrega(QStringLiteral("CEP")));
}

// The conditions of the pending and inconsistent lists differ only in SITUACAO_SINTEGRA: 'B' makes
// an order inconsistent, while null (read as 'N') or another value leaves it pending, so no order
// meets both.
Definicao definicao(TipoListaPedidos tipo) {
    // Any row in PEDIDO_INTEGRACAO keeps the order out of the two unsent lists, whatever its
    // state, whereas the sent list asks for state 'E'.
    const QString naoEnviado = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO_INTEGRACAO PI WHERE PI.SEQUENCIAL_PEDIDO = "
        "PD.SEQUENCIAL_PEDIDO)");
    switch (tipo) {
    // The arg call binds to the last literal alone, so the text from colunasComuns, already filled
    // in, is not scanned for markers again. Excluding 'C' and 'R' matters when ROTEIRIZAR_PEDIDOS
    // itself holds one of them: the list is then empty.
    case TipoListaPedidos::Pendentes:
        return {
            QStringLiteral("PD.SITUACAO_SINTEGRA, PD.SEQUENCIAL_ROMANEIO, PD.CODIGO_EMPRESA,\n") +
                colunasComuns() +
                QStringLiteral(
                    ",\nCOALESCE(%1, '0') AS NUMERO,\n"
                    "C.CGC, C.TIPO_PESSOA, C.INSCRICAO_ESTADUAL, C.E_MAIL, C.CONTATO, "
                    "C.ID_INTEGRACAO_RAVEX,\n"
                    "PD.CODIGO_REPRESENTANTE, COALESCE(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0) AS CONSULTA_SEFAZ,\n"
                    "TC.DESCRICAO AS DESCRICAO_TIPO_CLIENTE")
                    .arg(RegrasPedido::doLocalEntrega(QStringLiteral("NUMERO"))),
            QStringLiteral("JOIN KOVRA_VEN.CATEGORIA_PEDIDO CP ON CP.CODIGO_CATEGORIA_PEDIDO = "
                           "PD.CODIGO_CATEGORIA_PEDIDO\n"
                           "LEFT JOIN KOVRA_FIN.TIPO_CLIENTE TC ON TC.SEQUENCIAL_TIPO_CLIENTE = "
                           "C.SEQUENCIAL_TIPO_CLIENTE\n"),
            QStringLiteral("PD.FECHADO = 1 AND PD.SITUACAO = P.ROTEIRIZAR_PEDIDOS AND ") + naoEnviado +
                QStringLiteral(
                    "\nAND PD.SITUACAO NOT IN ('C', 'R') AND COALESCE(PD.SITUACAO_SINTEGRA, 'N') <> 'B'")};
    // SITUACAO_SINTEGRA carries a fixed text here instead of the stored code, because
    // colunasVisiveis shows it as the reason ("Motivo"). The condition still tests the stored
    // PD.SITUACAO_SINTEGRA.
    case TipoListaPedidos::Inconsistentes:
        return {
            QStringLiteral(
                "CAST('Bloqueado na SEFAZ' AS varchar(20)) AS SITUACAO_SINTEGRA, PD.SEQUENCIAL_ROMANEIO,\n") +
                colunasComuns() +
                QStringLiteral(",\nCOALESCE(%1, '0') AS NUMERO")
                    .arg(RegrasPedido::doLocalEntrega(QStringLiteral("NUMERO"))),
            QString(),
            QStringLiteral("PD.FECHADO = 1 AND PD.SITUACAO = P.ROTEIRIZAR_PEDIDOS AND ") + naoEnviado +
                QStringLiteral("\nAND PD.SITUACAO NOT IN ('C', 'R') AND PD.SITUACAO_SINTEGRA = 'B'")};
    // The order's own situation is not restricted, so cancelled orders stay in this list and
    // linhaVermelha can mark them. The join gives one line per integration row in state 'E'.
    case TipoListaPedidos::Enviados:
        return {colunasComuns() + QStringLiteral(",\nPI.NOME_ARQUIVO"),
                QStringLiteral(
                    "JOIN KOVRA_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO "
                    "AND PI.SITUACAO_INTEGRACAO = 'E'\n"),
                QStringLiteral("1 = 1")};
    }
    return {};
}

} // namespace

// Returns one statement with the named parameters CODIGO_EMPRESA, DATA_INICIAL and DATA_FINAL,
// each used in all three branches. Item values are rounded before they are summed: three items of
// 0.334 give a VALOR_TOTAL of 0.99, not 1.00.
QString sqlListaPedidos(TipoListaPedidos tipo) {
    const Definicao d = definicao(tipo);
    // Item sums over the items without a label; an order with none of them is in no list.
    const QString itens =
        QStringLiteral(
            "JOIN LATERAL (SELECT SUM(%1) AS TOTAL_QTDE, SUM(%2) AS TOTAL_PESO,\n"
            "SUM(COALESCE(ROUND(%3, 2), 0)) AS VALOR_TOTAL, COUNT(*) AS ITENS\n"
            "FROM KOVRA_VEN.ITEM_PEDIDO IT\n"
            "JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
            "WHERE IT.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO AND IT.ROTULO IS NULL) ITS ON ITS.ITENS > 0\n")
            .arg(RegrasItemPedido::volume(), RegrasItemPedido::peso(), RegrasItemPedido::valor());
    // The item subquery refers to PD, so it must come after PEDIDO in the FROM clause. Having no
    // GROUP BY, it returns a row even for an order without matching items, and only the test ITENS
    // > 0 drops that order. ESTADO is joined twice: the client's state is required, while the
    // delivery place and its state are left joins, because an order may have none.
    const QString corpo =
        QStringLiteral("SELECT 0 AS SELECIONADO,\n") + d.colunas +
        QStringLiteral("\nFROM KOVRA_VEN.PEDIDO PD\n"
                       "JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA\n") +
        itens + QStringLiteral("JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = ") +
        RegrasPedido::clienteDoPedido() +
        QStringLiteral("\n"
                       "JOIN KOVRA_MAT.ESTADO ET ON ET.UF = C.UF\n"
                       "LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = "
                       "PD.SEQUENCIAL_LOCAL_ENTREGA\n"
                       "LEFT JOIN KOVRA_MAT.ESTADO ETL ON ETL.UF = L.UF\n"
                       "JOIN KOVRA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = "
                       "PD.CODIGO_REPRESENTANTE\n"
                       "LEFT JOIN KOVRA_FIN.REGIAO_VENDA R ON R.SEQUENCIAL_REGIAO_VENDA = "
                       "C.SEQUENCIAL_REGIAO_VENDA\n"
                       "LEFT JOIN KOVRA_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA\n") +
        d.juncoesExtras + QStringLiteral("WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA\nAND ") + d.condicao;
    // One branch per value of the company's period filter: billing, issue or delivery date. The period is
    // whole days: a date with a time on the last day is inside it.
    QStringList ramos;
    // A parameter row holds one filter letter and so feeds a single branch, which lets UNION ALL
    // join them without looking for duplicates. A company whose letter is none of these three gets
    // an empty list.
    const std::pair<const char *, const char *> filtros[] = {
        {"F", "DATA_FATURAMENTO"}, {"E", "DATA_EMISSAO"}, {"T", "DATA_ENTREGA"}};
    // With both dates on 10 March the branch takes times from 10 March 00:00 up to, but not
    // including, 11 March 00:00. Orders whose filtered date is null match no branch.
    for (const auto &[filtro, coluna] : filtros)
        ramos << corpo + QStringLiteral("\nAND P.ROTEIRIZAR_PEDIDOS_FILTRO = '%1'\n"
                                        "AND PD.%2 >= CAST(:DATA_INICIAL AS timestamp)\n"
                                        "AND PD.%2 < CAST(:DATA_FINAL AS timestamp) + INTERVAL '1 day'")
                             .arg(QLatin1String(filtro), QLatin1String(coluna));
    // This ORDER BY sorts the whole union, so it names the output column without the PD prefix,
    // which is unknown outside a branch.
    return ramos.join(QStringLiteral("\nUNION ALL\n")) + QStringLiteral("\nORDER BY SEQUENCIAL_PEDIDO");
}

// Each list is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const std::vector<ColunaVisivel> &colunasVisiveis(TipoListaPedidos tipo) {
    // The columns common to the three lists; declared first because monta reads it while the lists
    // below are being built.
    static const std::vector<ColunaVisivel> meio{
        {QStringLiteral("NOME_FANTAZIA"), QStringLiteral("Nome Fantasia")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("REPRESENTANTE"), QStringLiteral("Vendedor")},
        {QStringLiteral("DESCRICAO_SETOR_ENTREGA"), QStringLiteral("Setor Entrega")},
        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão")},
        {QStringLiteral("DATA_ENTREGA"), QStringLiteral("Entrega")},
        {QStringLiteral("TOTAL_PESO"), QStringLiteral("Peso")},
        {QStringLiteral("TOTAL_QTDE"), QStringLiteral("Volumes")},
    };
    // Puts the common columns between a list's own first and last ones. The first part is taken by
    // value, so it can be extended and returned.
    auto monta = [](std::vector<ColunaVisivel> inicio, const std::vector<ColunaVisivel> &fim) {
        inicio.insert(inicio.end(), meio.begin(), meio.end());
        inicio.insert(inicio.end(), fim.begin(), fim.end());
        return inicio;
    };
    static const std::vector<ColunaVisivel> pendentes =
        monta({{QStringLiteral("SELECIONADO"), QString()},
               {QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido")},
               {QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio")},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social")}},
              {{QStringLiteral("NOME"), QStringLiteral("Região Venda")}});
    static const std::vector<ColunaVisivel> inconsistentes =
        monta({{QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido")},
               {QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Romaneio")},
               {QStringLiteral("SITUACAO_SINTEGRA"), QStringLiteral("Motivo")},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social")}},
              {{QStringLiteral("NOME"), QStringLiteral("Região Venda")}});
    static const std::vector<ColunaVisivel> enviados =
        monta({{QStringLiteral("SELECIONADO"), QString()},
               {QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido")},
               {QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Cliente")}},
              {{QStringLiteral("NOME_ARQUIVO"), QStringLiteral("Arquivo")}});
    // The sent list leaves the switch and is returned at the end, which also gives the function a
    // result for a value outside the cases.
    switch (tipo) {
    case TipoListaPedidos::Pendentes:
        return pendentes;
    case TipoListaPedidos::Inconsistentes:
        return inconsistentes;
    case TipoListaPedidos::Enviados:
        break;
    }
    return enviados;
}

// The comparison is exact and case-sensitive: "pendentes" is found, while "Pendentes" or an empty
// name gives nullopt.
std::optional<TipoListaPedidos> tipoListaPorNome(const QString &nome) {
    if (nome == QLatin1String("pendentes"))
        return TipoListaPedidos::Pendentes;
    if (nome == QLatin1String("inconsistentes"))
        return TipoListaPedidos::Inconsistentes;
    if (nome == QLatin1String("enviados"))
        return TipoListaPedidos::Enviados;
    return std::nullopt;
}

// The formats go by column name and suit all three lists, since these four columns come from
// colunasComuns.
ListaPedidos::ListaPedidos(TipoListaPedidos tipo, QObject *parent) : ListaSelecionavel(parent), m_tipo(tipo) {
    defineFormato(QStringLiteral("TOTAL_PESO"), Formato::Numero2);
    defineFormato(QStringLiteral("TOTAL_QTDE"), Formato::Numero0);
    defineFormato(QStringLiteral("DATA_EMISSAO"), Formato::Data);
    defineFormato(QStringLiteral("DATA_ENTREGA"), Formato::Data);
}

// The final date is passed as the last day wanted; the SQL itself adds the day that closes the
// period, so a caller must not add one.
void ListaPedidos::abre(const BancoDados &banco, int codigoEmpresa, const QDate &dataInicial,
                        const QDate &dataFinal) {
    Consulta consulta(banco, sqlListaPedidos(m_tipo));
    consulta.param(QStringLiteral("CODIGO_EMPRESA"), double(codigoEmpresa))
        .param(QStringLiteral("DATA_INICIAL"), dataInicial)
        .param(QStringLiteral("DATA_FINAL"), dataFinal);
    // The qualification is required: this class's own abre hides the base class's, and an
    // unqualified call would not find the one taking a query.
    ListaSelecionavel::abre(consulta);
}

// The other two lists already exclude 'C' and 'R' in their SQL, so only sent orders can be red.
bool ListaPedidos::linhaVermelha(int linha) const {
    if (m_tipo != TipoListaPedidos::Enviados)
        return false;
    // SITUACAO is not among the visible columns; it must stay in the SELECT for this test.
    const QString situacao = valor(linha, QStringLiteral("SITUACAO")).toString();
    return situacao == QLatin1String("C") || situacao == QLatin1String("R");
}
