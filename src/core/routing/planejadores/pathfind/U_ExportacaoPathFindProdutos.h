#pragma once

#include "routing/ConsultasRemessa.h"

#include <QString>

class BancoDados;
class Interacao;

// The PathFind product file REMESSA_PRODUTO-dd-mm-yyyy[_n].txt: one 153-character line per product row,
// of the export run (TipoRemessaProduto::Remessa: a product is listed once for each order that has it)
// or of the initial load. Hides the progress display; the initial load also ends with "Arquivo gerado
// com sucesso!", the export run without a message. `caminho` and failures as
// geraRemessaProdutoRoadnet.
void geraRemessaProdutoPathFind(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                                int codigoEmpresa, TipoRemessaProduto tipo, QString &caminho);
