/*
 * Writes the Roadnet client file by passing the caller's query to the shared client writer, with
 * comma-decimal coordinates and its closing message.
 */
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaClienteRoadnet(const ContextoRemessa &contexto,
                                           const ConsultaClientes &consulta) {
    return geraRemessaCliente(contexto, consulta, CoordenadasCliente::ComVirgula,
                              {false, u"Arquivo gerado com sucesso!"_s});
}
