#pragma once

#include <httplib.h>
#include <string>
#include <utility>
#include <vector>

// A SOAP 1.1 request as the simulated services read it: the operation (the first element of the Body,
// with its namespace) and every element below it, in document order, named by its path of local names
// from the operation ("Viagem/Placa"), with the text it holds (empty for an element with children).
struct MensagemSoap {
    bool valida = false;
    std::string erro; // why the text is not a SOAP envelope with a body
    std::string operacao;
    std::string namespaceOperacao;
    struct Elemento {
        std::string caminho;
        std::string ns;
        std::string texto;
    };
    std::vector<Elemento> elementos;

    // The text of the first element at the path; empty when there is none.
    std::string valor(const std::string &caminho) const;
    bool tem(const std::string &caminho) const;
};

MensagemSoap leMensagemSoap(const std::string &xml);

// Escapes a text for an XML element or attribute.
std::string escapaXml(const std::string &texto);

// Answers with an envelope around the given body content (already XML).
void respondeSoap(httplib::Response &resposta, int status, const std::string &conteudoCorpo);
// Answers a SOAP 1.1 fault (HTTP 500) with its code and text.
void respondeFalhaSoap(httplib::Response &resposta, const std::string &codigo, const std::string &texto);
