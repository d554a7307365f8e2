/*
 * Binds the ConsultaCadastro interface to ConsultaSefaz, over the given session's connection name.
 */
#include "registration/ConsultaCadastro.h"

#include "registration/ConsultaSefaz.h"

std::unique_ptr<ConsultaCadastro> criaConsultaCadastro(const QSqlDatabase &banco) {
    return std::make_unique<ConsultaSefaz>(BancoDados(banco.connectionName()));
}
