#pragma once

#include <QString>

class BancoDados;
class Configuracao;

// How long a run waits for a row another session holds: "[Banco] EsperaBloqueio" seconds (10 unless
// set), in milliseconds.
int esperaBloqueioMs(const Configuracao &configuracao);
// The lock_timeout value of that wait ("10000ms").
QString valorEsperaBloqueio(int esperaMs);

// Inside the caller's transaction, makes every later lock wait at most `esperaMs` (lock_timeout, for the
// rest of the transaction only): a run never freezes on a row another session holds.
void defineEsperaBloqueio(const BancoDados &banco, int esperaMs);

// Locks the company's orders of the list ("{1,2,3}") in key order, inside the caller's transaction, so
// that two runs sharing orders wait for each other instead of both linking them (and cannot lock each
// other out). An order an ERP user holds longer than `esperaMs` ends the run with Erro naming it:
// "O pedido N está em uso por outro usuário. " followed by `comoRetomar`.
void travaPedidos(const BancoDados &banco, const QString &lista, int empresa, int esperaMs,
                  const QString &comoRetomar);
