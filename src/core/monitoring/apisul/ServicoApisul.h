#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Apisul risk management: the SMP (monitoring request) of a manifest, over SOAP. "Envia" inserts it and
// stores its number and year on the manifest, "Resolve" looks it up, "Cancela" cancels it. The manifest's
// monitoring state does not restrict them: each command checks whether the manifest has an SMP.
class ServicoApisul : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Apisul"); }

    bool envia(MonitoramentoViagens &run) override;
    bool resolve(MonitoramentoViagens &run, int status) override;
    bool cancela(MonitoramentoViagens &run, int status) override;
};
