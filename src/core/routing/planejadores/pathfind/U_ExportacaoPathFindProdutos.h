#pragma once

#include "routing/ArquivoRemessa.h"

#include "routing/ConsultasRemessa.h"

#include <QString>

// The PathFind product file REMESSA_PRODUTO-dd-mm-yyyy[_n].txt: one 153-character line per product row,
// of the export run (TipoRemessaProduto::Remessa: a product is listed once for each order that has it)
// or of the initial load. Hides the progress display; the initial load also ends with "Arquivo gerado
// com sucesso!", the export run without a message. Result and failures as geraRemessaProdutoRoadnet.
ResultadoRemessa geraRemessaProdutoPathFind(const ContextoRemessa &contexto, TipoRemessaProduto tipo);
