#pragma once

class ComandoIntegracao;

// The route planning a company's planner does through its web service: the ticked orders sent to it, the
// routes it planned brought back as manifests. The planner's own folder implements it; the monitoring
// form's hidden commands ("Envia Pedido", "Processa Retorno") run it through the command they are given.
// Each returns false when it ended after telling the user.
class PlanejamentoPorServico {
public:
    virtual ~PlanejamentoPorServico() = default;
    virtual bool enviaPedidos(ComandoIntegracao &comando) const = 0;
    virtual bool obtemRotas(ComandoIntegracao &comando) const = 0;
};
