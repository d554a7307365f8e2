#pragma once

#include "integration/MotorRequisicao.h"

#include <QString>
#include <QVariant>

// What every Ravex call shares: business answers come with status 200, {"success":true,"data":<id>} or
// {"success":false,...}, and a registration keeps the returned id in the ERP row it registered.

// A value the ERP has not filled: null or empty.
bool semValor(const QVariant &valor);
// A registration at Ravex: the id of the reply's "data" is kept in the ERP row it registered.
void guardaIdRavex(RequisicaoMonitoramento &r, const char *tabela, const char *coluna,
                   const char *colunaChave, const QVariant &chave);
// A call of the resource `recurso`, recorded as the failed step `nome` (the resource's when empty).
RequisicaoMonitoramento requisicaoRavex(const QString &recurso, const QString &nome = QString());
