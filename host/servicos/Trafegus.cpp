// Trafegus: no login of its own; every request carries HTTP Basic authentication.

#include "Servico.h"

namespace {

std::string decodificaBase64(const std::string &texto) {
    static const std::string alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    unsigned acumulado = 0;
    int bits = 0;
    for (char c : texto) {
        if (c == '=')
            break;
        const auto pos = alfabeto.find(c);
        if (pos == std::string::npos)
            return {};
        acumulado = (acumulado << 6) | static_cast<unsigned>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            r += static_cast<char>((acumulado >> bits) & 0xFFu);
        }
    }
    return r;
}

bool autenticacaoBasica(const Estado &estado, const httplib::Request &requisicao) {
    const std::string valor = requisicao.get_header_value("Authorization");
    if (valor.rfind("Basic ", 0) != 0)
        return false;
    const std::string par = decodificaBase64(valor.substr(6));
    const auto separador = par.find(':');
    return separador != std::string::npos &&
           estado.confereCredencial("trafegus", par.substr(0, separador), par.substr(separador + 1));
}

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
        [&estado](const httplib::Request &requisicao) { return autenticacaoBasica(estado, requisicao); },
        [](httplib::Response &resposta) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"trafegus\"");
            respondeJson(resposta, 401, {{"message", "Unauthorized"}});
        });

    adicionaStatusViagem(servico, estado);
    adicionaRecursoTeste(servico, estado);
    return servico;
}
