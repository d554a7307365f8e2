// Ravex: a login by form (multipart/form-data: username, password, grant_type "password") that issues a
// bearer token; every other resource wants that token. The invoiced trips it is given are kept, with their
// deliveries, invoices and items.

#include "Servico.h"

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
    adicionaRecursoTeste(servico, estado);
    return servico;
}
