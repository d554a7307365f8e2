#pragma once

#include "common/Configuracao.h"
#include "integration/CorpoMonitoramento.h"

#include <optional>

class MonitoramentoViagens;

// A vehicle of the fleet registered at Ravex before a route can use it: its type first, then its carrier
// looked up by CNPJ/CPF, then the vehicle itself. Whatever already has its Ravex id is not sent again, and
// a vehicle whose carrier Ravex already knows is left to that carrier's own registration.
class CargaRavex {
public:
    explicit CargaRavex(MonitoramentoViagens &run);

    // "Envia Carga" for the run's vCodigoEquipamento.
    bool envia();

    // Q_TipoVeiculo and Q_Veiculo of the vehicle; no row for an unknown vehicle.
    std::optional<LinhaConsulta> tipoVeiculo() const;
    std::optional<LinhaConsulta> veiculo() const;

private:
    bool enviarTipoVeiculo(const LinhaConsulta &tipo);
    bool localizarTransportadora(const LinhaConsulta &tipo, const LinhaConsulta &veiculo);
    bool enviarVeiculoRavex(const LinhaConsulta &veiculo);

    MonitoramentoViagens &m_run;
    ConfiguracaoRegional m_regional;
    bool m_existeTransportadora = false;
};
