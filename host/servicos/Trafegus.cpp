// Trafegus: no login of its own; every request carries HTTP Basic authentication.

#include "Servico.h"

namespace {

// A trip's status change: 1 confirms it, 2 cancels it; a cancelled trip takes no other change. Trips are
// known by their id only, as the insertion that issues them is not played here.
void adicionaStatusViagem(Servico &servico, Estado &estado) {
    servico.rota("PUT", "/trafegus/viagem/*/status",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string id = segmentoCaminho(requisicao.path, 2);
                     const Json corpo = corpoJson(requisicao);
                     const Json *novo = nullptr;
                     if (corpo.is_object() && corpo.contains("status_viagem") &&
                         corpo["status_viagem"].is_object() &&
                         corpo["status_viagem"].contains("id_novo_status"))
                         novo = &corpo["status_viagem"]["id_novo_status"];
                     if (!novo || !novo->is_number_integer() || (*novo != 1 && *novo != 2))
                         return respondeJson(resposta, 400, {{"error", {"Status de viagem inválido"}}});
                     const int status = novo->get<int>();
                     const bool aceita = estado.dados("trafegus", [&](Json &dados) {
                         Json &viagens = dados["viagens"];
                         if (viagens.contains(id) && viagens[id] == 2)
                             return false;
                         viagens[id] = status;
                         return true;
                     });
                     if (!aceita)
                         return respondeJson(resposta, 400, {{"error", {"Viagem cancelada"}}});
                     respondeJson(resposta, 201, {{"mensagem", {"Status da viagem alterado"}}});
                 });
}

} // namespace

Servico trafegus(Estado &estado) {
    Servico servico(
        "trafegus",
        [&estado](const httplib::Request &requisicao) {
            return autenticacaoBasica(estado, "trafegus", requisicao);
        },
        [](httplib::Response &resposta) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"trafegus\"");
            respondeJson(resposta, 401, {{"message", "Unauthorized"}});
        });

    adicionaStatusViagem(servico, estado);
    adicionaRecursoTeste(servico, estado);
    return servico;
}
