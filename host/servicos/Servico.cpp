#include "Servico.h"

#include <algorithm>
#include <cctype>

void respondeJson(httplib::Response &resposta, int status, const Json &corpo) {
    resposta.status = status;
    resposta.set_content(corpo.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

Servico::Servico(std::string nome, std::function<bool(const httplib::Request &)> autorizado,
                 std::function<void(httplib::Response &)> recusa)
    : m_nome(std::move(nome)), m_autorizado(std::move(autorizado)), m_recusa(std::move(recusa)) {}

void Servico::rota(const std::string &metodo, const std::string &caminho, Tratador tratador) {
    m_rotas.push_back({metodo, caminho, false, std::move(tratador)});
}

void Servico::rotaPublica(const std::string &metodo, const std::string &caminho, Tratador tratador) {
    m_rotas.push_back({metodo, caminho, true, std::move(tratador)});
}

void Servico::atende(const httplib::Request &requisicao, httplib::Response &resposta) const {
    for (const Rota &r : m_rotas)
        if (r.publica && r.metodo == requisicao.method && casaCaminho(r.caminho, requisicao.path)) {
            r.tratador(requisicao, resposta);
            return;
        }
    if (!m_autorizado(requisicao)) {
        m_recusa(resposta);
        return;
    }
    bool caminhoConhecido = false;
    for (const Rota &r : m_rotas) {
        if (r.publica || !casaCaminho(r.caminho, requisicao.path))
            continue;
        caminhoConhecido = true;
        if (r.metodo == requisicao.method) {
            r.tratador(requisicao, resposta);
            return;
        }
    }
    if (caminhoConhecido)
        respondeJson(resposta, 405, {{"success", false}, {"message", "Método não permitido."}});
    else
        respondeJson(resposta, 404, {{"success", false}, {"message", "Recurso não encontrado."}});
}

namespace {

// The segments of a path after its leading "/": "/a/b/" gives "a", "b", "".
std::vector<std::string_view> segmentos(std::string_view caminho) {
    std::vector<std::string_view> r;
    for (size_t inicio = 1;;) {
        const auto barra = caminho.find('/', inicio);
        r.push_back(caminho.substr(inicio, barra == std::string_view::npos ? barra : barra - inicio));
        if (barra == std::string_view::npos)
            return r;
        inicio = barra + 1;
    }
}

} // namespace

std::string segmentoCaminho(std::string_view caminho, size_t indice) {
    if (caminho.empty() || caminho.front() != '/')
        return {};
    const auto s = segmentos(caminho);
    return indice < s.size() ? std::string(s[indice]) : std::string();
}

Json corpoJson(const httplib::Request &requisicao) {
    return Json::parse(requisicao.body, nullptr, false);
}

std::string soDigitos(const std::string &texto) {
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

bool casaCaminho(std::string_view padrao, std::string_view caminho) {
    if (padrao.empty() || caminho.empty() || padrao.front() != '/' || caminho.front() != '/')
        return false;
    const auto p = segmentos(padrao);
    const auto c = segmentos(caminho);
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == "**" && i + 1 == p.size())
            return true;
        if (i >= c.size() || (p[i] == "*" ? c[i].empty() : p[i] != c[i]))
            return false;
    }
    return p.size() == c.size();
}

std::string tokenBearer(const httplib::Request &requisicao) {
    const std::string valor = requisicao.get_header_value("Authorization");
    static const std::string esquema = "bearer ";
    if (valor.size() <= esquema.size() ||
        !std::equal(esquema.begin(), esquema.end(), valor.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
        return {};
    return valor.substr(esquema.size());
}

void adicionaRecursoTeste(Servico &servico, Estado &estado) {
    const std::string caminho = "/" + servico.nome() + "/api/teste/**";
    const auto tratador = [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
        Json recebido = nullptr;
        if (!requisicao.body.empty()) {
            recebido = Json::parse(requisicao.body, nullptr, false);
            if (recebido.is_discarded()) {
                respondeJson(resposta, 400, {{"success", false}, {"message", "JSON inválido."}});
                return;
            }
        }
        respondeJson(resposta, 200,
                     {{"success", true}, {"data", {{"id", estado.proximoId()}, {"recebido", recebido}}}});
    };
    for (const char *metodo : {"GET", "POST", "PUT"})
        servico.rota(metodo, caminho, tratador);
}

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

} // namespace

bool autenticacaoBasica(const Estado &estado, const std::string &servico,
                        const httplib::Request &requisicao) {
    const std::string valor = requisicao.get_header_value("Authorization");
    if (valor.rfind("Basic ", 0) != 0)
        return false;
    const std::string par = decodificaBase64(valor.substr(6));
    const auto separador = par.find(':');
    return separador != std::string::npos &&
           estado.confereCredencial(servico, par.substr(0, separador), par.substr(separador + 1));
}
