#pragma once

#include "routing/ConsultasRemessa.h"

#include <QString>

class BancoDados;
class Interacao;

// The Roadnet product file REMESSA_PRODUTO-dd-mm-yyyy[_n].txt: one line "CODIGO_PRODUTO;DESCRICAO;" per
// product of the initial load (or, for TipoRemessaProduto::Remessa, of the export run). Hides the
// progress display and ends with "Arquivo gerado com sucesso!". `caminho` receives the file's path (the
// initial load does not use it). On failure the user is shown "Não foi possível gerar o arquivo de
// remessa para produtos! ..." with the reason, `caminho` the path fixed so far, and AbortoSilencioso
// ends the calling run.
void geraRemessaProdutoRoadnet(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                               int codigoEmpresa, TipoRemessaProduto tipo, QString &caminho);
