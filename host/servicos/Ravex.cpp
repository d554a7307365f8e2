// Ravex: a login by form (multipart/form-data: username, password, grant_type "password") that issues a
// bearer token; every other resource wants that token.

#include "Servico.h"

namespace {

std::string campo(const httplib::Request &requisicao, const std::string &nome) {
    return requisicao.has_file(nome) ? requisicao.get_file_value(nome).content : std::string();
}

} // namespace

Servico ravex(Estado &estado) {
    Servico servico(
        "ravex",
        [&estado](const httplib::Request &requisicao) {
            return estado.tokenValido("ravex", tokenBearer(requisicao));
        },
        [](httplib::Response &resposta) {
            respondeJson(
                resposta, 401,
                {{"success", false}, {"message", "Authorization has been denied for this request."}});
        });

    // A body in any other encoding than multipart brings no fields, and is refused like a wrong password.
    servico.rotaPublica(
        "POST", "/ravex/token", [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const bool valida = requisicao.is_multipart_form_data() &&
                                campo(requisicao, "grant_type") == "password" &&
                                estado.confereCredencial("ravex", campo(requisicao, "username"),
                                                         campo(requisicao, "password"));
            if (!valida) {
                respondeJson(
                    resposta, 400,
                    {{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos."}});
                return;
            }
            respondeJson(resposta, 200,
                         {{"access_token", estado.emiteToken("ravex")},
                          {"token_type", "bearer"},
                          {"expires_in", 7199}});
        });

    adicionaRecursoTeste(servico, estado);
    return servico;
}
