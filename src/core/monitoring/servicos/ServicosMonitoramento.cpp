// The one place that turns a company's monitoring layout into its service: the services stand on the
// monitoring run, and this file on the services.
#include "monitoring/ServicoMonitoramento.h"

#include "monitoring/apisul/ServicoApisul.h"
#include "monitoring/pathfind/ServicoPathFind.h"
#include "monitoring/ravex/ServicoRavex.h"
#include "monitoring/trafegus/ServicoTrafegus.h"

std::unique_ptr<ServicoMonitoramento> criaServicoMonitoramento(const QString &layout) {
    if (layout == QLatin1String("P"))
        return std::make_unique<ServicoPathFind>();
    if (layout == QLatin1String("T"))
        return std::make_unique<ServicoTrafegus>();
    if (layout == QLatin1String("X"))
        return std::make_unique<ServicoRavex>();
    if (layout == QLatin1String("A"))
        return std::make_unique<ServicoApisul>();
    return nullptr;
}
