/*
 * Turns the two postal-code lookups into SOAP calls and the replies into CepStruct entries. The
 * public lookups just list their parameters by name; chama writes them into an envelope, sends it
 * and raises Erro if the call did not succeed. leCepStructArray then reads the reply in one
 * forward pass, with membro mapping element names to fields.
 */
#include "registration/ProxyCep.h"

#include "common/Erros.h"
#include "integration/Soap.h"

#include <QXmlStreamReader>

namespace {

// The SOAPAction text in chama repeats this namespace as a literal, so the two must change
// together.
const QString NamespaceServico = QStringLiteral("urn:U_VRK-IVRKCep");
const QString NamespaceXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString NamespaceXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString NamespaceCodificacao = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

// Gives the field of c that an element fills, or null for an element that is not a member. Names
// are compared case-sensitively and without prefix. A field added to CepStruct must be listed here
// too: the end tag of an unlisted element that follows a member closes the entry.
QString *membro(CepStruct &c, QStringView nome) {
    if (nome == QLatin1String("cod_munic"))
        return &c.cod_munic;
    if (nome == QLatin1String("cep"))
        return &c.cep;
    if (nome == QLatin1String("endereco"))
        return &c.endereco;
    if (nome == QLatin1String("uf"))
        return &c.uf;
    if (nome == QLatin1String("nome_munic"))
        return &c.nome_munic;
    if (nome == QLatin1String("bairro"))
        return &c.bairro;
    return nullptr;
}

} // namespace

CepStructArray leCepStructArray(const QByteArray &resposta) {
    QXmlStreamReader leitor(resposta);
    CepStructArray lista;
    // Every answer of the service, "no postal code" included, is an envelope with its reply element: a
    // page or a text in its place is the service failing, never a postal code it does not know.
    if (!posicionaNoCorpoSoap(leitor))
        throw Erro(QStringLiteral("Resposta inválida do serviço de CEP: não é um envelope SOAP."));
    // Members are read whole; any other element that ends after holding members closes one entry.
    CepStruct atual;
    // True while atual holds a member not yet stored. readElementText consumes the member's own
    // end tag, so the next end tag seen belongs to the enclosing element. For
    // <item><cep>78000000</cep><uf>MT</uf></item>, </item> stores one entry and resets the flag,
    // and the outer end tags after it add nothing.
    bool temMembro = false;
    while (!leitor.atEnd()) {
        leitor.readNext();
        if (leitor.isStartElement()) {
            if (QString *destino = membro(atual, leitor.name())) {
                *destino = leitor.readElementText(QXmlStreamReader::IncludeChildElements);
                temMembro = true;
            }
        } else if (leitor.isEndElement() && temMembro) {
            lista.push_back(atual);
            atual = CepStruct();
            temMembro = false;
        }
    }
    // The loop also ends on a parse error, so the cause is checked here. Malformed XML raises,
    // while a reply that merely stops early yields the entries already closed; one cut off in the
    // middle is not in the list.
    if (leitor.hasError() && leitor.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        throw Erro(QStringLiteral("Resposta inválida do serviço de CEP: ") + leitor.errorString());
    return lista;
}

IVRKCep::IVRKCep(ClienteHttp &cliente, QString endereco)
    : m_cliente(cliente), m_endereco(std::move(endereco)) {}

CepStructArray IVRKCep::chama(const QString &operacao,
                              const std::vector<std::pair<QString, QString>> &parametros) {
    // The prefixes matter beyond the element names: "xsd:int" and "xsd:string" are written below
    // as plain attribute values, so they resolve only while "xsd" is declared under exactly this
    // name.
    EnvelopeSoap envelope({{QStringLiteral("xsi"), NamespaceXsi},
                           {QStringLiteral("xsd"), NamespaceXsd},
                           {QStringLiteral("soapenc"), NamespaceCodificacao},
                           {QStringLiteral("NS1"), NamespaceServico}});
    QXmlStreamWriter &w = envelope.escritor();
    w.writeStartElement(NamespaceServico, operacao);
    w.writeAttribute(QString::fromLatin1(NamespaceEnvelopeSoap), QStringLiteral("encodingStyle"),
                     NamespaceCodificacao);
    // Elements go out in the order of the vector. Only the name "limit" is typed as an integer; a
    // postal code travels as a string, which keeps the leading zero of one like "01001000".
    for (const auto &[nome, valor] : parametros) {
        // RPC style: the parameters are unqualified and carry their type.
        w.writeStartElement(nome);
        w.writeAttribute(NamespaceXsi, QStringLiteral("type"),
                         nome == QLatin1String("limit") ? QStringLiteral("xsd:int")
                                                        : QStringLiteral("xsd:string"));
        w.writeCharacters(valor);
        w.writeEndElement();
    }
    w.writeEndElement();
    const RespostaSoap resposta =
        chamaSoap(m_cliente, m_endereco, QStringLiteral("urn:U_VRK-IVRKCep#") + operacao, envelope.termina());
    if (!resposta.sucesso())
        throw Erro(QStringLiteral("Falha no serviço de CEP: ") + resposta.motivo());
    // An empty list means the service answered without entries, which PesquisaCep reports as not
    // found. Postal codes come back as received, and the caller formats them.
    return leCepStructArray(resposta.http.corpo);
}

CepStructArray IVRKCep::ConsultaCep(const QString &pHashAut, const QString &cep, const QString &pInfo) {
    return chama(QStringLiteral("ConsultaCep"), {{QStringLiteral("pHashAut"), pHashAut},
                                                 {QStringLiteral("cep"), cep},
                                                 {QStringLiteral("pInfo"), pInfo}});
}

CepStructArray IVRKCep::ConsultaEndereco(const QString &pHashAut, const QString &endereco,
                                         const QString &bairro, const QString &nome_munic, const QString &uf,
                                         int limit, const QString &pInfo) {
    return chama(QStringLiteral("ConsultaEndereco"), {{QStringLiteral("pHashAut"), pHashAut},
                                                      {QStringLiteral("endereco"), endereco},
                                                      {QStringLiteral("bairro"), bairro},
                                                      {QStringLiteral("nome_munic"), nome_munic},
                                                      {QStringLiteral("uf"), uf},
                                                      {QStringLiteral("limit"), QString::number(limit)},
                                                      {QStringLiteral("pInfo"), pInfo}});
}
