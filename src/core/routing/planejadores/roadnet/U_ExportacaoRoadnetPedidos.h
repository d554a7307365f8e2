#pragma once

#include "routing/ArquivoRemessa.h"

#include <QString>

// The Roadnet order files of the orders of list 1: "Pedido-dd-mm-yyyy[_n].txt", one line per order
//     SEQUENCIAL_PEDIDO;CODIGO_CLIENTE;CODIGO_REPRESENTANTE;NOME_REPRESENTANTE;TOTAL_PESO;PESO_CCO;TOTAL_QTDE
// and "Produto-dd-mm-yyyy[_n].txt", one line per item of those orders, numbered through the file
//     SEQUENCIAL_PEDIDO;CODIGO_PRODUTO;PESO_BRUTO;PESO_CCO;QUANTIDADE_CAIXA;N
// Weights and volumes are written with "," as decimal point; PESO_CCO with the workstation's thousands
// and decimal separators and three decimals. Both files are created before the first line; the
// progress runs over the orders. Hides the progress display and ends with "Arquivos gerados com
// sucesso!". The result names the "Pedido" file (whose path the run records against the orders) and
// then the "Produto" file. On failure the user is shown "Não foi possível gerar o arquivo de remessa
// para pedidos! ..." with the reason and the result carries it: the calling run marks no order as sent.
ResultadoRemessa geraRemessaPedidoRoadnet(const ContextoRemessa &contexto);
