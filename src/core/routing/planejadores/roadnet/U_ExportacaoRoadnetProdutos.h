#pragma once

#include "routing/ArquivoRemessa.h"

#include "routing/ConsultasRemessa.h"

#include <QString>

// The Roadnet product file REMESSA_PRODUTO-dd-mm-yyyy[_n].txt: one line "CODIGO_PRODUTO;DESCRICAO;" per
// product of the initial load (or, for TipoRemessaProduto::Remessa, of the export run). Hides the
// progress display and ends with "Arquivo gerado com sucesso!". On failure the user is shown "Não foi
// possível gerar o arquivo de remessa para produtos! ..." with the reason, and the result carries it.
ResultadoRemessa geraRemessaProdutoRoadnet(const ContextoRemessa &contexto, TipoRemessaProduto tipo);
