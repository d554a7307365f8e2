#pragma once

#include "Estado.h"
#include "Servico.h"

#include <httplib.h>
#include <string>
#include <vector>

// The HTTPS server on 127.0.0.1: every request goes either to the control API (/_controle/...), which the
// tests use to script failures and read back what arrived, or, recorded first, to the service named by
// its first path segment.
class Servidor {
public:
    Servidor(const std::string &certificado, const std::string &chave, Estado &estado,
             std::vector<Servico> servicos);

    // Binds 127.0.0.1 on the port (0: any free one) and returns it; std::runtime_error when it cannot.
    int abre(int porta);
    // Serves until para(); false when the server stopped by itself.
    bool atende();
    void para();

private:
    void trata(const httplib::Request &requisicao, httplib::Response &resposta);
    void controle(const httplib::Request &requisicao, httplib::Response &resposta);
    void registraFalha(const httplib::Request &requisicao, httplib::Response &resposta);

    httplib::SSLServer m_servidor;
    Estado &m_estado;
    std::vector<Servico> m_servicos;
};
