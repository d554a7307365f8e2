/*
 * Writes the PathFind client file through the shared client export, asking it for coordinates with
 * a decimal point.
 */
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"

#include "routing/ArquivoClientes.h"

ResultadoRemessa geraRemessaClientePathFind(const ContextoRemessa &contexto,
                                            const ConsultaClientes &consulta) {
    return geraRemessaCliente(contexto, consulta, CoordenadasCliente::ComPonto, {});
}
