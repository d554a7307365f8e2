#pragma once

#include "routing/ConsultasRemessa.h"

#include <QString>

class BancoDados;
class Interacao;

// The PathFind client file REMESSA_CLIENTE-dd-mm-yyyy[_n].txt: the Roadnet client line with the
// coordinates as the database holds them ("." as decimal point). Ends without a message and leaves the
// progress display to the calling run, which goes on with the product and order files. `caminho` and
// failures as geraRemessaClienteRoadnet.
void geraRemessaClientePathFind(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                                int codigoEmpresa, const ConsultaClientes &consulta, QString &caminho);
