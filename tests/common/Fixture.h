#pragma once

#include "ServicoSimulado.h"

#include <QString>

class BancoTeste;

// Runs an SQL file of tests/fixtures on the test's database (or fails the test).
void carregaFixture(const BancoTeste &banco, const QString &caminhoRelativo);
// The orders' reference data and the trip-monitoring data (sql/base_monitoramento.sql), with the services'
// URLs on the simulated services at `urlBase` ("https://localhost:<port>").
void carregaFixtureMonitoramento(const BancoTeste &banco, const QString &urlBase);

// The Visilog company (2) over sql/base_retorno.sql: the returned orders moved to it, its route service
// account, the service's address in the settings, and one route of 10 May 2024 on ABC1D23 with orders 1001
// and 1013 seeded in the service. Lives as long as the test uses the service.
struct VisilogDeTeste {
    explicit VisilogDeTeste(const BancoTeste &banco);
    // What the route service received.
    std::vector<ServicoSimulado::Requisicao> requisicoes() const;

    ServicoSimulado servico;
    ConfiguracaoWeb configuracao;
};
