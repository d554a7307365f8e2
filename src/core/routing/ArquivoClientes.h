#pragma once

#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"

// The client file both planners receive; they differ only in the coordinates' decimal point and in how
// the writer ends.
enum class CoordenadasCliente { ComPonto, ComVirgula };
ResultadoRemessa geraRemessaCliente(const ContextoRemessa &contexto, const ConsultaClientes &consulta,
                                    CoordenadasCliente coordenadas, const ConclusaoRemessa &conclusao);
