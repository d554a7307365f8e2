#pragma once

#include "routing/PlanejadorArquivosRemessa.h"

// PathFind: client, product and order files. A layout value without a planner of its own exports as
// PathFind too, and has nothing else of PathFind's: no caption, no return, no initial loads.
class PlanejadorPathFind : public PlanejadorArquivosRemessa {
public:
    explicit PlanejadorPathFind(bool proprio = true) : m_proprio(proprio) {}
    AparenciaLayout aparencia() const override;
    TipoRetorno tipoRetorno() const override {
        return m_proprio ? TipoRetorno::Arquivo : TipoRetorno::Nenhum;
    }
    // The first layout, or 14_6 for a company monitoring its trips on PathFind (UTILIZA_MONITORAMENTO_VIAGEM
    // 1 and LAYOUT_INTEGRACAO "P"); tolls are posted under the company's ID_TIPO_DESPESA_PEDAGIO.
    std::unique_ptr<LeitorRotas> leitorRetorno(const BancoDados &banco, int empresa) const override;

protected:
    Arquivos escreveArquivos(const ContextoRemessa &contexto) const override;

private:
    bool m_proprio;
};
