#pragma once

#include <QString>

class BancoDados;
class Interacao;

// The PathFind order file REMESSA_PEDIDO-dd-mm-yyyy[_n].txt of the orders of list 1: one line per order,
// its 118-character order part followed by a 68-character part per item. Hides the progress display and
// ends with "Arquivos gerados com sucesso!". `caminho` receives the file's path (which the run records
// against the orders). Failures as geraRemessaPedidoRoadnet.
void geraRemessaPedidoPathFind(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                               int codigoEmpresa, QString &caminho);
