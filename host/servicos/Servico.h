#pragma once

#include "Estado.h"

#include <functional>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// Replies keep their keys in the order written, as the real services send them.
using Json = nlohmann::ordered_json;

void respondeJson(httplib::Response &resposta, int status, const Json &corpo);

// One web service this program plays, under its own first path segment ("/ravex/..."): its routes and how
// it tells an authorized request from one it refuses. Each service lives in a file of its own (Ravex.cpp,
// PathFind.cpp, Trafegus.cpp), which adds its resources to the table here.
class Servico {
public:
    using Tratador = std::function<void(const httplib::Request &, httplib::Response &)>;

    Servico(std::string nome, std::function<bool(const httplib::Request &)> autorizado,
            std::function<void(httplib::Response &)> recusa);

    const std::string &nome() const { return m_nome; }

    // A route on the whole path, segment by segment: "*" stands for any one segment, "**" as the last one
    // for any number of them, none included ("/ravex/api/viagens/*", "/ravex/api/teste/**"). Only the
    // public ones (the service's own login) answer without authorization.
    void rota(const std::string &metodo, const std::string &caminho, Tratador tratador);
    void rotaPublica(const std::string &metodo, const std::string &caminho, Tratador tratador);

    // Authorization first, so that an unknown path without it is refused like a known one; then the
    // route, 405 for a known path in another method, 404 for an unknown one.
    void atende(const httplib::Request &requisicao, httplib::Response &resposta) const;

private:
    struct Rota {
        std::string metodo;
        std::string caminho;
        bool publica;
        Tratador tratador;
    };

    std::string m_nome;
    std::function<bool(const httplib::Request &)> m_autorizado;
    std::function<void(httplib::Response &)> m_recusa;
    std::vector<Rota> m_rotas;
};

// Whether a path fits a route's pattern (see Servico::rota).
bool casaCaminho(std::string_view padrao, std::string_view caminho);

// Segment `indice` of a path, counted from 0 after its leading "/" ("/ravex/api/x": 0 "ravex", 2 "x");
// empty past the last one.
std::string segmentoCaminho(std::string_view caminho, size_t indice);

// The digits of a text (a CNPJ or CPF as typed, "11.222.333/0001-81").
std::string soDigitos(const std::string &texto);

// The request's body as JSON; discarded (is_discarded()) when it is none.
Json corpoJson(const httplib::Request &requisicao);

// The value of "Authorization: Bearer <token>", empty without one.
std::string tokenBearer(const httplib::Request &requisicao);

// Whether the request carries HTTP Basic authentication with an account of the service.
bool autenticacaoBasica(const Estado &estado, const std::string &servico, const httplib::Request &requisicao);

// The generic test resource every service offers until its real resources exist: /<service>/api/teste
// and any path below it, in GET, POST and PUT, answering {"success":true,"data":{"id":n,"recebido":body}}.
void adicionaRecursoTeste(Servico &servico, Estado &estado);

// The services, each in its own file.
Servico ravex(Estado &estado);
Servico pathFind(Estado &estado, const std::string &operador);
Servico trafegus(Estado &estado);
Servico edoc(Estado &estado);
Servico cep(Estado &estado);
Servico apisul(Estado &estado);
Servico visilog(Estado &estado);
Servico mapa(Estado &estado);
