#pragma once

#include "monitoring/ServicoMonitoramento.h"

// Ravex: trips with their deliveries, invoices and items; the planning orders, vehicles and routes.
class ServicoRavex : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Ravex"); }

    // The invoiced trip of the manifest (ViagemRavex). "Resolve" has nothing to do: "Envia" resumes
    // where it stopped.
    bool envia(MonitoramentoViagens &run) override;
    bool cancela(MonitoramentoViagens &run, int status) override;
    // The vehicle of vCodigoEquipamento with its type and carrier (CargaRavex).
    bool enviaCarga(MonitoramentoViagens &run) override;
    // The routes planned since the last retrieval, and the orders of list 1 with everything they refer
    // to: the company's planner's, through the command (not available when the opener gave none).
    bool processaRetorno(MonitoramentoViagens &run) override;
    bool enviaPedido(MonitoramentoViagens &run) override;
};
