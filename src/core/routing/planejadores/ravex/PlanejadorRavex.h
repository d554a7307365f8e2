#pragma once

#include "routing/Planejador.h"

// Ravex 2.0: "Gerar" reads "Enviar" and hands the orders to the Ravex service; the routes come back from
// the service, and a Ravex run is never undone here.
class PlanejadorRavex : public Planejador {
public:
    AparenciaLayout aparencia() const override;
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const override;
    bool enviaPorServico() const override { return true; }
    TipoRetorno tipoRetorno() const override { return TipoRetorno::Servico; }
    bool desfazPermitido() const override { return false; }
};
