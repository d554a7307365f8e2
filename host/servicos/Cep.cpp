// The postal-code service IVRKCep (SOAP 1.1, RPC style): POST /WS/ConsultaCepWS.dll/soap/IVRKCep with the
// operations ConsultaCep and ConsultaEndereco. Every request carries pHashAut, the MD5 (upper-case hex) of
// the 2-character prefix, the client's identification followed by "4", and the 7-character suffix: a client
// is an account of "cep" whose user is its identification and whose password is the prefix and the suffix
// written together. Answers come from a small table of postal codes.

#include "Servico.h"
#include "Soap.h"

#include <QCryptographicHash>
#include <QString>

namespace {

// The fields point to string literals, so nothing needs freeing. Codes are text, which keeps the
// leading zero of "01042001".
struct EntradaCep {
    const char *cod_munic, *cep, *endereco, *uf, *nome_munic, *bairro;
};

// Answers keep the order of these rows. Two cities are called Bom Jesus, in RS and PI, so a search
// by that name needs uf to tell them apart. The two rows for Cuiabá share one cod_munic, so that
// code does not identify a row.
const EntradaCep tabela[] = {
    {"3550308", "01042001", "Rua Barão de Itapetininga", "SP", "São Paulo", "República"},
    {"5103403", "78000000", "Praça Alencastro", "MT", "Cuiabá", "Centro"},
    {"5103403", "78005000", "Avenida Getúlio Vargas", "MT", "Cuiabá", "Centro Norte"},
    {"3509502", "13082800", "Rodovia Dom Pedro I", "SP", "Campinas", "Jardim Santa Mônica"},
    {"4106902", "80230110", "Rua Marechal Floriano Peixoto", "PR", "Curitiba", "Rebouças"},
    {"3136702", "36013020", "Avenida Barão do Rio Branco", "MG", "Juiz de Fora", "Centro"},
    {"4302303", "95290000", "Avenida Frei Bernardo", "RS", "Bom Jesus", "Centro"},
    {"2201903", "64900000", "Rua Joaquim Pereira", "PI", "Bom Jesus", "Centro"},
};

// The message does not say which account it comes from, so the hash is computed for each account
// of "cep" until one matches. With no accounts the answer is false.
bool hashValido(const Estado &estado, const std::string &hash) {
    for (const auto &[identificacao, chave] : estado.credenciais("cep")) {
        // 9 is the 2-character prefix plus the 7-character suffix. Skipping other lengths also
        // keeps substr within the text.
        if (chave.size() != 9)
            continue;
        // For identification "123" and password "AB1234567" the text is "AB" + "123" + "4" +
        // "1234567", that is "AB12341234567".
        const std::string texto = chave.substr(0, 2) + identificacao + "4" + chave.substr(2);
        const QByteArray esperado =
            QCryptographicHash::hash(QByteArray::fromStdString(texto), QCryptographicHash::Md5)
                .toHex()
                .toUpper();
        // toHex yields lower-case digits, hence toUpper above; the comparison is case-sensitive,
        // so a hash sent in lower case is refused.
        if (esperado.toStdString() == hash)
            return true;
    }
    return false;
}

// An empty filter matches any row. Converting from UTF-8 lets case folding work on accented
// letters: "BARÃO" finds "Rua Barão de Itapetininga", but "barao" does not, since accents still
// count.
bool contem(const char *valor, const std::string &procurado) {
    return procurado.empty() ||
           QString::fromUtf8(valor).contains(QString::fromStdString(procurado), Qt::CaseInsensitive);
}

// The prefixes xsi and xsd are not declared in this fragment, so the surrounding envelope has to
// declare them.
std::string membro(const char *nome, const char *valor) {
    return std::string("<") + nome + " xsi:type=\"xsd:string\">" + escapaXml(valor) + "</" + nome + ">";
}

// The size in arrayType is taken from the same list as the items, so they agree: two rows give
// CepStruct[2], and an empty list gives CepStruct[0] with nothing inside return. The pointers must
// not be null.
void respondeLista(httplib::Response &resposta, const std::string &operacao,
                   const std::vector<const EntradaCep *> &lista) {
    std::string itens;
    for (const EntradaCep *e : lista)
        itens += "<item xsi:type=\"NS2:CepStruct\">" + membro("cod_munic", e->cod_munic) +
                 membro("cep", e->cep) + membro("endereco", e->endereco) + membro("uf", e->uf) +
                 membro("nome_munic", e->nome_munic) + membro("bairro", e->bairro) + "</item>";
    respondeSoap(resposta, 200,
                 "<NS1:" + operacao +
                     "Response xmlns:NS1=\"urn:U_VRK-IVRKCep\" xmlns:NS2=\"urn:ActionWebService\" "
                     "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                     "soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><return "
                     "xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"NS2:CepStruct[" +
                     std::to_string(lista.size()) + "]\">" + itens + "</return></NS1:" + operacao +
                     "Response>");
}

} // namespace

// The route holds estado by reference, so estado must live as long as the returned Servico.
Servico cep(Estado &estado) {
    // The hash travels inside the message: the HTTP layer lets every request through.
    Servico servico(
        "WS", [](const httplib::Request &) { return true; }, [](httplib::Response &) {});

    servico.rota("POST", "/WS/ConsultaCepWS.dll/soap/IVRKCep",
                 [&estado](const httplib::Request &requisicao, httplib::Response &resposta) {
                     const MensagemSoap mensagem = leMensagemSoap(requisicao.body);
                     if (!mensagem.valida)
                         return respondeFalhaSoap(resposta, "SOAP-ENV:Client", mensagem.erro);
                     // The expected header is the service's namespace, "#" and the operation, all
                     // in quotation marks. Both it and the namespace must match exactly.
                     const std::string acao = "\"urn:U_VRK-IVRKCep#" + mensagem.operacao + "\"";
                     if (mensagem.namespaceOperacao != "urn:U_VRK-IVRKCep" ||
                         requisicao.get_header_value("SOAPAction") != acao)
                         return respondeFalhaSoap(resposta, "SOAP-ENV:Client", "Operação desconhecida");
                     // Comes before the operation name is examined, so an unknown operation with a
                     // bad hash gets the access fault, and with a good one the fault at the end of
                     // the dispatch.
                     if (!hashValido(estado, mensagem.valor("pHashAut")))
                         return respondeFalhaSoap(resposta, "SOAP-ENV:Server", "Acesso não autorizado");

                     // Pointers into tabela stay valid because the table lives as long as the
                     // program.
                     std::vector<const EntradaCep *> lista;
                     // The code must match character for character: "01042-001" does not find
                     // "01042001". No match gives an empty list, not a fault.
                     if (mensagem.operacao == "ConsultaCep") {
                         for (const EntradaCep &e : tabela)
                             if (mensagem.valor("cep") == e.cep)
                                 lista.push_back(&e);
                     } else if (mensagem.operacao == "ConsultaEndereco") {
                         // atoi gives 0 for empty or non-numeric text, and a limit of 0 or less
                         // returns no rows.
                         const int limite = std::atoi(mensagem.valor("limit").c_str());
                         // All filters must hold together, and an empty one holds for each row.
                         // With nome_munic "bom jesus" and limit 1 only the RS row comes back;
                         // adding uf "PI" gives the other. uf is compared exactly, so "pi" finds
                         // nothing. The cast to int keeps a negative limit from turning into a
                         // huge unsigned number.
                         for (const EntradaCep &e : tabela)
                             if (static_cast<int>(lista.size()) < limite &&
                                 contem(e.endereco, mensagem.valor("endereco")) &&
                                 contem(e.bairro, mensagem.valor("bairro")) &&
                                 contem(e.nome_munic, mensagem.valor("nome_munic")) &&
                                 (mensagem.valor("uf").empty() || mensagem.valor("uf") == e.uf))
                                 lista.push_back(&e);
                     } else {
                         return respondeFalhaSoap(resposta, "SOAP-ENV:Client", "Operação desconhecida");
                     }
                     respondeLista(resposta, mensagem.operacao, lista);
                 });
    return servico;
}
