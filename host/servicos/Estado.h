#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One request as the program received it, kept for the tests to read back through the control API.
struct Registro {
    std::string metodo;
    std::string caminho;                                         // decoded, as the routes see it
    std::string alvo;                                            // the request line's target, as sent
    std::string consulta;                                        // the raw query string, without "?"
    std::vector<std::pair<std::string, std::string>> cabecalhos; // names in lower case, in arrival order
    std::string corpo;
    std::string conexao; // "address:port" of the client's end of the connection
};

// A reply forced on the next requests of one path (and method, when given) in place of the service's
// own: how the tests make a service fail, or answer late.
struct Falha {
    std::string metodo;  // empty: any method
    std::string caminho; // the path, or a pattern of the routes' kind ("/ravex/api/pedido/*/item")
    int status = 0;      // 0: no reply of its own, only the delay, then the service answers as usual
    std::string corpo;
    int atrasoMs = 0;
    int vezes = -1;    // requests it still applies to; -1 until the failures are cleared
    std::string local; // a Location header sent with it (a redirect), when not empty
    int pula = 0;      // matching requests answered as usual before it applies
};

// Everything the services and the control API share while the server runs. The server answers on a pool
// of threads, so every access goes through the one mutex.
class Estado {
public:
    // Accounts accepted by a service ("ravex", "pathfind", "trafegus"): set before the server starts.
    void adicionaCredencial(const std::string &servico, const std::string &usuario, const std::string &senha);
    bool confereCredencial(const std::string &servico, const std::string &usuario,
                           const std::string &senha) const;
    // The accounts of a service, (user, password) pairs, for a service that checks more than a match.
    std::vector<std::pair<std::string, std::string>> credenciais(const std::string &servico) const;

    // Tokens belong to the service that issued them: a Ravex token opens nothing on PathFind.
    std::string emiteToken(const std::string &servico);
    bool tokenValido(const std::string &servico, const std::string &token) const;
    void revogaTokens();

    // Ids of the generic test resource, increasing over the whole run.
    long long proximoId();

    // Records a request (not one of the control API) and the connection it came on.
    void registra(Registro registro);
    std::vector<Registro> registros() const;
    size_t conexoes() const;

    void adicionaFalha(Falha falha);
    // The first failure still in force for this request, counting it as used.
    std::optional<Falha> falhaPara(const std::string &metodo, const std::string &caminho);

    // Forgets failures, records and connections; credentials, tokens and the services' data stay.
    void limpa();

    // What each service keeps of what it was given (Ravex's trips, PathFind's routes): one JSON document
    // per service, read and changed by `f` under the mutex.
    template <class F> auto dados(const std::string &servico, F &&f) {
        std::lock_guard trava(m_mutex);
        return f(m_dados[servico]);
    }
    nlohmann::ordered_json todosDados() const;

    // How many times PathFind answers a release as pending before "DONE" (1 unless told).
    void definePendenciasLiberacao(int vezes);
    int pendenciasLiberacao() const;

    // Waits the given time, or less when the server is stopping: a slow reply never holds the shutdown.
    void espera(std::chrono::milliseconds tempo);
    void encerra();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_encerramento;
    bool m_encerrando = false;
    std::multimap<std::string, std::pair<std::string, std::string>> m_credenciais;
    std::map<std::string, std::string> m_tokens; // token -> service
    long long m_ultimoId = 0;
    std::vector<Registro> m_registros;
    std::set<std::string> m_conexoes;
    std::vector<Falha> m_falhas;
    std::map<std::string, nlohmann::ordered_json> m_dados;
    int m_pendenciasLiberacao = 1;
};
