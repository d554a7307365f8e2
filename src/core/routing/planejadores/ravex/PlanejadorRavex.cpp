#include "routing/planejadores/ravex/PlanejadorRavex.h"

#include "common/bd/Consulta.h"
#include "integration/ComandoIntegracao.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"
#include "routing/planejadores/ravex/PedidoRavex.h"
#include "routing/planejadores/ravex/RotasRavex.h"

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
        // The command as the monitoring form's "Envia Pedido" runs it: the company's Ravex API, the
        // authentication, then the orders.
        ComandoIntegracao comando(run.banco(), run.interacao());
        comando.vCodigoEmpresa = run.codigoEmpresa();
        comando.vSequencialPedido = atual;
        comando.leParametros();
        comando.vIdApi = comando.parametros().idApi();
        comando.executa(u"Envia Pedido"_s, ComandoIntegracao::FalhaComando::Outra, [&] {
            return comando.exigeApi(comando.parametros().id_api_ravex) &&
                   comando.Autenticacao(ComandoIntegracao::recursoAutenticacao(), comando.vIdApi) &&
                   enviaPedidos(comando);
        });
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

bool PlanejadorRavex::enviaPedidos(ComandoIntegracao &comando) const {
    return PedidoRavex(comando).envia();
}

bool PlanejadorRavex::obtemRotas(ComandoIntegracao &comando) const {
    return RotasRavex(comando).obterRotas();
}
