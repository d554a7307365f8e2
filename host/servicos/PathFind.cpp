// PathFind: a login by JSON (operationCode, userCode, uuid) that issues a bearer token; every other
// resource wants that token. The uuid plays the password; the operation code is the customer's
// operation, checked only when the program was given one. The routes whose loading it was told of are kept
// with the state of their release.

#include "Servico.h"

namespace {

// The route of the path's segment 3 (/pathfind/api/rotas/<idRoute>/...): its state ("LOADED", "PENDING",
// "DONE", "REVERTED") and the pending answers left before "DONE"; null when never loaded.
Json rota(Estado &estado, const std::string &id) {
    return estado.dados("pathfind", [&](Json &dados) -> Json {
        const Json &rotas = dados["rotas"];
        return rotas.is_object() && rotas.contains(id) ? rotas[id] : Json();
    });
}

void guardaRota(Estado &estado, const std::string &id, const Json &valor) {
    estado.dados("pathfind", [&](Json &dados) {
        dados["rotas"][id] = valor;
        return 0;
    });
}

// A manifest's trip: the loading of its route's points of interest is confirmed, then its release asked
// (202, "PENDING") and polled: pending for the number of times the control API set, then "DONE". A
// released route can be reverted.
void adicionaLiberacao(Servico &servico, Estado &estado) {
    servico.rota(
        "POST", "/pathfind/api/rotas/carregamento",
        [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const Json corpo = corpoJson(requisicao);
            bool valido = corpo.is_array() && !corpo.empty();
            if (valido)
                for (const Json &carga : corpo)
                    valido = valido && carga.is_object() && carga.contains("idRoute") &&
                             carga["idRoute"].is_string() && !carga["idRoute"].get<std::string>().empty() &&
                             carga.contains("pois") && carga["pois"].is_array() && !carga["pois"].empty();
            if (!valido)
                return respondeJson(resposta, 400,
                                    {{"status", "INVALID"},
                                     {"message", "Esperado [{\"idRoute\": texto, \"pois\": [texto]}]"}});
            for (const Json &carga : corpo)
                guardaRota(estado, carga["idRoute"].get<std::string>(),
                           {{"status", "LOADED"}, {"pois", carga["pois"]}, {"pendentes", 0}});
            respondeJson(resposta, 200, {{"status", "LOADED"}});
        });

    servico.rota(
        "POST", "/pathfind/api/rotas/*/liberacao",
        [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const std::string id = segmentoCaminho(requisicao.path, 3);
            Json r = rota(estado, id);
            if (r.is_null())
                return respondeJson(resposta, 404, {{"message", "Rota sem carregamento confirmado."}});
            r["status"] = "PENDING";
            r["pendentes"] = estado.pendenciasLiberacao();
            guardaRota(estado, id, r);
            respondeJson(resposta, 202, {{"status", "PENDING"}});
        });

    servico.rota("GET", "/pathfind/api/rotas/*/liberacao",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string id = segmentoCaminho(requisicao.path, 3);
                     Json r = rota(estado, id);
                     if (r.is_null() || r["status"] == "LOADED" || r["status"] == "REVERTED")
                         return respondeJson(resposta, 404, {{"message", "Liberação não solicitada."}});
                     if (r["status"] == "PENDING") {
                         if (r["pendentes"].get<int>() > 0) {
                             r["pendentes"] = r["pendentes"].get<int>() - 1;
                         } else {
                             r["status"] = "DONE";
                         }
                         guardaRota(estado, id, r);
                     }
                     respondeJson(resposta, 200, {{"status", r["status"]}});
                 });

    servico.rota("POST", "/pathfind/api/rotas/*/reversao",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string id = segmentoCaminho(requisicao.path, 3);
                     Json r = rota(estado, id);
                     // A release asked and never completed may be reverted as well as a completed one.
                     if (r.is_null() || (r["status"] != "DONE" && r["status"] != "PENDING"))
                         return respondeJson(resposta, 409,
                                             {{"status", r.is_null() ? Json("NOT_FOUND") : r["status"]},
                                              {"message", "Rota não liberada."}});
                     r["status"] = "REVERTED";
                     guardaRota(estado, id, r);
                     respondeJson(resposta, 200, {{"status", "REVERTED"}});
                 });
}

} // namespace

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

    adicionaLiberacao(servico, estado);
    adicionaRecursoTeste(servico, estado);
    return servico;
}
