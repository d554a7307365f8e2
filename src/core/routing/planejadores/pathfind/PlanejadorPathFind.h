#pragma once

#include "routing/planejadores/PlanejadorArquivosRemessa.h"

// PathFind: client, product and order files. A layout value without a planner of its own exports as
// PathFind too, and has nothing else of PathFind's: no caption, no return, no initial loads.
class PlanejadorPathFind : public PlanejadorArquivosRemessa {
public:
    explicit PlanejadorPathFind(bool proprio = true) : m_proprio(proprio) {}
    AparenciaLayout aparencia() const override;
    TipoRetorno tipoRetorno() const override {
        return m_proprio ? TipoRetorno::NaoDisponivel : TipoRetorno::Nenhum;
    }

protected:
    Arquivos escreveArquivos(const ContextoRemessa &contexto) const override;

private:
    bool m_proprio;
};
