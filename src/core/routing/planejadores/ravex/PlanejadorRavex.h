#pragma once

#include "routing/Planejador.h"

// Ravex 2.0: "Gerar" reads "Enviar" and hands the ticked orders (list 1) to the trip-monitoring run's
// "Envia Pedidos", which registers them at Ravex and marks each one sent; the routes come back from the
// service.
class PlanejadorRavex : public Planejador {
public:
    AparenciaLayout aparencia() const override;
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const override;
    bool enviaPorServico() const override { return true; }
    TipoRetorno tipoRetorno() const override { return TipoRetorno::Monitoramento; }
    bool desfazPermitido() const override { return false; }
};
