#pragma once

#include "integration/PlanejamentoPorServico.h"
#include "routing/Planejador.h"

// Ravex 2.0: "Gerar" reads "Enviar" and hands the ticked orders (list 1) to the command "Envia Pedido"
// (PedidoRavex), which registers them at Ravex and marks each one sent; the routes come back from the
// service through "Processa Retorno" (RotasRavex). The screen runs both commands through the monitoring
// form; without one, the planner runs them itself.
class PlanejadorRavex : public Planejador, public PlanejamentoPorServico {
public:
    AparenciaLayout aparencia() const override;
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const override;
    bool enviaPorServico() const override { return true; }
    TipoRetorno tipoRetorno() const override { return TipoRetorno::Monitoramento; }
    bool desfazPermitido() const override { return false; }
    const PlanejamentoPorServico *planejamentoPorServico() const override { return this; }

    bool enviaPedidos(ComandoIntegracao &comando) const override;
    bool obtemRotas(ComandoIntegracao &comando) const override;
};
