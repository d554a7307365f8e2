/*
 * Writes one line per order, with the order's own part first and the parts of its items after it.
 * PedidosComItens is read in two nested loops: proximoPedido moves to an order and proximoItem
 * runs through that order's items. The work sits in a lambda handed to geraArquivoRemessa together
 * with the failure kind and the closing message.
 */
#include "routing/planejadores/pathfind/U_ExportacaoPathFindPedidos.h"

#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaPedidoPathFind(const ContextoRemessa &contexto) {
    auto corpo = [&](GeracaoRemessa &g) {
        PedidosComItens leitura(contexto.banco, contexto.codigoEmpresa,
                                PedidosComItens::Valor | PedidosComItens::Entrega);
        // The column positions are looked up once, before the loops, and serve every row read
        // after that.
        const int cliente = leitura.colunaPedido(u"CODIGO_CLIENTE"_s),
                  tipoEntrega = leitura.colunaPedido(u"TIPO_ENTREGA"_s), ano = leitura.colunaPedido(u"ANO"_s),
                  mes = leitura.colunaPedido(u"MES"_s), dia = leitura.colunaPedido(u"DIA"_s),
                  pedido = leitura.colunaPedido(u"SEQUENCIAL_PEDIDO"_s),
                  representante = leitura.colunaPedido(u"CODIGO_REPRESENTANTE"_s),
                  nomeRepresentante = leitura.colunaPedido(u"NOME_REPRESENTANTE"_s);
        const int produto = leitura.colunaItem(u"CODIGO_PRODUTO"_s), volume = leitura.colunaItem(u"VOLUME"_s),
                  caixa = leitura.colunaItem(u"QUANTIDADE_CAIXA"_s);

        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_PEDIDO"_s);
        g.iniciaProgresso(leitura.totalPedidos());

        auto campo = [&](int coluna, TipoCampo tipo, int largura) {
            return formataCampo(leitura.textoPedido(coluna), tipo, largura);
        };
        auto campoItem = [&](int coluna, TipoCampo tipo, int largura) {
            return formataCampo(leitura.textoItem(coluna), tipo, largura);
        };
        // Fixes the number of decimals before the value is fitted to its width, so weights go out
        // with 3 places and the box quantity and order value with 2.
        auto decimal = [](const QString &exato, int casas, int largura) {
            return formataCampo(textoDecimal(exato, casas), TipoCampo::N, largura);
        };
        // These 15 + 1 + 3 = 19 blanks open the line; the 99 characters written after them
        // complete the 118 of the order part.
        const QString brancos = formataCampo(QString(), TipoCampo::A, 15) +
                                formataCampo(QString(), TipoCampo::A, 1) +
                                formataCampo(QString(), TipoCampo::A, 3);
        const QString brancos3 = formataCampo(QString(), TipoCampo::A, 3);
        const QString zeros16 = formataCampo(QString(), TipoCampo::N, 16);
        QString partesItens;
        // partesItens is emptied for each order; otherwise the items of the previous order would
        // be repeated on this one's line.
        while (leitura.proximoPedido()) {
            // The items first: the order's part, which comes before them, carries their value.
            partesItens.resize(0);
            // Each item adds 15 + 15 + 15 + 16 + 7 = 68 characters, so an order with two items
            // gives a line of 118 + 136 = 254.
            while (leitura.proximoItem())
                partesItens += campoItem(produto, TipoCampo::A, 15) + decimal(leitura.pesoItem(), 3, 15) +
                               campoItem(volume, TipoCampo::N, 15) + zeros16 +
                               decimal(leitura.textoItem(caixa), 2, 7);
            // The line ends with the order's last item, and also when the order has none: two orders on
            // one line would be read as one.
            arquivo.escreveLinha(
                brancos + campo(cliente, TipoCampo::A, 15) + campo(tipoEntrega, TipoCampo::A, 1) +
                campo(ano, TipoCampo::N, 4) + campo(mes, TipoCampo::N, 2) + campo(dia, TipoCampo::N, 2) +
                campo(pedido, TipoCampo::N, 15) + brancos3 + campo(representante, TipoCampo::N, 8) +
                campo(nomeRepresentante, TipoCampo::A, 40) + decimal(leitura.valorTotal(), 2, 9) +
                partesItens);
            g.avancaProgresso();
        }
    };
    return geraArquivoRemessa(contexto, FalhaRemessa::pedidos(), {true, u"Arquivos gerados com sucesso!"_s},
                              corpo);
}
