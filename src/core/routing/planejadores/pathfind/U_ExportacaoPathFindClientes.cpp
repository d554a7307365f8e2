#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"

#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"

void geraRemessaClientePathFind(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                                int codigoEmpresa, const ConsultaClientes &consulta, QString &caminho) {
    geraRemessaCliente(banco, interacao, pasta, codigoEmpresa, consulta, CoordenadasCliente::ComPonto, {},
                       caminho);
}
