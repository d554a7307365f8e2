#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Trafegus risk management: vehicle, driver, carrier and the trip with its documents.
class ServicoTrafegus : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Trafegus"); }
};
