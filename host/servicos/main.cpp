// servicos_simulados: the trip-monitoring web services (Ravex, PathFind, Trafegus, Apisul, Visilog's routes),
// the fiscal-document server's registration query and the postal-code service, played on one HTTPS port of
// 127.0.0.1, for the tests and the demo. It accepts the accounts it is given on the command line, issues and
// checks tokens as the real services do, records every request and answers the control API the tests use to
// script failures and slow replies. It shares no code with the plug-in: the plug-in's HTTP client must stand
// on the protocol alone.
//
//   servicos_simulados --porta N --certificado servidor.pem --chave servidor.key
//                      [--credencial SERVICO:USUARIO:SENHA]... [--operador CODIGO_OPERACAO_PATHFIND]
//
// Once listening it writes "PORTA <n>" on stdout; it runs until SIGTERM or SIGINT.

#include "Estado.h"
#include "Servico.h"
#include "Servidor.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Opcoes {
    int porta = -1;
    std::string certificado;
    std::string chave;
    std::string operador;
    std::vector<std::string> credenciais;
};

[[noreturn]] void uso(const std::string &erro) {
    std::fprintf(
        stderr,
        "servicos_simulados: %s\n"
        "uso: servicos_simulados --porta N --certificado ARQUIVO.pem --chave ARQUIVO.key\n"
        "                        [--credencial SERVICO:USUARIO:SENHA]... [--operador CODIGO]\n"
        "     SERVICO: ravex, pathfind, trafegus, edoc, cep ou visilog; --porta 0 escolhe uma porta livre\n",
        erro.c_str());
    std::exit(2);
}

Opcoes leOpcoes(int argc, char **argv) {
    Opcoes o;
    for (int i = 1; i < argc; ++i) {
        const std::string nome = argv[i];
        if (i + 1 >= argc)
            uso("falta o valor de " + nome);
        const std::string valor = argv[++i];
        if (nome == "--porta") {
            try {
                size_t lidos = 0;
                o.porta = std::stoi(valor, &lidos);
                if (lidos != valor.size())
                    throw std::invalid_argument(valor);
            } catch (const std::exception &) {
                uso("porta inválida: " + valor);
            }
            if (o.porta < 0 || o.porta > 65535)
                uso("porta inválida: " + valor);
        } else if (nome == "--certificado") {
            o.certificado = valor;
        } else if (nome == "--chave") {
            o.chave = valor;
        } else if (nome == "--credencial") {
            o.credenciais.push_back(valor);
        } else if (nome == "--operador") {
            o.operador = valor;
        } else {
            uso("opção desconhecida: " + nome);
        }
    }
    if (o.porta < 0 || o.certificado.empty() || o.chave.empty())
        uso("--porta, --certificado e --chave são obrigatórios");
    return o;
}

// SERVICO:USUARIO:SENHA; the password is everything after the second ":", so it may hold one.
void adicionaCredencial(Estado &estado, const std::string &texto) {
    const auto a = texto.find(':');
    const auto b = a == std::string::npos ? std::string::npos : texto.find(':', a + 1);
    if (b == std::string::npos)
        uso("credencial fora do formato SERVICO:USUARIO:SENHA");
    const std::string servico = texto.substr(0, a);
    if (servico != "ravex" && servico != "pathfind" && servico != "trafegus" && servico != "edoc" &&
        servico != "cep" && servico != "visilog")
        uso("serviço desconhecido na credencial: " + servico);
    estado.adicionaCredencial(servico, texto.substr(a + 1, b - a - 1), texto.substr(b + 1));
}

} // namespace

int main(int argc, char **argv) {
    const Opcoes opcoes = leOpcoes(argc, argv);

    // A client that gives up on a slow reply closes its end: writing to it must be an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT are taken by one thread of their own, which stops the server; blocked before any
    // other thread exists, so that none of the server's threads receives them.
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

    Estado estado;
    for (const std::string &c : opcoes.credenciais)
        adicionaCredencial(estado, c);

    try {
        std::vector<Servico> servicos;
        servicos.push_back(ravex(estado));
        servicos.push_back(pathFind(estado, opcoes.operador));
        servicos.push_back(trafegus(estado));
        servicos.push_back(edoc(estado));
        servicos.push_back(cep(estado));
        servicos.push_back(apisul(estado));
        servicos.push_back(visilog(estado));
        servicos.push_back(mapa(estado));
        Servidor servidor(opcoes.certificado, opcoes.chave, estado, std::move(servicos));
        const int porta = servidor.abre(opcoes.porta);

        // Stopping ends the idle wait of a kept connection only at its keep-alive timeout: a client still
        // holding one (a test's client outliving the server) would hold the exit that long. The requests in
        // progress get a moment to finish; past it the program ends without waiting for the idle ones.
        std::promise<void> parou;
        std::thread vigia([&servidor, &sinais, terminou = parou.get_future()] {
            int sinal = 0;
            sigwait(&sinais, &sinal);
            servidor.para();
            if (terminou.wait_for(std::chrono::seconds(2)) == std::future_status::timeout) {
                std::fflush(stderr);
                std::_Exit(0);
            }
        });

        std::printf("PORTA %d\n", porta);
        std::fflush(stdout);
        const bool atendeu = servidor.atende();
        parou.set_value();
        // The server stopped by itself: wake the thread waiting for a signal.
        if (!atendeu)
            kill(getpid(), SIGTERM);
        vigia.join();
        if (!atendeu) {
            std::fprintf(stderr, "servicos_simulados: o servidor parou sem ser pedido\n");
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "servicos_simulados: %s\n", e.what());
        return 1;
    }
    return 0;
}
