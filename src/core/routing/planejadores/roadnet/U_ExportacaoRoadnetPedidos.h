#pragma once

#include <QString>

class BancoDados;
class Interacao;
struct ConfiguracaoRegional;

// The Roadnet order files of the orders of list 1: "Pedido-dd-mm-yyyy[_n].txt", one line per order
//     SEQUENCIAL_PEDIDO;CODIGO_CLIENTE;CODIGO_REPRESENTANTE;NOME_REPRESENTANTE;TOTAL_PESO;PESO_CCO;TOTAL_QTDE
// and "Produto-dd-mm-yyyy[_n].txt", one line per item of those orders, numbered through the file
//     SEQUENCIAL_PEDIDO;CODIGO_PRODUTO;PESO_BRUTO;PESO_CCO;QUANTIDADE_CAIXA;N
// Weights and volumes are written with "," as decimal point; PESO_CCO with the workstation's thousands
// and decimal separators and three decimals. Both files are created before the first line; the
// progress runs over the orders. Hides the progress display and ends with "Arquivos gerados com
// sucesso!". `caminho` receives the path of the "Pedido" file (which the run records against the
// orders), `caminhoItens` when given that of the "Produto" file. On failure the user is shown "Não foi
// possível gerar o arquivo de remessa para pedidos! ..." with the reason, `caminho` receives the path
// fixed so far and AbortoSilencioso ends the calling run, which then marks no order as sent.
void geraRemessaPedidoRoadnet(const BancoDados &banco, Interacao &interacao,
                              const ConfiguracaoRegional &regional, const QString &pasta, int codigoEmpresa,
                              QString &caminho, QString *caminhoItens = nullptr);
