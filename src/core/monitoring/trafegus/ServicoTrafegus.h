#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Trafegus risk management: vehicle, driver, carrier and the trip with its documents.
class ServicoTrafegus : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Trafegus"); }

    // "Resolve" confirms an inserted trip (status 1); "Cancela" cancels an inserted or confirmed one.
    bool resolve(MonitoramentoViagens &run, int status) override;
    bool cancela(MonitoramentoViagens &run, int status) override;
};
