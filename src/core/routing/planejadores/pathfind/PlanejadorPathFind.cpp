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

PlanejadorArquivosRemessa::Arquivos
PlanejadorPathFind::escreveArquivos(const ContextoRemessa &contexto) const {
    QStringList todos = exige(geraRemessaClientePathFind(contexto, ConsultaClientes::remessa()));
    todos << exige(geraRemessaProdutoPathFind(contexto, TipoRemessaProduto::Remessa));
    const QStringList pedidos = exige(geraRemessaPedidoPathFind(contexto));
    return {todos << pedidos, pedidos.value(0)};
}
