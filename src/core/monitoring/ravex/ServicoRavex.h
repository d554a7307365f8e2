#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Ravex: trips with their deliveries, invoices and items; the planning orders, vehicles and routes.
class ServicoRavex : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Ravex"); }
};
