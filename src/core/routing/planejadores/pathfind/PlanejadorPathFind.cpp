#include "routing/planejadores/pathfind/PlanejadorPathFind.h"

#include "routing/ConsultasRemessa.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"

using namespace Qt::StringLiterals;

AparenciaLayout PlanejadorPathFind::aparencia() const {
    AparenciaLayout a;
    if (!m_proprio)
        return a;
    a.legendaTela = u"Integração Pedidos Pathfind"_s;
    a.retornoVisivel = true;
    a.cargaInicialVisivel = true;
    a.cargaProdutos = true;
    a.cargaClientes = true;
    a.cargaVeiculos = true;
    return a;
}

PlanejadorArquivosRemessa::Arquivos PlanejadorPathFind::escreveArquivos(ExportacaoPedidos &run,
                                                                        const QString &pasta) const {
    QString clientes, produtos, pedidos;
    geraRemessaClientePathFind(run.banco(), run.interacao(), pasta, run.codigoEmpresa(),
                               ConsultaClientes::remessa(), clientes);
    geraRemessaProdutoPathFind(run.banco(), run.interacao(), pasta, run.codigoEmpresa(),
                               TipoRemessaProduto::Remessa, produtos);
    geraRemessaPedidoPathFind(run.banco(), run.interacao(), pasta, run.codigoEmpresa(), pedidos);
    return {{clientes, produtos, pedidos}, pedidos};
}
