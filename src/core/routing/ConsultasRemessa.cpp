#include "routing/ConsultasRemessa.h"

#include "common/Erros.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "orders/RegrasItemPedido.h"
#include "orders/RegrasPedido.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

QString lista(int chave) {
    // The session's own list: the list table is shared by every session.
    return u"(SELECT CAST(CI.NUMERO AS INTEGER) FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %1 "
           "AND CI.SESSAO = pg_backend_pid())"_s.arg(chave);
}

// A list with the position of each entry in the order it was put in (1, 2, ...): the families and
// groups of the ticked product groups go in side by side, so that an entry of one list pairs with the
// entry of the other at the same position, and only the ticked (family, group) pairs are taken.
QString listaOrdenada(int chave) {
    return u"(SELECT CAST(CI.NUMERO AS INTEGER) AS NUMERO, ROW_NUMBER() OVER (ORDER BY CI.ID) AS N "
           "FROM KOVRA.CLAUSULA_IN CI WHERE CI.CHAVE = %1 AND CI.SESSAO = pg_backend_pid())"_s.arg(chave);
}

// Columns of a client file over a derived table A holding the client (CODIGO_CLIENTE, RAZAO_SOCIAL,
// SITUACAO, CGC, TIPO_CADASTRO) and the address it is written with (RUA, NUM, CIDADE, BAIRRO, UF, CEP,
// LATITUDE, LONGITUDE). Names and streets go with Ç, Ã and Õ as plain capitals; the street is shortened
// so that street, "," and number fit the 50 characters of the address field.
QString colunasCliente(bool cepCortado) {
    const QString endereco = RegrasPedido::enderecoComNumero(u"TRANSLATE(A.RUA, 'ÇÃÕ', 'CAO')"_s, u"A.NUM"_s);
    const QString cep = cepCortado ? u"SUBSTR(KOVRA.SO_NUMERO(A.CEP), 1, 10)"_s : u"KOVRA.SO_NUMERO(A.CEP)"_s;
    return uR"(A.CODIGO_CLIENTE,
       SUBSTR(TRANSLATE(A.RAZAO_SOCIAL, 'ÇÃÕ', 'CAO'), 1, 30) AS RAZAO_SOCIAL,
       %1 AS ENDERECO,
       SUBSTR(A.CIDADE, 1, 30) AS MUNICIPIO,
       SUBSTR(A.BAIRRO, 1, 30) AS BAIRRO,
       A.UF AS ESTADO,
       %2 AS CEP,
       SUBSTR(A.TIPO_CADASTRO, 1, 5) AS CANAL,
       CASE WHEN A.SITUACAO = 'A' THEN '0' ELSE '1' END AS SITUACAO,
       SUBSTR(A.LATITUDE, 1, 10) AS LATITUDE,
       SUBSTR(A.LONGITUDE, 1, 10) AS LONGITUDE,
       '0000' AS HORA_INICIAL,
       '0000' AS HORA_FINAL,
       SUBSTR(REPLACE(REPLACE(REPLACE(A.CGC, '.', ''), '/', ''), '-', ''), 1, 14) AS CNPJ)"_s.arg(endereco,
                                                                                                  cep);
}

// Addresses abroad ("EX") cannot be planned; an address without a state is still written.
const QString kSemExterior = u"COALESCE(UPPER(A.UF), ' ') <> 'EX'"_s;
const QString kOrdemClientes = u"RAZAO_SOCIAL, CODIGO_CLIENTE, ENDERECO, MUNICIPIO, BAIRRO, ESTADO, CEP"_s;

QString clientePedido() {
    return RegrasPedido::clienteDoPedido();
}

// The address a client line is written with, the delivery place's or the client's (RUA, NUM, CIDADE,
// BAIRRO, UF, CEP), and the coordinates that go with it.
QString enderecoEntrega() {
    const std::pair<const char *, const char *> colunas[] = {{"ENDERECO", "RUA"},  {"NUMERO", "NUM"},
                                                             {"CIDADE", "CIDADE"}, {"BAIRRO", "BAIRRO"},
                                                             {"UF", "UF"},         {"CEP", "CEP"}};
    QStringList partes;
    for (const auto &[coluna, nome] : colunas)
        partes << RegrasPedido::doLocalEntrega(QLatin1String(coluna)) + u" AS "_s + QLatin1String(nome);
    return partes.join(u",\n               "_s);
}

QString coordenadasEntrega() {
    return RegrasPedido::doLocalEntrega(u"LATITUDE"_s) + u" AS LATITUDE,\n               "_s +
           RegrasPedido::doLocalEntrega(u"LONGITUDE"_s) + u" AS LONGITUDE"_s;
}

} // namespace

namespace ConsultasRemessa {

QString remessaCliente() {
    return uR"(SELECT DISTINCT %1
  FROM (SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.SITUACAO, C.CGC, TC.CODIGO AS TIPO_CADASTRO,
               %6,
               %7
          FROM KOVRA_VEN.PEDIDO PD
          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = %2
          LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA
          LEFT JOIN KOVRA_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO
         WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PD.SEQUENCIAL_PEDIDO IN %3) A
 WHERE %4
 ORDER BY %5)"_s
        .arg(colunasCliente(false), clientePedido(), lista(ListaClausulaIn::Pedidos), kSemExterior,
             kOrdemClientes)
        .arg(enderecoEntrega(), coordenadasEntrega());
}

QString cargaInicialCliente() {
    // The period covers whole days: an order billed in the afternoon of the last day is in it.
    return uR"(SELECT DISTINCT %1
  FROM (SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.SITUACAO, C.CGC, TC.CODIGO AS TIPO_CADASTRO,
               %5,
               COALESCE(NULLIF(TRIM(C.LATITUDE), ''), L.LATITUDE) AS LATITUDE,
               COALESCE(NULLIF(TRIM(C.LONGITUDE), ''), L.LONGITUDE) AS LONGITUDE
          FROM (SELECT DISTINCT %2 AS CODIGO_CLIENTE
                  FROM KOVRA_VEN.PEDIDO PD
                  LEFT JOIN KOVRA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = PD.CODIGO_EMPRESA
                 WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND PD.SITUACAO <> 'C'
                   AND CASE WHEN P.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN PD.DATA_FATURAMENTO
                            ELSE PD.DATA_EMISSAO END >= CAST(:DATA_FATURAMENTO_INICIAL AS DATE)
                   AND CASE WHEN P.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' THEN PD.DATA_FATURAMENTO
                            ELSE PD.DATA_EMISSAO END < CAST(:DATA_FATURAMENTO_FINAL AS DATE) + 1) PC
          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PC.CODIGO_CLIENTE
          LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE
          LEFT JOIN KOVRA_FIN.TIPO_CADASTRO TC ON TC.ID_TIPO_CADASTRO = C.ID_TIPO_CADASTRO) A
 WHERE %3
 ORDER BY %4)"_s.arg(colunasCliente(true), clientePedido(), kSemExterior, kOrdemClientes)
        .arg(enderecoEntrega());
}

QString remessaPedidoComItens(int partes) {
    // Orders and items in one statement, so in one snapshot: read in two, an order changed by another
    // user between the two reads would part the items from their orders. An order without items comes
    // as one row without an item. Beside the item's own columns, what its order's sums need: the order's
    // volume counts a shipped item's shipped quantity whatever its shipping mode (the item's boxes only
    // when the mode is present and not "B"), and its value is summed before it is rounded.
    // The item's expressions stand in the outer SELECT, worked out only for the items of the orders
    // joined: inside a sub-select on the outer join's side, the server works them out for every item of
    // the table before the join (a third of the statement's time when the table holds other orders too).
    // On the row of an order without items they read nulls, and nobody reads them.
    const QString peso = u"COALESCE(%1, 0)"_s.arg(RegrasItemPedido::peso());
    QString pedido, colunasItem;
    const auto colunaPedido = [&](const QString &expressao, const QString &nome) {
        pedido += u",\n               "_s + expressao + u" AS "_s + nome;
    };
    const auto colunaItem = [&](const QString &expressao, const QString &nome) {
        colunasItem += u",\n       "_s + expressao + u" AS "_s + nome;
    };
    if (partes & PedidosComItens::Entrega) {
        const QString data = u"COALESCE(PD.DATA_ENTREGA, PD.DATA_EMISSAO)"_s;
        colunaPedido(u"'O'"_s, u"TIPO_ENTREGA"_s);
        colunaPedido(u"TO_CHAR(%1, 'YYYY')"_s.arg(data), u"ANO"_s);
        colunaPedido(u"TO_CHAR(%1, 'MM')"_s.arg(data), u"MES"_s);
        colunaPedido(u"TO_CHAR(%1, 'DD')"_s.arg(data), u"DIA"_s);
        colunaItem(u"0"_s, u"VOLUME"_s);
    }
    // the item's weight again when its product is a "CCO" one
    if (partes & PedidosComItens::Pesos)
        colunaItem(u"CASE WHEN PR.TIPO_CLASSIFICACAO = 'CCO' THEN %1 ELSE 0 END"_s.arg(peso), u"PESO_CCO"_s);
    if (partes & PedidosComItens::Valor)
        colunaItem(RegrasItemPedido::valor(), u"VALOR"_s);
    if (partes & PedidosComItens::Volumes)
        colunaItem(RegrasItemPedido::volume(), u"VOLUME_PEDIDO"_s);
    return uR"(SELECT O.*,
       IT.SEQUENCIAL_ITEM_PEDIDO,
       IT.CODIGO_PRODUTO,
       ROUND(COALESCE(%5, 0), 0) AS QUANTIDADE_CAIXA,
       %6 AS PESO_BRUTO%4
  FROM (SELECT PD.SEQUENCIAL_PEDIDO,
               PD.NUMERO_PEDIDO,
               %1 AS CODIGO_CLIENTE,
               PD.CODIGO_REPRESENTANTE,
               TRANSLATE(RP.RAZAO_SOCIAL, 'ÇÃÕ', 'CAO') AS NOME_REPRESENTANTE%2,
               COUNT(*) OVER () AS TOTAL_PEDIDOS
          FROM KOVRA_VEN.PEDIDO PD
          LEFT JOIN KOVRA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PD.CODIGO_REPRESENTANTE
         WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PD.SEQUENCIAL_PEDIDO IN %3) O
  LEFT JOIN KOVRA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO
  LEFT JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
 ORDER BY O.CODIGO_CLIENTE, O.NUMERO_PEDIDO, O.SEQUENCIAL_PEDIDO, IT.CODIGO_PRODUTO, IT.SEQUENCIAL_ITEM_PEDIDO)"_s
        .arg(clientePedido(), pedido, lista(ListaClausulaIn::Pedidos), colunasItem,
             RegrasItemPedido::volume(u"IT"_s, u"PR"_s, true), peso);
}

QString remessaProduto() {
    // Rounded before DISTINCT: the file carries two decimals, so rows that differ beyond them are one.
    return uR"(SELECT X.*,
       ROW_NUMBER() OVER (ORDER BY X.SEQUENCIAL_PEDIDO, X.DESCRICAO, X.CODIGO_PRODUTO, X.VALOR_TOTAL) AS SEQ
  FROM (SELECT DISTINCT IT.SEQUENCIAL_PEDIDO,
               PR.CODIGO_PRODUTO,
               PR.SEQUENCIAL_LINHA,
               SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO,
               ROUND(PR.QUANTIDADE_CAIXA, 2) AS QUANTIDADE_CAIXA,
               ROUND(PR.PESO_BRUTO, 2) AS PESO_BRUTO,
               ROUND(PR.PESO_LIQUIDO, 2) AS PESO_LIQUIDO,
               CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO,
               ROUND(%1, 2) AS VALOR_TOTAL
          FROM KOVRA_VEN.PEDIDO PD
          JOIN KOVRA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO
          JOIN KOVRA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO
         WHERE PD.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND PD.SEQUENCIAL_PEDIDO IN %2
           AND PR.SITUACAO = 0) X
 ORDER BY SEQ)"_s.arg(RegrasItemPedido::valor(), lista(ListaClausulaIn::Pedidos));
}

QString cargaInicialProduto() {
    return uR"(SELECT PR.CODIGO_PRODUTO,
       PR.SEQUENCIAL_LINHA,
       SUBSTR(PR.DESCRICAO, 1, 30) AS DESCRICAO,
       ROUND(PR.QUANTIDADE_CAIXA, 2) AS QUANTIDADE_CAIXA,
       ROUND(PR.PESO_BRUTO, 2) AS PESO_BRUTO,
       ROUND(PR.PESO_LIQUIDO, 2) AS PESO_LIQUIDO,
       CASE WHEN PR.SITUACAO = 0 THEN 'A' ELSE 'I' END AS SITUACAO
  FROM KOVRA_VEN.PRODUTO PR
  JOIN KOVRA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = PR.CODIGO_MATERIAL
 WHERE PR.SITUACAO = 0
   AND EXISTS (SELECT 1
                 FROM %1 F
                 JOIN %2 G ON G.N = F.N
                WHERE F.NUMERO = M.CODIGO_FAMILIA
                  AND G.NUMERO = M.CODIGO_GRUPO)
 ORDER BY SUBSTR(PR.DESCRICAO, 1, 30), PR.CODIGO_PRODUTO)"_s.arg(listaOrdenada(ListaClausulaIn::Familias),
                                                                 listaOrdenada(ListaClausulaIn::Grupos));
}

QString remessaVeiculo() {
    return uR"(SELECT REPLACE(E.NUMERO_PLACA, ' ', '') AS NUMERO_PLACA,
       E.CODIGO_EQUIPAMENTO AS CODIGO,
       CASE WHEN E.ATIVO_INATIVO = 'A' THEN '000' ELSE '001' END AS SITUACAO,
       E.CAPACIDADE_CARGA,
       E.CAPACIDADE_M3
  FROM KOVRA_FRO.EQUIPAMENTO E
 WHERE E.CODIGO_EQUIPAMENTO IN %1
   AND E.ATIVO_INATIVO = 'A'
 ORDER BY REPLACE(E.NUMERO_PLACA, ' ', ''), E.CODIGO_EQUIPAMENTO)"_s.arg(lista(ListaClausulaIn::Veiculos));
}

} // namespace ConsultasRemessa

QString ConsultaClientes::sql() const {
    return origem == Origem::Remessa ? ConsultasRemessa::remessaCliente()
                                     : ConsultasRemessa::cargaInicialCliente();
}

void ConsultaClientes::executa(Consulta &consulta, int codigoEmpresa) const {
    consulta.param(u"CODIGO_EMPRESA"_s, codigoEmpresa);
    if (origem == Origem::CargaInicial) {
        consulta.param(u"DATA_FATURAMENTO_INICIAL"_s, faturamentoInicial);
        consulta.param(u"DATA_FATURAMENTO_FINAL"_s, faturamentoFinal);
    }
    consulta.completa().executa();
}

QString sqlConsultaProdutos(TipoRemessaProduto tipo) {
    return tipo == TipoRemessaProduto::Remessa ? ConsultasRemessa::remessaProduto()
                                               : ConsultasRemessa::cargaInicialProduto();
}

void executaConsultaProdutos(Consulta &consulta, TipoRemessaProduto tipo, int codigoEmpresa) {
    if (tipo == TipoRemessaProduto::Remessa)
        consulta.param(u"CODIGO_EMPRESA"_s, codigoEmpresa);
    consulta.exata().completa().executa();
}

PedidosComItens::PedidosComItens(const BancoDados &banco, int codigoEmpresa, int partes)
    : m_consulta(std::make_unique<Consulta>(banco, ConsultasRemessa::remessaPedidoComItens(partes))),
      m_somas(partes) {
    // Read row by row: the items are the bulk. The columns are described before the first row is read.
    m_consulta->exata().param(u"CODIGO_EMPRESA"_s, codigoEmpresa).executa();
    m_colunas = m_consulta->query().record();
    m_pedido.resize(m_colunas.count());
    for (const char *nome : {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_CLIENTE", "TIPO_ENTREGA", "ANO",
                             "MES", "DIA", "CODIGO_REPRESENTANTE", "NOME_REPRESENTANTE"})
        if (const int i = m_colunas.indexOf(QLatin1String(nome)); i >= 0)
            m_colunasPedido << i;
    m_colunaPedido = colunaPedido(u"SEQUENCIAL_PEDIDO"_s);
    m_colunaItem = colunaItem(u"SEQUENCIAL_ITEM_PEDIDO"_s);
    m_colunaPeso = colunaItem(u"PESO_BRUTO"_s);
    m_colunaValor = partes & Valor ? colunaItem(u"VALOR"_s) : -1;
    m_colunaVolume = partes & Volumes ? colunaItem(u"VOLUME_PEDIDO"_s) : -1;
    m_colunaPesoCco = partes & Pesos ? colunaItem(u"PESO_CCO"_s) : -1;
    avanca();
    if (m_temLinha)
        m_total = m_consulta->valor(colunaItem(u"TOTAL_PEDIDOS"_s)).toInt();
}

PedidosComItens::~PedidosComItens() = default;

int PedidosComItens::colunaPedido(const QString &nome) const {
    const int i = m_colunas.indexOf(nome);
    if (i < 0 || !m_colunasPedido.contains(i))
        throw Erro(u"Coluna %1 não encontrada."_s.arg(nome));
    return i;
}

int PedidosComItens::colunaItem(const QString &nome) const {
    const int i = m_colunas.indexOf(nome);
    if (i < 0)
        throw Erro(u"Coluna %1 não encontrada."_s.arg(nome));
    return i;
}

QString PedidosComItens::textoPedido(int coluna) const {
    return m_pedido.value(coluna);
}

void PedidosComItens::avanca() {
    m_temLinha = m_consulta->proxima();
    // the row is found once, for the several cells read from it
    if (m_temLinha)
        m_linha = m_consulta->linha();
    else
        m_linha.reset();
    m_linhaConsumida = false;
}

qlonglong PedidosComItens::pedidoDaLinha() const {
    // Read on every row, often twice: straight from the server's digits when the driver shows them.
    if (const auto bytes = m_linha->textoBruto(m_colunaPedido); bytes && bytes->data()) {
        bool ok = false;
        if (const qlonglong pedido = bytes->toLongLong(&ok); ok)
            return pedido;
    }
    return m_consulta->valor(m_colunaPedido).toLongLong();
}

bool PedidosComItens::proximoPedido() {
    if (m_temPedido) {
        // what is left of the current order's items
        if (m_linhaConsumida)
            avanca();
        while (m_temLinha && pedidoDaLinha() == m_pedidoAtual)
            avanca();
    }
    m_temPedido = m_temLinha;
    if (!m_temPedido)
        return false;
    m_pedidoAtual = pedidoDaLinha();
    // The rows come grouped by order; an order met twice would be written twice, its items split.
    if (m_vistos.contains(m_pedidoAtual))
        throw Erro(u"O pedido %1 veio fora de ordem na leitura dos pedidos e itens."_s.arg(m_pedidoAtual));
    m_vistos.insert(m_pedidoAtual);
    for (int c : std::as_const(m_colunasPedido))
        m_pedido[c] = m_linha->texto(c);
    // an order without items comes as one row without an item
    m_linhaConsumida = m_consulta->valor(m_colunaItem).isNull();
    m_valorTotal = m_totalQtde = m_totalPeso = m_pesoCco = SomaDecimal();
    return true;
}

bool PedidosComItens::proximoItem() {
    if (!m_temPedido)
        return false;
    if (m_linhaConsumida)
        avanca();
    // an item of a later order waits for its order
    if (!m_temLinha || pedidoDaLinha() != m_pedidoAtual)
        return false;
    m_linhaConsumida = true;
    m_pesoItem = m_linha->texto(m_colunaPeso);
    if (m_somas & Valor)
        m_valorTotal.soma(m_linha->texto(m_colunaValor));
    if (m_somas & Volumes)
        m_totalQtde.soma(m_linha->texto(m_colunaVolume));
    if (m_somas & Pesos) {
        m_pesoCcoItem = m_linha->texto(m_colunaPesoCco);
        m_totalPeso.soma(m_pesoItem);
        m_pesoCco.soma(m_pesoCcoItem);
    }
    return true;
}
