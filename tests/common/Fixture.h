#pragma once

#include <QString>

class BancoTeste;

// Runs an SQL file of tests/fixtures on the test's database (or fails the test).
void carregaFixture(const BancoTeste &banco, const QString &caminhoRelativo);
// The orders' reference data and the trip-monitoring data (sql/base_monitoramento.sql), with the services'
// URLs on the simulated services at `urlBase` ("https://localhost:<port>").
void carregaFixtureMonitoramento(const BancoTeste &banco, const QString &urlBase);
