#pragma once

#include "monitoring/ServicoMonitoramento.h"
#include "monitoring/trafegus/RegrasTrafegus.h"

// Trafegus risk management: vehicle, driver, assistant, carrier and the trip with its documents.
class ServicoTrafegus : public ServicoMonitoramento {
public:
    QString nome() const override { return QStringLiteral("Trafegus"); }
    const PoliticaServico &politica() const override { return m_politica; }
    void configura(const Configuracao &configuracao) override { m_politica.configura(configuracao); }

    // "Envia" registers what the trip needs, inserts the trip (status 1) and confirms it (status 2).
    bool envia(MonitoramentoViagens &run) override;
    // "Resolve" confirms an inserted trip (status 1); "Cancela" cancels an inserted or confirmed one.
    bool resolve(MonitoramentoViagens &run, int status) override;
    bool cancela(MonitoramentoViagens &run, int status) override;

private:
    PoliticaTrafegus m_politica;
};
