// Ravex: a login by form (multipart/form-data: username, password, grant_type "password") that issues a
// bearer token; every other resource wants that token. The invoiced trips it is given are kept, with their
// deliveries, invoices and items; the routes it planned are listed by window, with their orders.

#include "Servico.h"

#include <algorithm>
#include <map>

namespace {

std::string campo(const httplib::Request &requisicao, const std::string &nome) {
    return requisicao.has_file(nome) ? requisicao.get_file_value(nome).content : std::string();
}

// Business answers of Ravex come with status 200: {"success":true,"data":<id>} or {"success":false,...}.
void sucesso(httplib::Response &resposta, const Json &dados) {
    respondeJson(resposta, 200, {{"success", true}, {"data", dados}});
}
void recusa(httplib::Response &resposta, const std::string &mensagem) {
    respondeJson(resposta, 200, {{"success", false}, {"message", mensagem}});
}

// The trip of the path's segment 3 (/ravex/api/viagem-faturada/<id>/...), when it was given and is not
// cancelled.
Json *viagemDe(Json &dados, const std::string &id) {
    Json &viagens = dados["viagens"];
    if (!viagens.is_object() || !viagens.contains(id) || viagens[id]["cancelada"].get<bool>())
        return nullptr;
    return &viagens[id];
}

// A body must be a JSON object holding the members a record needs; a refused one gets 400, as Ravex's
// model validation answers.
bool corpoValido(httplib::Response &resposta, const Json &corpo,
                 const std::vector<const char *> &obrigatorios) {
    std::string falta;
    if (!corpo.is_object())
        falta = "o corpo deve ser um objeto JSON";
    else
        for (const char *membro : obrigatorios)
            if (!corpo.contains(membro))
                falta = std::string("falta o membro ") + membro;
    if (falta.empty())
        return true;
    respondeJson(resposta, 400, {{"success", false}, {"message", falta}});
    return false;
}

// The invoiced trip: the trip, its deliveries, their invoices and the invoices' items, each given an id
// and kept; the trip found by its identifier and a delivery by its reference point; the cancellation.
void adicionaViagemFaturada(Servico &servico, Estado &estado) {
    const std::string base = "/ravex/api/viagem-faturada";

    servico.rota("GET", base + "/identificador/*",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string identificador = segmentoCaminho(requisicao.path, 4);
                     const Json achada = estado.dados("ravex", [&](Json &dados) -> Json {
                         for (const auto &[id, viagem] : dados["viagens"].items())
                             if (!viagem["cancelada"].get<bool>() &&
                                 viagem["corpo"].value("identificador", std::string()) == identificador)
                                 return {{"id", std::stoll(id)}, {"identificador", identificador}};
                         return nullptr;
                     });
                     if (achada.is_null())
                         return recusa(resposta, "Viagem faturada não encontrada.");
                     sucesso(resposta, achada);
                 });

    servico.rota("POST", base, [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
        const Json corpo = corpoJson(requisicao);
        if (!corpoValido(resposta, corpo, {"identificador", "estimativaInicio", "unidadeId"}))
            return;
        const long long id = estado.proximoId();
        estado.dados("ravex", [&](Json &dados) {
            dados["viagens"][std::to_string(id)] = {
                {"corpo", corpo}, {"cancelada", false}, {"entregas", Json::object()}};
            return 0;
        });
        sucesso(resposta, id);
    });

    servico.rota("GET", base + "/*/entrega/ponto-referencia/*",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string viagem = segmentoCaminho(requisicao.path, 3);
                     const std::string ponto = segmentoCaminho(requisicao.path, 6);
                     const Json achada = estado.dados("ravex", [&](Json &dados) -> Json {
                         Json *v = viagemDe(dados, viagem);
                         if (!v)
                             return nullptr;
                         for (const auto &[id, entrega] : (*v)["entregas"].items())
                             if (entrega["corpo"].value("pontoReferenciaId", std::string()) == ponto)
                                 return {{"id", std::stoll(id)}};
                         return nullptr;
                     });
                     if (achada.is_null())
                         return recusa(resposta, "Entrega não encontrada.");
                     sucesso(resposta, achada);
                 });

    servico.rota(
        "POST", base + "/*/entrega",
        [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const Json corpo = corpoJson(requisicao);
            if (!corpoValido(resposta, corpo, {"sequencia", "pontoReferenciaId"}))
                return;
            const std::string viagem = segmentoCaminho(requisicao.path, 3);
            const long long id = estado.proximoId();
            const bool guardada = estado.dados("ravex", [&](Json &dados) {
                Json *v = viagemDe(dados, viagem);
                if (v)
                    (*v)["entregas"][std::to_string(id)] = {{"corpo", corpo}, {"notas", Json::object()}};
                return v != nullptr;
            });
            if (!guardada)
                return recusa(resposta, "Viagem não encontrada.");
            sucesso(resposta, id);
        });

    servico.rota("POST", base + "/*/entrega/*/nota-fiscal",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, {"numero", "serie", "numeroPedido"}))
                         return;
                     const std::string viagem = segmentoCaminho(requisicao.path, 3);
                     const std::string entrega = segmentoCaminho(requisicao.path, 5);
                     const long long id = estado.proximoId();
                     const bool guardada = estado.dados("ravex", [&](Json &dados) {
                         Json *v = viagemDe(dados, viagem);
                         if (!v || !(*v)["entregas"].contains(entrega))
                             return false;
                         (*v)["entregas"][entrega]["notas"][std::to_string(id)] = {{"corpo", corpo},
                                                                                   {"itens", Json::object()}};
                         return true;
                     });
                     if (!guardada)
                         return recusa(resposta, "Entrega não encontrada.");
                     sucesso(resposta, id);
                 });

    servico.rota("POST", base + "/*/entrega/*/nota-fiscal/*/item",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, {"sequencia", "referenciaItem"}))
                         return;
                     const std::string viagem = segmentoCaminho(requisicao.path, 3);
                     const std::string entrega = segmentoCaminho(requisicao.path, 5);
                     const std::string nota = segmentoCaminho(requisicao.path, 7);
                     const long long id = estado.proximoId();
                     const bool guardado = estado.dados("ravex", [&](Json &dados) {
                         Json *v = viagemDe(dados, viagem);
                         if (!v || !(*v)["entregas"].contains(entrega) ||
                             !(*v)["entregas"][entrega]["notas"].contains(nota))
                             return false;
                         (*v)["entregas"][entrega]["notas"][nota]["itens"][std::to_string(id)] = corpo;
                         return true;
                     });
                     if (!guardado)
                         return recusa(resposta, "Nota fiscal não encontrada.");
                     sucesso(resposta, id);
                 });

    servico.rota("PUT", base + "/*/cancelar",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, {"motivoId"}))
                         return;
                     const std::string viagem = segmentoCaminho(requisicao.path, 3);
                     const bool cancelada = estado.dados("ravex", [&](Json &dados) {
                         Json *v = viagemDe(dados, viagem);
                         if (v) {
                             (*v)["cancelada"] = true;
                             (*v)["motivoId"] = corpo["motivoId"];
                         }
                         return v != nullptr;
                     });
                     if (!cancelada)
                         return recusa(resposta, "Viagem não encontrada.");
                     sucesso(resposta, std::stoll(viagem));
                 });
}

// A registration kept under `membro` with a new id, when the body holds what the record needs.
void adicionaCadastro(Servico &servico, Estado &estado, const std::string &caminho, const std::string &membro,
                      std::initializer_list<const char *> obrigatorios) {
    servico.rota("POST", caminho,
                 [&estado, membro, obrigatorios = std::vector<const char *>(obrigatorios)](
                     const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, obrigatorios))
                         return;
                     const long long id = estado.proximoId();
                     estado.dados("ravex", [&](Json &dados) {
                         dados[membro][std::to_string(id)] = corpo;
                         return 0;
                     });
                     sucesso(resposta, id);
                 });
}

// The fleet: vehicle types and vehicles registered, carriers looked up by CNPJ/CPF (digits compared)
// among those a test or the demo seeded under "transportadoras" ({"<id>": {"cnpjCpf": ...}}).
void adicionaFrota(Servico &servico, Estado &estado) {
    adicionaCadastro(servico, estado, "/ravex/api/tipo-veiculo", "tiposVeiculo", {"nome", "peso", "cubagem"});
    adicionaCadastro(servico, estado, "/ravex/api/veiculo", "veiculos",
                     {"transportadoraId", "tipoVeiculoId", "placa"});
    const std::string base = "/ravex/api/transportadora/";
    const auto localiza = [&estado, base](const httplib::Request &requisicao, httplib::Response &resposta) {
        const std::string procurado = soDigitos(requisicao.path.substr(base.size()));
        const Json achada = estado.dados("ravex", [&](Json &dados) -> Json {
            for (const auto &[id, transportadora] : dados["transportadoras"].items())
                if (!procurado.empty() &&
                    soDigitos(transportadora.value("cnpjCpf", std::string())) == procurado)
                    return {{"id", std::stoll(id)}, {"cnpjCpf", transportadora["cnpjCpf"]}};
            return nullptr;
        });
        if (achada.is_null())
            return recusa(resposta, "Transportadora não encontrada.");
        sucesso(resposta, achada);
    };
    // A CNPJ written with its slash arrives as two segments.
    servico.rota("GET", base + "*", localiza);
    servico.rota("GET", base + "*/*", localiza);
}

// An id as the path carries it.
std::string textoId(const Json &id) {
    return id.is_string() ? id.get<std::string>() : id.dump();
}

// The plates the demo's routes go on: the vehicles registered with Ravex, else the demo fleet's.
std::vector<std::string> placasPlanejamento(Json &dados) {
    std::vector<std::string> placas;
    if (dados["veiculos"].is_object())
        for (const auto &[id, veiculo] : dados["veiculos"].items())
            if (veiculo.contains("placa") && veiculo["placa"].is_string())
                placas.push_back(veiculo["placa"].get<std::string>());
    if (placas.empty())
        placas = {"FRX2B41", "GHT5C12", "ABC1D23", "DKE-4521", "QPW7H90", "EUV3F08", "BRA2E19"};
    return placas;
}

bool pendente(const Json &pedido) {
    return !pedido.contains("rotaId");
}

// The registered orders no route holds yet, planned into routes of at most eight stops: one group per
// delivery unit and delivery day, the stops in order number within it. `ids` holds an id for every route
// it may make (one per pending order at most), drawn beforehand: the counter has its lock, held here.
void planejaPedidos(const std::vector<long long> &ids, Json &dados, const std::string &data) {
    if (!dados["pedidos"].is_object())
        return;
    size_t proximoId = 0;
    std::map<std::string, std::vector<std::pair<long long, std::string>>> grupos;
    for (const auto &[id, pedido] : dados["pedidos"].items()) {
        if (!pendente(pedido))
            continue;
        const Json corpo = pedido.value("corpo", Json::object());
        const Json unidade = corpo.value("unidadeId", Json());
        const std::string dia = corpo.value("estimativaEntrega", std::string()).substr(0, 10);
        const std::string numero = corpo.contains("numero") ? textoId(corpo["numero"]) : std::string();
        grupos[textoId(unidade) + "|" + dia].push_back({std::atoll(numero.c_str()), id});
    }
    if (grupos.empty())
        return;
    if (!dados["rotas"].is_array())
        dados["rotas"] = Json::array();
    const std::vector<std::string> placas = placasPlanejamento(dados);
    size_t proximaPlaca = dados.value("planejadas", 0);
    for (auto &[chave, pedidos] : grupos) {
        std::sort(pedidos.begin(), pedidos.end());
        for (size_t inicio = 0; inicio < pedidos.size(); inicio += 8) {
            // Orders registered since the ids were drawn wait for the next request.
            if (proximoId == ids.size())
                break;
            const long long idRota = ids[proximoId++];
            Json itens = Json::array();
            const size_t fim = std::min(pedidos.size(), inicio + 8);
            for (size_t i = inicio; i < fim; ++i) {
                itens.push_back({{"pedido",
                                  {{"numero", pedidos[i].first},
                                   {"ordemCarregamento", static_cast<int>(i - inicio + 1)}}}});
                dados["pedidos"][pedidos[i].second]["rotaId"] = idRota;
            }
            dados["rotas"].push_back({{"id", idRota},
                                      {"data", data},
                                      {"veiculo", {{"Placa", placas[proximaPlaca++ % placas.size()]}}},
                                      {"distanciaAjustadaemMetros", 4500.0 + 3250.5 * (fim - inicio)},
                                      {"itens", itens}});
        }
    }
    dados["planejadas"] = proximaPlaca;
}

// Ravex's planning: the routes it planned for a window of dates and the orders of each. A test seeds them
// under "rotas" ([{"id","data","veiculo":{"Placa"},"distanciaAjustadaemMetros","itens":[{"pedido":{...}}]}],
// "data" an ISO date-time); a route is listed when its "data" falls in the window asked (both ends
// included). For the demo it plans by itself: the orders registered with it ("pedidos", kept by the order
// registration as {"<id>": {"corpo": <order body>, "itens": {...}}}) that no route holds yet go into new
// routes, one per delivery unit and day, dated at the window's start so that the retrieval asking finds
// them.
void adicionaPlanejamento(Servico &servico, Estado &estado) {
    const std::string base = "/ravex/api/roteirizacao/rotas";

    servico.rota("GET", base, [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
        const std::string inicio = requisicao.get_param_value("pDataInicial");
        const std::string fim = requisicao.get_param_value("pDataFinal");
        const size_t pendentes = estado.dados("ravex", [](Json &dados) {
            size_t n = 0;
            if (dados["pedidos"].is_object())
                for (const auto &[id, pedido] : dados["pedidos"].items())
                    n += pendente(pedido) ? 1 : 0;
            return n;
        });
        std::vector<long long> ids;
        for (size_t i = 0; i < pendentes; ++i)
            ids.push_back(estado.proximoId());
        const Json rotas = estado.dados("ravex", [&](Json &dados) {
            planejaPedidos(ids, dados, inicio);
            Json lista = Json::array();
            if (!dados["rotas"].is_array())
                return lista;
            for (const Json &rota : dados["rotas"]) {
                const std::string data = rota.value("data", std::string());
                if (data < inicio || data > fim)
                    continue;
                Json listada = rota;
                listada.erase("itens");
                lista.push_back(listada);
            }
            return lista;
        });
        sucesso(resposta, rotas);
    });

    servico.rota("GET", base + "/*/itens",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string id = segmentoCaminho(requisicao.path, 4);
                     const Json itens = estado.dados("ravex", [&](Json &dados) -> Json {
                         if (!dados["rotas"].is_array())
                             return nullptr;
                         for (const Json &rota : dados["rotas"])
                             if (rota.contains("id") && textoId(rota["id"]) == id)
                                 return rota.value("itens", Json::array());
                         return nullptr;
                     });
                     if (itens.is_null())
                         return recusa(resposta, "Rota não encontrada.");
                     sucesso(resposta, itens);
                 });
}

// Comparison of names as Ravex makes it: without regard to case (ASCII letters).
std::string minusculas(std::string texto) {
    for (char &c : texto)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texto;
}

// The text of a JSON member, a number written as its digits.
std::string textoMembro(const Json &objeto, const char *membro) {
    if (!objeto.is_object() || !objeto.contains(membro))
        return std::string();
    const Json &valor = objeto[membro];
    return valor.is_string() ? valor.get<std::string>() : valor.dump();
}

// What Ravex knows before anyone registers anything: the states of Brazil (by their IBGE codes) and, until a
// test says otherwise ("cidadesSobDemanda" false, then only the "cidades" seeded), every city of them: a
// city asked for the first time is given an id and kept.
void semeiaLocais(Estado &estado) {
    static const std::pair<const char *, int> ufs[] = {
        {"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
        {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
        {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
        {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    estado.dados("ravex", [](Json &dados) {
        for (const auto &[sigla, id] : ufs)
            dados["estados"][std::to_string(id)] = {{"sigla", sigla}, {"pais", "Brasil"}};
        dados["cidades"] = Json::object();
        dados["cidadesSobDemanda"] = true;
        return 0;
    });
}

// What an order refers to and the order with its items: reference groups, reference points and products
// registered (each kept under its member by id), states and cities looked up among those a test or the
// demo seeded under "estados" ({"<id>": {"sigla": "SP", "pais": "Brasil"}}) and "cidades"
// ({"<id>": {"estadoId": "<id>", "nome": "São Paulo"}}), and the orders kept under "pedidos" as
// {"<id>": {"corpo": <order>, "itens": {"<id>": <item>}}}, which the route planning reads.
void adicionaPedidos(Servico &servico, Estado &estado) {
    adicionaCadastro(servico, estado, "/ravex/api/grupo-referencia", "gruposReferencia", {"nome"});
    adicionaCadastro(servico, estado, "/ravex/api/ponto-referencia", "pontosReferencia",
                     {"codigo", "nome", "cidadeId", "grupoReferenciaId"});
    adicionaCadastro(servico, estado, "/ravex/api/produto", "produtos", {"codigo", "descricao"});

    servico.rota("GET", "/ravex/api/estado/*/*",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string pais = minusculas(segmentoCaminho(requisicao.path, 3));
                     const std::string sigla = minusculas(segmentoCaminho(requisicao.path, 4));
                     const Json achado = estado.dados("ravex", [&](Json &dados) -> Json {
                         for (const auto &[id, uf] : dados["estados"].items())
                             if (minusculas(textoMembro(uf, "sigla")) == sigla &&
                                 minusculas(textoMembro(uf, "pais")) == pais)
                                 return {{"id", std::stoll(id)}, {"sigla", uf["sigla"]}};
                         return nullptr;
                     });
                     if (achado.is_null())
                         return recusa(resposta, "Estado não encontrado.");
                     sucesso(resposta, achado);
                 });

    servico.rota("GET", "/ravex/api/estado/*/cidade/*",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const std::string uf = segmentoCaminho(requisicao.path, 3);
                     const std::string nome = minusculas(segmentoCaminho(requisicao.path, 5));
                     const std::string nomeDado = segmentoCaminho(requisicao.path, 5);
                     // drawn beforehand: the counter shares the data's lock
                     const long long novo = estado.proximoId();
                     const Json achada = estado.dados("ravex", [&](Json &dados) -> Json {
                         for (const auto &[id, cidade] : dados["cidades"].items())
                             if (!uf.empty() && textoMembro(cidade, "estadoId") == uf &&
                                 minusculas(textoMembro(cidade, "nome")) == nome)
                                 return {{"id", std::stoll(id)}, {"nome", cidade["nome"]}};
                         if (uf.empty() || nome.empty() || !dados.value("cidadesSobDemanda", false) ||
                             !dados["estados"].contains(uf))
                             return nullptr;
                         dados["cidades"][std::to_string(novo)] = {{"estadoId", uf}, {"nome", nomeDado}};
                         return {{"id", novo}, {"nome", nomeDado}};
                     });
                     if (achada.is_null())
                         return recusa(resposta, "Cidade não encontrada.");
                     sucesso(resposta, achada);
                 });

    servico.rota("POST", "/ravex/api/pedido",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, {"numero", "unidadeId", "pontoReferenciaId"}))
                         return;
                     const long long id = estado.proximoId();
                     estado.dados("ravex", [&](Json &dados) {
                         dados["pedidos"][std::to_string(id)] = {{"corpo", corpo}, {"itens", Json::object()}};
                         return 0;
                     });
                     sucesso(resposta, id);
                 });

    servico.rota("POST", "/ravex/api/pedido/*/item",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const Json corpo = corpoJson(requisicao);
                     if (!corpoValido(resposta, corpo, {"quantidade", "produtoId"}))
                         return;
                     const std::string pedido = segmentoCaminho(requisicao.path, 3);
                     const long long id = estado.proximoId();
                     const bool guardado = estado.dados("ravex", [&](Json &dados) {
                         Json &pedidos = dados["pedidos"];
                         if (!pedidos.is_object() || !pedidos.contains(pedido))
                             return false;
                         pedidos[pedido]["itens"][std::to_string(id)] = corpo;
                         return true;
                     });
                     if (!guardado)
                         return recusa(resposta, "Pedido não encontrado.");
                     sucesso(resposta, id);
                 });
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

    adicionaViagemFaturada(servico, estado);
    adicionaFrota(servico, estado);
    adicionaPlanejamento(servico, estado);
    adicionaPedidos(servico, estado);
    semeiaLocais(estado);
    adicionaRecursoTeste(servico, estado);
    return servico;
}
