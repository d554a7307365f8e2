// Apisul: the SMP service (ISMP), SOAP 1.1 over HTTPS. No HTTP authentication: each operation carries the
// client's access number (`token`) in its message.

#include "Servico.h"
#include "Soap.h"

#include <string>

namespace {

// The trailing slash matters: the route builds the expected SOAPAction as this text, then "ISMP/",
// then the operation name. The same constant is the namespace the operation must have and the
// default namespace of each reply.
constexpr char Interface[] = "http://tempuri.org/";
constexpr char Modelo[] = "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo";
// Bound to prefix a in resultado, while Retorno is bound to b and Instancia to i. Modelo is bound
// to c only around the SMP that busca returns.
constexpr char RetornoIntegracao[] =
    "http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo.Retorno";
constexpr char Retorno[] = "http://schemas.datacontract.org/2004/07/ApisulLog.Modelo.Retorno";
constexpr char Instancia[] = "http://www.w3.org/2001/XMLSchema-instance";
constexpr int PrimeiroNumero = 4711;

// A list of messages, [[codigo, "texto"], ...], as a RetornoMensagem list; nil when there is none.
std::string mensagens(const std::string &nome, const Json &lista) {
    // A null Json lands here too, so callers pass Json() to get a nil element.
    if (!lista.is_array() || lista.empty())
        return "<b:" + nome + " i:nil=\"true\"/>";
    std::string xml = "<b:" + nome + ">";
    for (const Json &m : lista) {
        // dump writes a number as its digits, so [10, "x"] gives Codigo 10. An entry that is no
        // array, or an empty one, gets code 0 and empty text instead of throwing.
        const std::string codigo = m.is_array() && !m.empty() ? m[0].dump() : "0";
        const std::string texto =
            m.is_array() && m.size() > 1 && m[1].is_string() ? m[1].get<std::string>() : "";
        xml += "<b:RetornoMensagem><b:Codigo>" + codigo + "</b:Codigo><b:Mensagem>" + escapaXml(texto) +
               "</b:Mensagem></b:RetornoMensagem>";
    }
    return xml + "</b:" + nome + ">";
}

// Puts conteudo in unescaped, so callers must escape any text in it first. The prefixes a, b and i
// are declared on the Result element, which is why the output of mensagens and transacao only
// makes sense inside this wrapper.
std::string resultado(const std::string &operacao, const std::string &conteudo) {
    return "<" + operacao + "Response xmlns=\"" + Interface + "\"><" + operacao + "Result xmlns:a=\"" +
           RetornoIntegracao + "\" xmlns:b=\"" + Retorno + "\" xmlns:i=\"" + Instancia + "\">" + conteudo +
           "</" + operacao + "Result></" + operacao + "Response>";
}

std::string transacao(bool ok) {
    return std::string("<b:TransacaoOk>") + (ok ? "true" : "false") + "</b:TransacaoOk>";
}

// The SMP a message names: "numero/ano" of its argument's NumeroSMP and AnoSMP.
std::string chaveSMP(const MensagemSoap &m, const std::string &argumento) {
    // The parts are joined as text, without normalising, and must equal the key insere stored:
    // "4711/2025" is found, "04711/2025" is not.
    return m.valor(argumento + "/NumeroSMP") + "/" + m.valor(argumento + "/AnoSMP");
}

// Checks the form only: the whole text must be a number above zero. For "123abc" stol reads 123
// and sets lidos to 3, which differs from the size 6, so it is refused. lidos has to be compared
// after the call that fills it, hence the order of the conditions.
bool tokenValido(const std::string &token) {
    try {
        size_t lidos = 0;
        return !token.empty() && std::stol(token, &lidos) > 0 && lidos == token.size();
    } catch (const std::exception &) {
        // stol throws when there are no digits and when the number does not fit a long; both count
        // as an invalid token.
        return false;
    }
}

// InsereSMP: the SMP gets the next number (4711 first) and the year of its trip start. What a test seeded
// under "insere" ({"transacao_ok","sucessos","avisos","erros"}) replaces the messages of the reply.
std::string insere(Estado &estado, const MensagemSoap &m) {
    // The callback receives the service's JSON by reference, so the counter and the SMPs written
    // here are what later calls of busca and cancela read.
    return estado.dados("apisul", [&](Json &dados) {
        // value() throws on anything but an object, so other content is replaced before the first
        // use.
        if (!dados.is_object())
            dados = Json::object();
        // This is a copy, so the writes to dados below cannot disturb it. Nothing here removes the
        // seeded entry: it applies to later insertions as well.
        const Json roteiro = dados.contains("insere") ? dados["insere"] : Json::object();
        Json erros = roteiro.value("erros", Json::array());
        // Seeding "erros" switches this check off, even with an empty list. Because 10 is not a
        // string, the braces become the array [10, "..."] that mensagens expects.
        if (!roteiro.contains("erros") && m.valor("smp/CNPJEmbarcador").empty())
            erros.push_back({10, "CNPJ do embarcador não informado"});
        // Without a seeded "transacao_ok", success means no errors. Seeding it true along with
        // "erros" still inserts the SMP and reports those errors in a successful reply.
        const bool ok = roteiro.value("transacao_ok", erros.empty());
        // Leaves before the counter is touched, so a failed insertion uses up no number and stores
        // nothing.
        if (!ok)
            return resultado("InsereSMP", mensagens("MensagensErro", erros) + transacao(false) +
                                              mensagens("MensagensAviso", Json()) +
                                              mensagens("MensagensSucesso", Json()));
        // The default counts only until "proximo" exists: the first insertion takes 4711 and
        // stores 4712 for the next. A seeded "proximo" starts the sequence elsewhere.
        const long long numero = dados.value("proximo", PrimeiroNumero);
        dados["proximo"] = numero + 1;
        const std::string inicio = m.valor("smp/DataInicioViagem");
        // A start of "2025-03-10T08:00:00" gives "2025"; text shorter than four characters falls
        // back to "2024".
        const std::string ano = inicio.size() >= 4 ? inicio.substr(0, 4) : "2024";
        // The key has the same "numero/ano" form as chaveSMP, and both must change together or the
        // lookups fail.
        dados["smps"][std::to_string(numero) + "/" + ano] = {
            {"status", "Aguardando início"},
            {"cancelada", false},
            {"placa", m.valor("smp/Veiculos/VeiculoModeloIntegracao/Placa")},
            {"pontos",
             std::count_if(m.elementos.begin(), m.elementos.end(), [](const MensagemSoap::Elemento &e) {
                 // Repeated elements share one path, so counting the exact path gives the number
                 // of points; their children have longer paths and are not counted.
                 return e.caminho == "smp/Pontos/SMPPontoModeloIntegracao";
             })}};
        const Json sucessos =
            roteiro.value("sucessos", Json::array({Json::array({1, "SMP inserida com sucesso"})}));
        // IdSMP is derived from the number, so 4711 gives 904711. Warnings are nil unless "avisos"
        // was seeded.
        return resultado("InsereSMP", mensagens("MensagensErro", erros) + transacao(true) +
                                          mensagens("MensagensAviso", roteiro.value("avisos", Json())) +
                                          mensagens("MensagensSucesso", sucessos) + "<a:AnoSMP>" + ano +
                                          "</a:AnoSMP><a:IdSMP>" + std::to_string(900000 + numero) +
                                          "</a:IdSMP><a:NumeroSMP>" + std::to_string(numero) +
                                          "</a:NumeroSMP>");
    });
}

// extra is ready-made XML for the field that belongs to the operation: a nil SMP for busca, a
// false SMPCancelada for cancela. The caller still sends it with HTTP 200.
std::string naoEncontrada(const std::string &operacao, const std::string &extra) {
    return resultado(operacao,
                     mensagens("MensagensErro", Json::array({Json::array({2, "SMP não encontrada"})})) +
                         transacao(false) + extra);
}

// BuscaSMP: the SMP inserted (or seeded under "smps") with that number and year, with its status.
std::string busca(Estado &estado, const MensagemSoap &m) {
    const std::string chave = chaveSMP(m, "buscaSMPModeloIntegracao");
    return estado.dados("apisul", [&](Json &dados) {
        // The index operator adds a null "smps" when there is none, and contains is false on null,
        // so a search before any insertion ends as not found.
        if (!dados["smps"].contains(chave))
            return naoEncontrada("BuscaSMP", "<a:SMP i:nil=\"true\"/>");
        const Json &smp = dados["smps"][chave];
        // The cancelled flag wins over the stored status, which cancela leaves as it was. A seeded
        // SMP without a status yields empty text.
        const std::string status = smp.value("cancelada", false) ? "Cancelada" : smp.value("status", "");
        // chaveSMP puts in a slash, so find succeeds. In "4711/2025" it is at 4, giving "4711"
        // before it and "2025" after.
        const auto barra = chave.find('/');
        return resultado("BuscaSMP", mensagens("MensagensErro", Json()) + transacao(true) +
                                         "<a:SMP xmlns:c=\"" + Modelo + "\"><c:AnoSMP>" +
                                         chave.substr(barra + 1) + "</c:AnoSMP><c:NumeroSMP>" +
                                         chave.substr(0, barra) + "</c:NumeroSMP><c:Status>" +
                                         escapaXml(status) + "</c:Status></a:SMP>");
    });
}

// CancelaSMP: cancels the SMP; what a test seeded under "cancela" ({"cancelada": false}) answers instead.
std::string cancela(Estado &estado, const MensagemSoap &m) {
    const std::string chave = chaveSMP(m, "cancelaSMPModeloIntegracao");
    return estado.dados("apisul", [&](Json &dados) {
        if (!dados["smps"].contains(chave))
            return naoEncontrada("CancelaSMP", "<a:SMPCancelada>false</a:SMPCancelada>");
        // A seeded refusal leaves the SMP unchanged and still reports TransacaoOk true; only
        // SMPCancelada says false. Cancelling an SMP twice answers true both times.
        const bool cancelada = dados.contains("cancela") ? dados["cancela"].value("cancelada", true) : true;
        if (cancelada)
            dados["smps"][chave]["cancelada"] = true;
        return resultado("CancelaSMP", mensagens("MensagensErro", Json()) + transacao(true) +
                                           "<a:SMPCancelada>" + (cancelada ? "true" : "false") +
                                           "</a:SMPCancelada>");
    });
}

} // namespace

// The route keeps a reference to estado, which must therefore outlive the returned Servico.
Servico apisul(Estado &estado) {
    Servico servico(
        "apisul", [](const httplib::Request &) { return true; }, [](httplib::Response &) {});
    servico.rota(
        "POST", "/apisul/*", [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
            const MensagemSoap m = leMensagemSoap(requisicao.body);
            if (!m.valida)
                return respondeFalhaSoap(resposta, "s:Client", "Mensagem SOAP inválida: " + m.erro);
            const std::string acao = "\"" + std::string(Interface) + "ISMP/" + m.operacao + "\"";
            // The comparison is exact and includes the quotation marks, so a SOAPAction sent
            // without them gets the fault.
            if (m.namespaceOperacao != Interface || requisicao.get_header_value("SOAPAction") != acao)
                return respondeFalhaSoap(resposta, "a:ActionNotSupported",
                                         "A ação " + requisicao.get_header_value("SOAPAction") +
                                             " não é suportada");
            // A bad token is answered as a normal result with error 401 and HTTP 200, not as a
            // SOAP fault. The check precedes the dispatch, so no operation touches estado without
            // passing it.
            if (!tokenValido(m.valor("token")))
                return respondeSoap(
                    resposta, 200,
                    resultado(m.operacao, mensagens("MensagensErro",
                                                    Json::array({Json::array({401, "Token inválido"})})) +
                                              transacao(false)));
            if (m.operacao == "InsereSMP")
                return respondeSoap(resposta, 200, insere(estado, m));
            if (m.operacao == "BuscaSMP")
                return respondeSoap(resposta, 200, busca(estado, m));
            if (m.operacao == "CancelaSMP")
                return respondeSoap(resposta, 200, cancela(estado, m));
            // Reached when namespace, SOAPAction and token are all accepted but the operation is
            // none of the three above.
            respondeFalhaSoap(resposta, "a:ActionNotSupported", "Operação " + m.operacao + " não suportada");
        });
    return servico;
}
