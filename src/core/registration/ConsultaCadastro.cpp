#include "registration/ConsultaCadastro.h"

#include "common/Erros.h"

std::unique_ptr<ConsultaCadastro> criaConsultaCadastro(const QSqlDatabase &) {
    throw Erro(
        QStringLiteral("A consulta de cadastro na SEFAZ ainda não está disponível nesta versão do sistema."));
}
