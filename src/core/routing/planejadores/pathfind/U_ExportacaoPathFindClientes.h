#pragma once

#include "routing/ArquivoRemessa.h"

#include "routing/ConsultasRemessa.h"

#include <QString>

// The PathFind client file REMESSA_CLIENTE-dd-mm-yyyy[_n].txt: the Roadnet client line with the
// coordinates as the database holds them ("." as decimal point). Ends without a message and leaves the
// progress display to the calling run, which goes on with the product and order files. Result and
// failures as geraRemessaClienteRoadnet.
ResultadoRemessa geraRemessaClientePathFind(const ContextoRemessa &contexto,
                                            const ConsultaClientes &consulta);
