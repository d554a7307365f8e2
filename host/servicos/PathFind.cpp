// PathFind: a login by JSON (operationCode, userCode, uuid) that issues a bearer token; every other
// resource wants that token. The uuid plays the password; the operation code is the customer's
// operation, checked only when the program was given one.

#include "Servico.h"

Servico pathFind(Estado &estado, const std::string &operador) {
    Servico servico(
        "pathfind",
        [&estado](const httplib::Request &requisicao) {
            return estado.tokenValido("pathfind", tokenBearer(requisicao));
        },
        [](httplib::Response &resposta) {
            respondeJson(resposta, 401, {{"message", "Unauthorized"}});
        });

    servico.rotaPublica("POST", "/pathfind/auth",
                        [&estado, operador](const httplib::Request &requisicao, httplib::Response &resposta) {
                            const Json corpo = Json::parse(requisicao.body, nullptr, false);
                            const auto texto = [&corpo](const char *chave) {
                                return corpo.is_object() && corpo.contains(chave) && corpo[chave].is_string()
                                           ? corpo[chave].get<std::string>()
                                           : std::string();
                            };
                            const bool valida =
                                corpo.is_object() &&
                                (operador.empty() || texto("operationCode") == operador) &&
                                estado.confereCredencial("pathfind", texto("userCode"), texto("uuid"));
                            if (!valida) {
                                respondeJson(resposta, 401, {{"message", "Credenciais inválidas"}});
                                return;
                            }
                            respondeJson(resposta, 200, {{"token", estado.emiteToken("pathfind")}});
                        });

    adicionaRecursoTeste(servico, estado);
    return servico;
}
