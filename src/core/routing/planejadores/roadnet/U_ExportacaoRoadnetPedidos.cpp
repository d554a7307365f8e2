#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"

#include "common/Configuracao.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Weights and volumes are written as the planner has always received them: the database's number
// format without leading digits ("FM9999999999999D000", so 0.75 is ",750" and only a zero value keeps
// its "0"), with "," as decimal point whatever the workstation's.
QString comVirgula(const QString &exato, int casas) {
    QString texto = textoDecimal(exato, casas);
    const bool zero =
        std::none_of(exato.cbegin(), exato.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (!zero && texto.startsWith(u"0."))
        texto.remove(0, 1);
    else if (!zero && texto.startsWith(u"-0."))
        texto.remove(1, 1);
    return texto.replace(u'.', u',');
}
} // namespace

ResultadoRemessa geraRemessaPedidoRoadnet(const ContextoRemessa &contexto) {
    auto corpo = [&](GeracaoRemessa &g) {
        PedidosComItens leitura(contexto.banco, contexto.codigoEmpresa,
                                PedidosComItens::Volumes | PedidosComItens::Pesos);
        const int pedido = leitura.colunaPedido(u"SEQUENCIAL_PEDIDO"_s),
                  cliente = leitura.colunaPedido(u"CODIGO_CLIENTE"_s),
                  representante = leitura.colunaPedido(u"CODIGO_REPRESENTANTE"_s),
                  nomeRepresentante = leitura.colunaPedido(u"NOME_REPRESENTANTE"_s);
        const int produto = leitura.colunaItem(u"CODIGO_PRODUTO"_s),
                  caixa = leitura.colunaItem(u"QUANTIDADE_CAIXA"_s);

        ArquivoTextoAnsi &pedidos = g.criaArquivo(u"Pedido"_s);
        ArquivoTextoAnsi &itens = g.criaArquivo(u"Produto"_s);
        g.iniciaProgresso(leitura.totalPedidos());

        auto pesoRegional = [&](const QString &exato) {
            return contexto.regional.formataDecimal(textoDecimal(exato, 3), true);
        };
        qlonglong numeroItem = 0; // the item lines are numbered through the file
        while (leitura.proximoPedido()) {
            const QString sequencial = leitura.textoPedido(pedido);
            // The items first: the order's line carries their sums. Each file keeps its own order.
            while (leitura.proximoItem())
                itens.escreveLinha(
                    sequencial + u';' + leitura.textoItem(produto) + u';' +
                    comVirgula(leitura.pesoItem(), 3) + u';' + pesoRegional(leitura.pesoCcoItem()) + u';' +
                    comVirgula(leitura.textoItem(caixa), 2) + u';' + QString::number(++numeroItem));
            // a ";" inside the name would split it into two fields
            pedidos.escreveLinha(sequencial + u';' + leitura.textoPedido(cliente) + u';' +
                                 leitura.textoPedido(representante) + u';' +
                                 leitura.textoPedido(nomeRepresentante).replace(u';', u',') + u';' +
                                 comVirgula(leitura.totalPeso(), 3) + u';' + pesoRegional(leitura.pesoCco()) +
                                 u';' + comVirgula(leitura.totalQtde(), 2));
            g.avancaProgresso();
        }
    };
    return geraArquivoRemessa(contexto, FalhaRemessa::pedidos(), {true, u"Arquivos gerados com sucesso!"_s},
                              corpo);
}
