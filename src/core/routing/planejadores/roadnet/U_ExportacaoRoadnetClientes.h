#pragma once

#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"

#include <QString>

class BancoDados;
class Interacao;

// The Roadnet client file REMESSA_CLIENTE-dd-mm-yyyy[_n].txt in `pasta`: one 237-character line per row
// of the client query (the clients of an export run or of an initial load), the coordinates with ","
// as decimal point. Ends with "Arquivo gerado com sucesso!". `caminho` receives the file's full path.
// On failure the user is shown "Não foi possível gerar o arquivo de remessa para clientes! ..." with the
// reason, `caminho` receives the path fixed so far (empty when the failure came before the file was
// named) and AbortoSilencioso ends the calling run: the caller marks nothing and shows nothing more.
void geraRemessaClienteRoadnet(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                               int codigoEmpresa, const ConsultaClientes &consulta, QString &caminho);

// The client file both planners receive; they differ only in the coordinates' decimal point and in how
// the writer ends.
enum class CoordenadasCliente { ComPonto, ComVirgula };
void geraRemessaCliente(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                        int codigoEmpresa, const ConsultaClientes &consulta, CoordenadasCliente coordenadas,
                        const ConclusaoRemessa &conclusao, QString &caminho);
