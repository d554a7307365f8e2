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

} // namespace

Servico trafegus(Estado &estado) {
    Servico servico(
        "trafegus",
        [&estado](const httplib::Request &requisicao) { return autenticacaoBasica(estado, requisicao); },
        [](httplib::Response &resposta) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"trafegus\"");
            respondeJson(resposta, 401, {{"message", "Unauthorized"}});
        });

    adicionaRecursoTeste(servico, estado);
    return servico;
}
