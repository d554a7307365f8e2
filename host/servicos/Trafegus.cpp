// Trafegus: no login of its own; every request carries HTTP Basic authentication.

#include "Servico.h"

#include <regex>
#include <set>

namespace {

// What Trafegus registers and finds by a document: vehicles by plate, drivers and assistants by CPF,
// carriers by CNPJ (digits compared, so a CNPJ written with its slash, which arrives as two segments, is
// found too).
struct Cadastro {
    const char *recurso;    // path segment and wrapper of the body and of the search's answer
    const char *membro;     // where the records are kept
    const char *documento;  // the member of a record that identifies it
    const char *idResposta; // the member of a creation's answer holding the new id
    bool digitos;           // documents compared by their digits
    const char *rotulo;
};

const Cadastro kCadastros[] = {
    {"veiculo", "veiculos", "placa", "codigo_veiculo", false, "Veículo"},
    {"motorista", "motoristas", "cpf_motorista", "codigo_motorista", true, "Motorista"},
    {"ajudante", "ajudantes", "cpf_ajudante", "codigo_embarcador", true, "Ajudante"},
    {"transportador", "transportadores", "documento_transportador", "codigo_transportador", true,
     "Transportador"},
};

std::string chaveDocumento(const Cadastro &c, const std::string &documento) {
    return c.digitos ? soDigitos(documento) : documento;
}

// The id of the record registered with that document; empty when none.
std::string procura(Json &dados, const Cadastro &c, const std::string &documento) {
    const std::string chave = chaveDocumento(c, documento);
    if (chave.empty())
        return {};
    for (const auto &[id, registro] : dados[c.membro].items())
        if (chaveDocumento(c, registro.value(c.documento, std::string())) == chave)
            return id;
    return {};
}

void erro(httplib::Response &resposta, const std::string &mensagem) {
    respondeJson(resposta, 400, {{"error", {mensagem}}});
}

// The one object of a body {"<wrapper>": [ {...} ]}; null when the body has another shape.
const Json *objetoEnvolvido(const Json &corpo, const char *envoltorio) {
    if (!corpo.is_object() || !corpo.contains(envoltorio) || !corpo[envoltorio].is_array() ||
        corpo[envoltorio].size() != 1 || !corpo[envoltorio][0].is_object())
        return nullptr;
    return &corpo[envoltorio][0];
}

// GET /trafegus/<resource>/<document>: {"<resource>":[{"codigo":id, ...}]}, or an empty list when the
// document is unknown. POST /trafegus/<resource> {"<resource>":[{...}]}: {"<id member>": id}; a body of
// another shape, a record without its document, one already registered or a vehicle kind Trafegus does
// not have: 400 {"error":[...]}.
void adicionaCadastros(Servico &servico, Estado &estado) {
    for (const Cadastro &c : kCadastros) {
        const std::string base = std::string("/trafegus/") + c.recurso;
        const auto busca = [&estado, &c, base](const httplib::Request &requisicao,
                                               httplib::Response &resposta) {
            const std::string documento = requisicao.path.substr(base.size() + 1);
            const Json achado = estado.dados("trafegus", [&](Json &dados) -> Json {
                const std::string id = procura(dados, c, documento);
                if (id.empty())
                    return Json::array();
                Json registro = {{"codigo", std::stoll(id)}};
                registro.update(dados[c.membro][id]);
                return Json::array({registro});
            });
            respondeJson(resposta, 200, {{c.recurso, achado}});
        };
        servico.rota("GET", base + "/*", busca);
        servico.rota("GET", base + "/*/*", busca);

        servico.rota(
            "POST", base, [&estado, &c](const httplib::Request &requisicao, httplib::Response &resposta) {
                const Json corpo = corpoJson(requisicao);
                const Json *registro = objetoEnvolvido(corpo, c.recurso);
                if (!registro)
                    return erro(resposta, std::string("Informe um ") + c.recurso);
                const Json documento = registro->value(c.documento, Json());
                if (!documento.is_string() || chaveDocumento(c, documento.get<std::string>()).empty())
                    return erro(resposta, std::string(c.rotulo) + ": " + c.documento + " não informado");
                if (std::string(c.recurso) == "veiculo") {
                    static const std::set<std::string> tipos = {"", "1", "2", "3", "5", "6", "7"};
                    const Json tipo = registro->value("tipo_veiculo", Json(""));
                    if (!tipo.is_string() || !tipos.count(tipo.get<std::string>()))
                        return erro(resposta, "Tipo de veículo inválido");
                }
                // Drawn before the data is locked; a refused record leaves its id unused.
                const long long id = estado.proximoId();
                const bool novo = estado.dados("trafegus", [&](Json &dados) {
                    if (!procura(dados, c, documento.get<std::string>()).empty())
                        return false;
                    dados[c.membro][std::to_string(id)] = *registro;
                    return true;
                });
                if (!novo)
                    return erro(resposta, std::string(c.rotulo) + " já cadastrado");
                respondeJson(resposta, 200, {{c.idResposta, id}});
            });
    }
}

bool dataComDeslocamento(const Json &valor) {
    static const std::regex formato(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    return valor.is_string() && std::regex_match(valor.get<std::string>(), formato);
}

// What is wrong with the shape of a trip; empty when nothing is.
std::string formaViagem(const Json &viagem) {
    if (!viagem.is_object())
        return "Viagem inválida";
    for (const char *membro : {"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo",
                               "documento_transportador", "viag_valor_carga", "coordenadas"})
        if (!viagem.contains(membro) || !viagem[membro].is_string())
            return std::string("Campo ") + membro + " inválido";
    for (const char *membro : {"viag_previsao_inicio", "viag_previsao_fim"})
        if (!viagem.contains(membro) || !dataComDeslocamento(viagem[membro]))
            return std::string("Data ") + membro + " inválida";
    for (const char *membro : {"veiculos", "motoristas", "locais"})
        if (!viagem.contains(membro) || !viagem[membro].is_array())
            return std::string("Campo ") + membro + " inválido";
    for (const char *membro : {"origem", "destino"})
        if (!viagem.contains(membro) || !viagem[membro].is_object())
            return std::string("Campo ") + membro + " inválido";
    return {};
}

// What Trafegus does not know among the trip's vehicles, drivers and carrier; empty when it knows all.
std::vector<std::string> desconhecidos(Json &dados, const Json &viagem) {
    std::vector<std::string> faltam;
    for (const Json &veiculo : viagem["veiculos"]) {
        const std::string placa = veiculo.value("placa", std::string());
        if (procura(dados, kCadastros[0], placa).empty())
            faltam.push_back("Veículo " + placa + " não cadastrado");
    }
    for (const Json &motorista : viagem["motoristas"]) {
        const std::string cpf = motorista.value("cpf_moto", std::string());
        if (procura(dados, kCadastros[1], cpf).empty())
            faltam.push_back("Motorista " + cpf + " não cadastrado");
    }
    const std::string documento = viagem["documento_transportador"].get<std::string>();
    if (procura(dados, kCadastros[3], documento).empty())
        faltam.push_back("Transportador " + documento + " não cadastrado");
    return faltam;
}

// POST /trafegus/viagem {"viagem":[{...}]}: the trip inserted and kept (status 0 until confirmed) →
// {"cod_viagem":id,"mensagem":[...]}. A body of another shape or a date without its offset → 400
// {"error":[...]}; a trip naming a vehicle, driver or carrier Trafegus does not know → 200
// {"mensagem":[...]} without "cod_viagem".
void adicionaInsercaoViagem(Servico &servico, Estado &estado) {
    servico.rota(
        "POST", "/trafegus/viagem",
        [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const Json corpo = corpoJson(requisicao);
            if (!corpo.is_object() || !corpo.contains("viagem") || !corpo["viagem"].is_array() ||
                corpo["viagem"].size() != 1)
                return erro(resposta, "Informe uma viagem");
            const Json &viagem = corpo["viagem"][0];
            if (const std::string forma = formaViagem(viagem); !forma.empty())
                return erro(resposta, forma);
            const long long id = estado.proximoId();
            const std::vector<std::string> faltam = estado.dados("trafegus", [&](Json &dados) {
                std::vector<std::string> f = desconhecidos(dados, viagem);
                if (f.empty())
                    dados["viagens"][std::to_string(id)] = {{"status", 0}, {"corpo", viagem}};
                return f;
            });
            if (!faltam.empty())
                return respondeJson(resposta, 200, {{"mensagem", faltam}});
            respondeJson(resposta, 200, {{"cod_viagem", id}, {"mensagem", {"Viagem inserida com sucesso"}}});
        });
}

// A trip's status change: 1 confirms it, 2 cancels it; a cancelled trip takes no other change. A trip
// not inserted here is known by its id alone.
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
                         return erro(resposta, "Status de viagem inválido");
                     const int status = novo->get<int>();
                     const bool aceita = estado.dados("trafegus", [&](Json &dados) {
                         Json &viagem = dados["viagens"][id];
                         if (!viagem.is_object())
                             viagem = Json::object();
                         if (viagem.value("status", 0) == 2)
                             return false;
                         viagem["status"] = status;
                         return true;
                     });
                     if (!aceita)
                         return erro(resposta, "Viagem cancelada");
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

    adicionaCadastros(servico, estado);
    adicionaInsercaoViagem(servico, estado);
    adicionaStatusViagem(servico, estado);
    adicionaRecursoTeste(servico, estado);
    return servico;
}
