/*
 * Produces a planner's starting files from what the operator ticked or from a billing period. The
 * list classes load the rows shown on screen; the load class copies the ticked keys into the
 * database's IN lists and then calls a writer, which is handed a context and not the screen list.
 * So the lists must be filled before the writer is called. Products and clients go first to the
 * planner's own writer and fall back to PathFind's when it returns nothing. Refusals share one
 * path that tells the user and ends the command by exception.
 */
#include "routing/planejadores/CargaInicial.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ConsultasRemessa.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindVeiculos.h"

using namespace Qt::StringLiterals;

// SELECIONADO starts at 0, so the list opens with nothing ticked. The inner join leaves out a
// group whose family record does not exist.
QString ListaGruposProdutos::sql() {
    return uR"(SELECT G.CODIGO_GRUPO, G.DESCRICAO AS GRUPO, G.CODIGO_FAMILIA, F.DESCRICAO AS FAMILIA,
       0 AS SELECIONADO
  FROM KOVRA_MAT.GRUPO G
  JOIN KOVRA_MAT.FAMILIA F ON F.CODIGO_FAMILIA = G.CODIGO_FAMILIA
 WHERE G.ATIVO = 1
 ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO)"_s;
}

const std::vector<ColunaVisivel> &ListaGruposProdutos::colunasVisiveis() {
    static const std::vector<ColunaVisivel> colunas{
        {u"SELECIONADO"_s, QString()}, {u"FAMILIA"_s, u"Família"_s}, {u"GRUPO"_s, u"Grupo"_s}};
    return colunas;
}

// The base class method is called by its qualified name because this overload hides it.
void ListaGruposProdutos::abre(const BancoDados &banco) {
    Consulta c(banco, sql());
    ListaSelecionavel::abre(c);
}

// The outer joins keep a vehicle that lacks a model, owner or denomination. The alias CODIGO is
// read by name in codigo() and when the vehicle IN list is filled, so renaming it here breaks
// both.
QString ListaVeiculosCarga::sql() {
    return uR"(SELECT E.CODIGO_EQUIPAMENTO AS CODIGO, E.NUMERO_PLACA, E.UF_PLACA,
       M.DESCRICAO AS MODELO, P.DESCRICAO AS PROPRIETARIO, D.DESCRICAO AS DENOMINACAO,
       E.ID_INTEGRACAO_RAVEX, 0 AS SELECIONADO
  FROM KOVRA_FRO.EQUIPAMENTO E
  LEFT JOIN KOVRA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
  LEFT JOIN KOVRA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO
  LEFT JOIN KOVRA_FRO.DENOMINACAO D ON D.CODIGO_DENOMINACAO = E.CODIGO_DENOMINACAO
 WHERE E.CODIGO_EQUIPAMENTO IS NOT NULL
   AND E.ATIVO_INATIVO = 'A'
 ORDER BY E.CODIGO_EQUIPAMENTO)"_s;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The names must match the query's column names; the tick column has an empty title.
const std::vector<ColunaVisivel> &ListaVeiculosCarga::colunasVisiveis() {
    static const std::vector<ColunaVisivel> colunas{{u"SELECIONADO"_s, QString()},
                                                    {u"CODIGO"_s, u"Código"_s},
                                                    {u"ID_INTEGRACAO_RAVEX"_s, u"ID Ravex"_s},
                                                    {u"DENOMINACAO"_s, u"Descrição"_s},
                                                    {u"NUMERO_PLACA"_s, u"Placa"_s},
                                                    {u"UF_PLACA"_s, u"UF"_s},
                                                    {u"MODELO"_s, u"Modelo"_s},
                                                    {u"PROPRIETARIO"_s, u"Proprietário"_s}};
    return colunas;
}

void ListaVeiculosCarga::abre(const BancoDados &banco) {
    Consulta c(banco, sql());
    ListaSelecionavel::abre(c);
}

const std::vector<ColunaVisivel> &ListaClientesCarga::colunasVisiveis() {
    static const std::vector<ColunaVisivel> colunas{
        {u"CODIGO_CLIENTE"_s, u"Código"_s}, {u"RAZAO_SOCIAL"_s, u"Razão Social"_s},
        {u"ENDERECO"_s, u"Endereço"_s},     {u"CEP"_s, u"CEP"_s},
        {u"MUNICIPIO"_s, u"Cidade"_s},      {u"ESTADO"_s, u"UF"_s}};
    return colunas;
}

// The dates are kept as well as bound to the query, so that a later client load can be given the
// period of the rows on screen even if the date fields have changed since.
void ListaClientesCarga::abre(const BancoDados &banco, int codigoEmpresa, const QDate &inicial,
                              const QDate &final_) {
    m_inicial = inicial;
    m_final = final_;
    Consulta c(banco, ConsultasRemessa::cargaInicialCliente());
    c.param(u"CODIGO_EMPRESA"_s, double(codigoEmpresa))
        .param(u"DATA_FATURAMENTO_INICIAL"_s, inicial)
        .param(u"DATA_FATURAMENTO_FINAL"_s, final_);
    ListaSelecionavel::abre(c);
}

// The database, the interaction and the parameters are held by reference and must outlive this
// object; the regional settings are copied.
CargaInicial::CargaInicial(const BancoDados &banco, Interacao &interacao,
                           const ParametrosRoteirizacao &parametros, int codigoEmpresa,
                           const ConfiguracaoRegional &regional)
    : m_banco(banco), m_interacao(interacao), m_parametros(parametros), m_empresa(codigoEmpresa),
      m_regional(regional) {}

QString CargaInicial::textoSemProduto() {
    return u"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique."_s;
}

QString CargaInicial::textoSemVeiculo() {
    return u"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique."_s;
}

// Built anew for each load, so the export folder is the one the parameters give at that moment.
// The initializer is positional: its values must follow the member order of ContextoRemessa.
ContextoRemessa CargaInicial::contexto() const {
    return ContextoRemessa{m_banco, m_interacao, m_parametros.caminhoExportacao(), m_empresa, m_regional, {}};
}

// The progress display is hidden before the message is shown. The throw guarantees that control
// never returns, so callers need no return after a refusal.
void CargaInicial::recusa(const QString &texto) {
    m_interacao.ocultaProgresso();
    m_interacao.erro(texto);
    throw AbortoSilencioso();
}

// Both lists are cleared before the early return, so a closed or empty list cannot leave an
// earlier selection behind. Repeated families are kept on purpose of the pairing: ticking groups 5
// and 6 of family 2 stores families 2, 2 and groups 5, 6.
int CargaInicial::preencheClausulaInProdutos(const ListaSelecionavel &lista) {
    LimpaClausulaIn(m_banco, ListaClausulaIn::Familias);
    LimpaClausulaIn(m_banco, ListaClausulaIn::Grupos);
    if (!lista.aberta() || lista.rowCount() == 0)
        return 0;
    const QVector<int> linhas = lista.linhasSelecionadas();
    for (int l : linhas) {
        InsereClausulaIn(m_banco, ListaClausulaIn::Familias, lista.valor(l, u"CODIGO_FAMILIA"_s).toInt());
        InsereClausulaIn(m_banco, ListaClausulaIn::Grupos, lista.valor(l, u"CODIGO_GRUPO"_s).toInt());
    }
    return int(linhas.size());
}

int CargaInicial::preencheClausulaInVeiculos(const ListaSelecionavel &lista) {
    LimpaClausulaIn(m_banco, ListaClausulaIn::Veiculos);
    if (!lista.aberta() || lista.rowCount() == 0)
        return 0;
    const QVector<int> linhas = lista.linhasSelecionadas();
    for (int l : linhas)
        InsereClausulaIn(m_banco, ListaClausulaIn::Veiculos, lista.valor(l, u"CODIGO"_s).toInt());
    return int(linhas.size());
}

// The ticks reach the writers through the IN lists just filled, as neither call receives the list
// itself. An empty optional means the planner has no product writer of its own, and PathFind's is
// used.
ResultadoRemessa CargaInicial::geraCargaProdutos(const ListaSelecionavel &lista) {
    m_interacao.progresso(0, 0, QString());
    if (preencheClausulaInProdutos(lista) == 0)
        recusa(textoSemProduto());
    if (auto propria = m_parametros.planejador().cargaInicialProdutos(contexto()))
        return *propria;
    return geraRemessaProdutoPathFind(contexto(), TipoRemessaProduto::CargaInicial);
}

// Unlike the product and client loads, this one does not ask the planner for a writer of its own.
ResultadoRemessa CargaInicial::geraCargaVeiculos(const ListaSelecionavel &lista) {
    m_interacao.progresso(0, 0, QString());
    if (preencheClausulaInVeiculos(lista) == 0)
        recusa(textoSemVeiculo());
    return geraRemessaVeiculoPathFind(contexto());
}

// The vehicle IN list is filled here too, and its count decides the refusal. Progress is hidden
// before the first callback. An exception from the callback ends the loop, so the vehicles after
// it are not handed over.
int CargaInicial::enviaVeiculos(const ListaVeiculosCarga &lista, const std::function<void(int)> &envia) {
    m_interacao.progresso(0, 0, QString());
    if (preencheClausulaInVeiculos(lista) == 0)
        recusa(textoSemVeiculo());
    m_interacao.ocultaProgresso();
    const QVector<int> linhas = lista.linhasSelecionadas();
    for (int l : linhas)
        envia(lista.codigo(l));
    return int(linhas.size());
}

ResultadoRemessa CargaInicial::geraCargaClientes(const QDate &inicial, const QDate &final_) {
    // Without a period the query finds no client and the planner would get an empty file; a reversed
    // period would do the same without telling why.
    if (!inicial.isValid() || !final_.isValid())
        recusa(u"OPERAÇÃO NÃO PERMITIDA! Informe o período de faturamento dos clientes e localize-os "
               "antes de gerar a carga."_s);
    // Validity has to be checked first: a null QDate sorts before any valid one, so a missing
    // start date would pass this comparison. Equal dates are accepted and make a period of one
    // day.
    if (inicial > final_)
        recusa(u"OPERAÇÃO NÃO PERMITIDA! A data inicial do período de faturamento é posterior à data "
               "final. Por favor verifique."_s);
    // The same query object goes to whichever writer runs, so both work from the same period.
    const ConsultaClientes consulta = ConsultaClientes::cargaInicial(inicial, final_);
    if (auto propria = m_parametros.planejador().cargaInicialClientes(contexto(), consulta))
        return *propria;
    return geraRemessaClientePathFind(contexto(), consulta);
}
