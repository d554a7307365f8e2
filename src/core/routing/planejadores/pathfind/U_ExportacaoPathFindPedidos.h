#pragma once

#include "routing/ArquivoRemessa.h"

#include <QString>

// The PathFind order file REMESSA_PEDIDO-dd-mm-yyyy[_n].txt of the orders of list 1: one line per order,
// its 118-character order part followed by a 68-character part per item. Hides the progress display and
// ends with "Arquivos gerados com sucesso!". The result names the file (whose path the run records
// against the orders). Failures as geraRemessaPedidoRoadnet.
ResultadoRemessa geraRemessaPedidoPathFind(const ContextoRemessa &contexto);
