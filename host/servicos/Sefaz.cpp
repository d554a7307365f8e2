// The fiscal-document server's registration query (the company's "Manager eDoc"): GET
// /ManagerAPIWeb/nfe/conscad with HTTP Basic authentication (accounts of "edoc"), the headers "encode",
// "cnpj" and "grupo", and the query keys grupo, cnpj, CNPJConsCad and UF. It answers the authority's
// registration-query reply, chosen by the last digit of the queried CNPJ's root (its 8th digit):
// 9 not enabled, 8 several registrations (the first not enabled, the second enabled), 7 a server-side
// exception, any other enabled. A reply seeded for the document (dados "edoc", member "respostas",
// {"<digits>": "<reply>"}) is answered as it is.

#include "Servico.h"

namespace {

std::string bloco(const std::string &cnpj, const std::string &ie, const std::string &uf,
                  const std::string &cSit) {
    return "<infCad><IE>" + ie + "</IE><CNPJ>" + cnpj + "</CNPJ><UF>" + uf + "</UF><cSit>" + cSit +
           "</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
           "<xNome>COMERCIO DE ALIMENTOS " +
           cnpj.substr(0, 8) +
           " &amp; CIA LTDA</xNome><xFant>MERCEARIA S&Atilde;O JO&Atilde;O</xFant><xRegApur>NORMAL - REGIME "
           "PERI&Oacute;DICO DE "
           "APURA&Ccedil;&Atilde;O</xRegApur><CNAE>4639701</CNAE><dIniAtiv>2009-03-02</dIniAtiv>"
           "<ender><xLgr>RUA DAS PALMEIRAS</xLgr><nro>120</nro><xCpl>LOJA 2</xCpl><xBairro>CENTRO</xBairro>"
           "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>01042001</CEP></ender></infCad>";
}

std::string resposta(const std::string &cnpj, const std::string &uf) {
    const char tipo = cnpj.size() >= 8 ? cnpj[7] : '0';
    if (tipo == '7')
        return "EspdManNFeException|Erro ao consultar a SEFAZ: servico paralisado temporariamente;";
    std::string cStat = "111", xMotivo = "Consulta cadastro com uma ocorrencia", blocos;
    if (tipo == '8') {
        cStat = "112";
        xMotivo = "Consulta cadastro com mais de uma ocorrencia";
        blocos = bloco(cnpj, "111111111111", uf, "0") + bloco(cnpj, "222222222222", uf, "1");
    } else {
        blocos = bloco(cnpj, "333333333333", uf, tipo == '9' ? "0" : "1");
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsCad versao=\"2.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infCons><verAplic>SIMULADO</verAplic><cStat>" +
           cStat + "</cStat><xMotivo>" + xMotivo + "</xMotivo><UF>" + uf + "</UF><CNPJ>" + cnpj +
           "</CNPJ><dhCons>2026-01-05T10:00:00-03:00</dhCons><cUF>35</cUF>" + blocos +
           "</infCons></retConsCad>";
}

} // namespace

Servico edoc(Estado &estado) {
    Servico servico(
        "ManagerAPIWeb",
        [&estado](const httplib::Request &requisicao) {
            return autenticacaoBasica(estado, "edoc", requisicao);
        },
        [](httplib::Response &resposta) {
            resposta.set_header("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"");
            resposta.status = 401;
            resposta.set_content("Unauthorized", "text/plain");
        });

    servico.rota("GET", "/ManagerAPIWeb/nfe/conscad",
                 [&estado](const httplib::Request &requisicao, httplib::Response &http) {
                     // The server answers only for its own company and group, named in both places.
                     const bool cabecalhos =
                         requisicao.get_header_value("encode") == "true" &&
                         !requisicao.get_header_value("cnpj").empty() &&
                         requisicao.get_header_value("cnpj") == requisicao.get_param_value("cnpj") &&
                         requisicao.get_header_value("grupo") == requisicao.get_param_value("grupo");
                     const std::string documento = soDigitos(requisicao.get_param_value("CNPJConsCad"));
                     const std::string uf = requisicao.get_param_value("UF");
                     if (!cabecalhos || documento.empty() || uf.empty()) {
                         http.status = 400;
                         http.set_content("EXCEPTION|Requisicao invalida;", "text/plain; charset=utf-8");
                         return;
                     }
                     const std::string semeada = estado.dados("edoc", [&](Json &dados) {
                         const Json &respostas = dados["respostas"];
                         return respostas.is_object() && respostas.contains(documento) &&
                                        respostas[documento].is_string()
                                    ? respostas[documento].get<std::string>()
                                    : std::string();
                     });
                     http.status = 200;
                     http.set_content(semeada.empty() ? resposta(documento, uf) : semeada,
                                      "text/xml; charset=utf-8");
                 });
    return servico;
}
