#include "routing/planejadores/ravex/PlanejadorRavex.h"

#include "common/bd/Consulta.h"
#include "monitoring/MonitoramentoViagens.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

using namespace Qt::StringLiterals;

AparenciaLayout PlanejadorRavex::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos Ravex 2.0"_s;
    a.gerarComoEnviar = true;
    a.retornoVisivel = true;
    a.cargaInicialVisivel = true;
    a.cargaVeiculos = true;
    a.colunaIdRavex = true;
    return a;
}

ResultadoExportacao PlanejadorRavex::exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                             const QVector<int> &marcadas, bool) const {
    const int atual = marcadas.isEmpty() ? 0 : lista.valor(marcadas.first(), u"SEQUENCIAL_PEDIDO"_s).toInt();
    if (run.enviaPedidosServico) {
        run.enviaPedidosServico(atual);
    } else {
        MonitoramentoViagens monitoramento(run.banco(), run.interacao());
        monitoramento.vCodigoEmpresa = run.codigoEmpresa();
        monitoramento.vSequencialPedido = atual;
        monitoramento.abre();
        monitoramento.executa(MonitoramentoViagens::Acao::EnviaPedido);
    }
    // The service's order flow marks each order whose items all went through; the run marks nothing
    // itself and only tells which of the orders handed over are now sent.
    ResultadoExportacao r;
    Consulta q(run.banco(),
               u"SELECT pi.sequencial_pedido FROM kovra_ven.pedido_integracao pi "
               "WHERE pi.situacao_integracao = 'E' AND EXISTS (SELECT 1 FROM kovra.clausula_in ci "
               "WHERE ci.chave = 1 AND ci.sessao = pg_backend_pid() "
               "AND ci.numero = pi.sequencial_pedido) ORDER BY pi.sequencial_pedido"_s);
    q.executa();
    while (q.proxima())
        r.pedidosMarcados << q.inteiro(u"sequencial_pedido"_s);
    if (run.atualizaListas)
        run.atualizaListas();
    return r;
}
