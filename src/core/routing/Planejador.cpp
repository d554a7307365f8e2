/*
 * Default answers for a planner without a return of its own: no file reader, and an Erro from both
 * service calls, so a planner whose tipoRetorno is Servico must override both.
 */
#include "routing/Planejador.h"

#include "common/Erros.h"
#include "routing/ImportacaoRotas.h"

std::unique_ptr<LeitorRotas> Planejador::leitorRetorno(const BancoDados &, int) const {
    return nullptr;
}

QString Planejador::consultaRetorno(const BancoDados &, int, const QDate &, const QDate &) const {
    throw Erro(QStringLiteral("O roteirizador desta empresa não devolve rotas por serviço."));
}

ResultadoImportacao Planejador::importaRetorno(ImportacaoRotas &, const QString &, int) const {
    throw Erro(QStringLiteral("O roteirizador desta empresa não devolve rotas por serviço."));
}
