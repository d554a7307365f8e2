#pragma once

#include "monitoring/MonitoramentoViagens.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"

// Opens the run as the monitoring form does, with the route planner whose orders and routes its hidden
// commands run (Ravex's: the other services' commands say they are not available).
inline void abreComPlanejamento(MonitoramentoViagens &m) {
    static const PlanejadorRavex ravex;
    m.abre();
    m.definePlanejamento(&ravex);
}
