/*
 * Hands each command of a run to what carries it out: trips to a ViagemRavex and vehicles to a
 * CargaRavex, each built for that one call, routes and orders to the run's planner.
 */
#include "monitoring/ravex/ServicoRavex.h"

#include "integration/PlanejamentoPorServico.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ravex/CargaRavex.h"
#include "monitoring/ravex/ViagemRavex.h"

bool ServicoRavex::envia(MonitoramentoViagens &run) {
    return ViagemRavex(run).envia();
}

bool ServicoRavex::cancela(MonitoramentoViagens &run, int) {
    return ViagemRavex(run).cancela();
}

bool ServicoRavex::enviaCarga(MonitoramentoViagens &run) {
    return CargaRavex(run).envia();
}

bool ServicoRavex::processaRetorno(MonitoramentoViagens &run) {
    // Without a planner the base class answers, so the pointer is not followed when null.
    if (!run.planejamento())
        return ServicoMonitoramento::processaRetorno(run);
    return run.planejamento()->obtemRotas(run);
}

bool ServicoRavex::enviaPedido(MonitoramentoViagens &run) {
    if (!run.planejamento())
        return ServicoMonitoramento::enviaPedido(run);
    return run.planejamento()->enviaPedidos(run);
}
