#pragma once

#include <QString>

class BancoTeste;

// Runs an SQL file of tests/fixtures on the test's database (or fails the test).
void carregaFixture(const BancoTeste &banco, const QString &caminhoRelativo);
