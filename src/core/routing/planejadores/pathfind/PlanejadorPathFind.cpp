/*
 * Sets the screen options of the PathFind layout, builds the reader for its return file from the
 * company's parameters, and writes the client, product and order files of a shipment run. The
 * vehicle file is not part of that run. m_proprio tells PathFind itself from a layout that merely
 * borrows its files.
 */
#include "routing/planejadores/pathfind/PlanejadorPathFind.h"

#include "common/bd/Consulta.h"
#include "routing/ConsultasRemessa.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/planejadores/pathfind/ComplementoPathFind.h"
#include "routing/planejadores/pathfind/LeitorPathFind.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"

using namespace Qt::StringLiterals;

AparenciaLayout PlanejadorPathFind::aparencia() const {
    AparenciaLayout a;
    // A layout that borrows the export keeps the default values of AparenciaLayout.
    if (!m_proprio)
        return a;
    a.legendaTela = u"Integração Pedidos Pathfind"_s;
    a.retornoVisivel = true;
    a.legendaImportacao = u"Importação Pathfind Inconsistências"_s;
    a.cargaInicialVisivel = true;
    a.cargaProdutos = true;
    a.cargaClientes = true;
    a.cargaVeiculos = true;
    return a;
}

std::unique_ptr<LeitorRotas> PlanejadorPathFind::leitorRetorno(const BancoDados &banco, int empresa) const {
    Consulta parametros(banco, u"SELECT P.ID_TIPO_DESPESA_PEDAGIO, P.UTILIZA_MONITORAMENTO_VIAGEM, "
                               "P.LAYOUT_INTEGRACAO FROM KOVRA_VEN.PARAMETROS P "
                               "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    parametros.param(u"CODIGO_EMPRESA"_s, empresa).executa();
    // These defaults stand when the company has no parameters row: expense type 0 and the first
    // layout. A null expense type also ends as 0.
    int tipoDespesaPedagio = 0;
    bool monitoramento = false;
    if (parametros.proxima()) {
        tipoDespesaPedagio = parametros.nulo(u"ID_TIPO_DESPESA_PEDAGIO"_s)
                                 ? 0
                                 : parametros.inteiro(u"ID_TIPO_DESPESA_PEDAGIO"_s);
        // Both columns must agree: a 1 beside a LAYOUT_INTEGRACAO of "R", for example, still gives
        // the first layout.
        monitoramento = !parametros.nulo(u"UTILIZA_MONITORAMENTO_VIAGEM"_s) &&
                        parametros.inteiro(u"UTILIZA_MONITORAMENTO_VIAGEM"_s) == 1 &&
                        parametros.texto(u"LAYOUT_INTEGRACAO"_s) == u"P"_s;
    }
    return std::make_unique<LeitorPathFind>(monitoramento ? LeitorPathFind::Layout::Monitoramento14_6
                                                          : LeitorPathFind::Layout::Primeiro,
                                            std::make_unique<ComplementoPathFind>(tipoDespesaPedagio));
}

PlanejadorArquivosRemessa::Arquivos
PlanejadorPathFind::escreveArquivos(const ContextoRemessa &contexto) const {
    QStringList todos = exige(geraRemessaClientePathFind(contexto, ConsultaClientes::remessa()));
    todos << exige(geraRemessaProdutoPathFind(contexto, TipoRemessaProduto::Remessa));
    const QStringList pedidos = exige(geraRemessaPedidoPathFind(contexto));
    // The order files are kept apart in pedidos because the first of them is also returned on its
    // own; value(0) gives an empty string if the list is empty.
    return {todos << pedidos, pedidos.value(0)};
}
