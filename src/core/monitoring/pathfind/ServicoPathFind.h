#pragma once

#include "monitoring/ServicoMonitoramento.h"

// PathFind monitoring: the loading confirmation and the release of a manifest's route. The manifest's
// monitoring state moves 0 → 1 (loading confirmed) → 2 (release asked) → 3 (released), and back to 0 when
// the release is reverted.
class ServicoPathFind : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("PathFind"); }
    // Every PathFind answer carries "status": a reply without one, or no JSON at all, failed; one whose
    // status (and HTTP status) is not the one awaited was declined.
    const PoliticaServico &politica() const override;

    // Confirms the loading of the route's points of interest, then asks for the release.
    bool envia(MonitoramentoViagens &run) override;
    // At 1 asks for the release again; at 2 asks whether it is done.
    bool resolve(MonitoramentoViagens &run, int status) override;
    // At 2 or 3 (the states the validation lets through) reverts the release.
    bool cancela(MonitoramentoViagens &run, int status) override;
};
