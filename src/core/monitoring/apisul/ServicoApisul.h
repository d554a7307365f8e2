#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Apisul risk management: the SMP request of a manifest, over SOAP.
class ServicoApisul : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Apisul"); }
};
