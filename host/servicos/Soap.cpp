#include "Soap.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

namespace {

constexpr char Envelope[] = "http://schemas.xmlsoap.org/soap/envelope/";

} // namespace

std::string MensagemSoap::valor(const std::string &caminho) const {
    for (const Elemento &e : elementos)
        if (e.caminho == caminho)
            return e.texto;
    return {};
}

bool MensagemSoap::tem(const std::string &caminho) const {
    for (const Elemento &e : elementos)
        if (e.caminho == caminho)
            return true;
    return false;
}

MensagemSoap leMensagemSoap(const std::string &xml) {
    MensagemSoap mensagem;
    QXmlStreamReader leitor(QByteArray::fromStdString(xml));
    // Names of the open elements below the operation; the operation itself is depth 0.
    std::vector<std::string> abertos;
    std::vector<size_t> indices; // the element each open name belongs to, to fill its text
    bool noCorpo = false, dentro = false, fim = false;
    while (!leitor.atEnd() && !fim) {
        leitor.readNext();
        if (leitor.isStartElement()) {
            const std::string nome = leitor.name().toString().toStdString();
            if (!noCorpo) {
                noCorpo = leitor.namespaceUri() == QLatin1String(Envelope) && nome == "Body";
            } else if (!dentro) {
                dentro = true;
                mensagem.operacao = nome;
                mensagem.namespaceOperacao = leitor.namespaceUri().toString().toStdString();
            } else {
                abertos.push_back(nome);
                std::string caminho;
                for (const std::string &parte : abertos)
                    caminho += (caminho.empty() ? "" : "/") + parte;
                indices.push_back(mensagem.elementos.size());
                mensagem.elementos.push_back({caminho, leitor.namespaceUri().toString().toStdString(), {}});
            }
        } else if (leitor.isCharacters() && !indices.empty()) {
            mensagem.elementos[indices.back()].texto += leitor.text().toString().toStdString();
        } else if (leitor.isEndElement() && dentro) {
            if (abertos.empty())
                fim = true;
            else {
                abertos.pop_back();
                indices.pop_back();
            }
        }
    }
    if (leitor.hasError() && !fim)
        mensagem.erro = leitor.errorString().toStdString();
    else if (mensagem.operacao.empty())
        mensagem.erro = "envelope SOAP sem corpo";
    mensagem.valida = mensagem.erro.empty();
    return mensagem;
}

std::string escapaXml(const std::string &texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (char c : texto) {
        switch (c) {
        case '&':
            saida += "&amp;";
            break;
        case '<':
            saida += "&lt;";
            break;
        case '>':
            saida += "&gt;";
            break;
        case '"':
            saida += "&quot;";
            break;
        case '\'':
            saida += "&apos;";
            break;
        default:
            saida += c;
        }
    }
    return saida;
}

void respondeSoap(httplib::Response &resposta, int status, const std::string &conteudoCorpo) {
    resposta.status = status;
    resposta.set_content("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" +
                             std::string(Envelope) +
                             "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
                             conteudoCorpo + "</soap:Body></soap:Envelope>",
                         "text/xml; charset=utf-8");
}

void respondeFalhaSoap(httplib::Response &resposta, const std::string &codigo, const std::string &texto) {
    respondeSoap(resposta, 500,
                 "<soap:Fault><faultcode>" + escapaXml(codigo) + "</faultcode><faultstring>" +
                     escapaXml(texto) + "</faultstring></soap:Fault>");
}
