// Visilog's route service: a SOAP 1.1 port (document/literal, namespace http://tempuri.org/) whose
// getRotasPer answers the routes of a period as JSON text. It has no HTTP authentication: every call
// carries its credentials in SeacAut, a JSON array of one object.

#include "Servico.h"
#include "Soap.h"

namespace {

const std::string kNamespace = "http://tempuri.org/";

// dd/mm/yyyy as yyyy-mm-dd, the form the seeded routes carry their day in; empty when it is not a date.
std::string diaIso(const std::string &data) {
    if (data.size() != 10 || data[2] != '/' || data[5] != '/')
        return {};
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (data[i] < '0' || data[i] > '9')
            return {};
    return data.substr(6, 4) + "-" + data.substr(3, 2) + "-" + data.substr(0, 2);
}

// The credentials as the service takes them: exactly [{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":…,
// "AUT_USUARIO":…}] with no blanks, naming an account it was given.
bool seacAutValido(const Estado &estado, const std::string &texto) {
    const Json aut = Json::parse(texto, nullptr, false);
    if (aut.is_discarded() || aut.dump() != texto || !aut.is_array() || aut.size() != 1)
        return false;
    const Json &conta = aut[0];
    if (!conta.is_object() || conta.size() != 4)
        return false;
    const auto membro = conta.begin();
    const char *const chaves[] = {"AUT_CONTA", "AUT_LOCAL", "AUT_SENHA", "AUT_USUARIO"};
    size_t i = 0;
    for (auto it = membro; it != conta.end(); ++it, ++i)
        if (it.key() != chaves[i])
            return false;
    return conta["AUT_CONTA"] == 212 && conta["AUT_LOCAL"] == "001" && conta["AUT_SENHA"].is_string() &&
           conta["AUT_USUARIO"].is_string() &&
           estado.confereCredencial("visilog", conta["AUT_USUARIO"].get<std::string>(),
                                    conta["AUT_SENHA"].get<std::string>());
}

// getRotasPer: the seeded routes ("rotas", each with its day in ROT_DATA as yyyy-mm-dd) from dateI to
// dateF, both included, as a JSON array; "prefixo", when seeded, is written before the array.
void adicionaRotasPeriodo(Servico &servico, Estado &estado) {
    servico.rotaPublica(
        "POST", "/visilog/VisiLog_Rotas_PRO_WS.asmx",
        [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            std::string acao = requisicao.get_header_value("SOAPAction");
            if (acao.size() >= 2 && acao.front() == '"' && acao.back() == '"')
                acao = acao.substr(1, acao.size() - 2);
            const MensagemSoap mensagem = leMensagemSoap(requisicao.body);
            if (!mensagem.valida)
                return respondeFalhaSoap(resposta, "soap:Client", mensagem.erro);
            if (acao != kNamespace + "getRotasPer" || mensagem.operacao != "getRotasPer" ||
                mensagem.namespaceOperacao != kNamespace)
                return respondeFalhaSoap(
                    resposta, "soap:Client",
                    "Server did not recognize the value of HTTP Header SOAPAction: " + acao + ".");
            if (!seacAutValido(estado, mensagem.valor("SeacAut")))
                return respondeFalhaSoap(resposta, "soap:Server", "Autenticação inválida.");
            const std::string de = diaIso(mensagem.valor("dateI"));
            const std::string ate = diaIso(mensagem.valor("dateF"));
            if (de.empty() || ate.empty())
                return respondeFalhaSoap(resposta, "soap:Server", "Período inválido.");
            const std::string texto = estado.dados("visilog", [&](Json &dados) {
                Json rotas = Json::array();
                if (dados.contains("rotas") && dados["rotas"].is_array())
                    for (const Json &rota : dados["rotas"]) {
                        const std::string dia =
                            rota.is_object() && rota.contains("ROT_DATA") && rota["ROT_DATA"].is_string()
                                ? rota["ROT_DATA"].get<std::string>()
                                : std::string();
                        if (dia >= de && dia <= ate)
                            rotas.push_back(rota);
                    }
                const std::string prefixo = dados.contains("prefixo") && dados["prefixo"].is_string()
                                                ? dados["prefixo"].get<std::string>()
                                                : std::string();
                return prefixo + rotas.dump();
            });
            respondeSoap(resposta, 200,
                         "<getRotasPerResponse xmlns=\"" + kNamespace + "\"><getRotasPerResult>" +
                             escapaXml(texto) + "</getRotasPerResult></getRotasPerResponse>");
        });
}

} // namespace

Servico visilog(Estado &estado) {
    Servico servico(
        "visilog", [](const httplib::Request &) { return true; }, [](httplib::Response &) {});
    adicionaRotasPeriodo(servico, estado);
    return servico;
}
