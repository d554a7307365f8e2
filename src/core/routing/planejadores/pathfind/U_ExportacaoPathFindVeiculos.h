#pragma once

#include "routing/ArquivoRemessa.h"

#include <QString>

// The PathFind vehicle file REMESSA_VEICULO-dd-mm-yyyy[_n].txt of the active vehicles of list 2: one
// 71-character line each, the plate without blanks, the capacities with two decimals and no decimal
// point (1500.5 kg is 150050). Hides the progress display and ends with "Arquivo gerado com sucesso!".
// On failure the user is shown "Não foi possível gerar o arquivo de remessa para veículos! ..." with
// the reason, and the result carries that failure.
ResultadoRemessa geraRemessaVeiculoPathFind(const ContextoRemessa &contexto);
