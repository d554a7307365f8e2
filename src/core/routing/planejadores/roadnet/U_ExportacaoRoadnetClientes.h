#pragma once

#include "routing/ArquivoClientes.h"

#include <QString>

// The Roadnet client file REMESSA_CLIENTE-dd-mm-yyyy[_n].txt in `pasta`: one 237-character line per row
// of the client query (the clients of an export run or of an initial load), the coordinates with ","
// as decimal point. Ends with "Arquivo gerado com sucesso!". The result names the file's full path.
// On failure the user is shown "Não foi possível gerar o arquivo de remessa para clientes! ..." with the
// reason, nothing of the file remains, and the result carries the failure and the path fixed so far
// (none when the failure came before the file was named): the calling run then marks nothing and shows
// nothing more.
ResultadoRemessa geraRemessaClienteRoadnet(const ContextoRemessa &contexto, const ConsultaClientes &consulta);
