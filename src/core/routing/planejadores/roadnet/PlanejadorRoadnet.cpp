/*
 * Ties the Roadnet screen settings, export writers and return reader together. An export run
 * writes the client file first, then the order and item files, and returns their paths as one
 * list. The initial loads use the product writer and the same client writer, there with the
 * caller's query.
 */
#include "routing/planejadores/roadnet/PlanejadorRoadnet.h"

#include "routing/ConsultasRemessa.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetProdutos.h"

using namespace Qt::StringLiterals;

AparenciaLayout PlanejadorRoadnet::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos Roadnet"_s;
    a.retornoVisivel = true;
    a.legendaImportacao = u"Importação Roadnet Inconsistências"_s;
    a.cargaInicialVisivel = true;
    a.cargaProdutos = true;
    a.cargaClientes = true;
    return a;
}

// Neither the database nor the company changes how the return is read, so both parameters stay
// unnamed.
std::unique_ptr<LeitorRotas> PlanejadorRoadnet::leitorRetorno(const BancoDados &, int) const {
    return std::make_unique<LeitorRoadnet>();
}

PlanejadorArquivosRemessa::Arquivos
PlanejadorRoadnet::escreveArquivos(const ContextoRemessa &contexto) const {
    QStringList todos = exige(geraRemessaClienteRoadnet(contexto, ConsultaClientes::remessa()));
    const QStringList pedidos = exige(geraRemessaPedidoRoadnet(contexto));
    // The second value is the path of the "Pedido" file, first in its list; value(0) gives an
    // empty string if that list is empty.
    return {todos << pedidos, pedidos.value(0)};
}

std::optional<ResultadoRemessa>
PlanejadorRoadnet::cargaInicialProdutos(const ContextoRemessa &contexto) const {
    return geraRemessaProdutoRoadnet(contexto, TipoRemessaProduto::CargaInicial);
}

std::optional<ResultadoRemessa>
PlanejadorRoadnet::cargaInicialClientes(const ContextoRemessa &contexto,
                                        const ConsultaClientes &consulta) const {
    return geraRemessaClienteRoadnet(contexto, consulta);
}
