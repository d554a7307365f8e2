/*
 * Keeps the state shared by the services and the tests that drive them: accounts, tokens, ids,
 * logged requests, planned failures and per-service data. Each method of Estado here locks m_mutex
 * itself and none calls another, a rule to keep, since the lock would be taken twice. Queries
 * return copies, so callers go on working after the lock is released. Planned failures are used up
 * as requests ask for them, and espera and encerra work as a pair to cut delays short at shutdown.
 */
#include "Estado.h"

#include "Servico.h"

#include <random>

namespace {

// Returns two characters per byte: the value 0xAF becomes "af".
std::string hexAleatorio(size_t bytes) {
    static constexpr char digitos[] = "0123456789abcdef";
    std::random_device fonte;
    std::string r;
    r.reserve(bytes * 2);
    for (size_t i = 0; i < bytes; ++i) {
        // The mask keeps v within 0 to 255, so both halves index digitos within its 16 digits.
        const unsigned v = fonte() & 0xFFu;
        r += digitos[v >> 4];
        r += digitos[v & 0xFu];
    }
    return r;
}

} // namespace

void Estado::adicionaCredencial(const std::string &servico, const std::string &usuario,
                                const std::string &senha) {
    std::lock_guard trava(m_mutex);
    m_credenciais.emplace(servico, std::make_pair(usuario, senha));
}

std::vector<std::pair<std::string, std::string>> Estado::credenciais(const std::string &servico) const {
    std::lock_guard trava(m_mutex);
    std::vector<std::pair<std::string, std::string>> lista;
    const auto [inicio, fim] = m_credenciais.equal_range(servico);
    for (auto it = inicio; it != fim; ++it)
        lista.push_back(it->second);
    return lista;
}

bool Estado::confereCredencial(const std::string &servico, const std::string &usuario,
                               const std::string &senha) const {
    std::lock_guard trava(m_mutex);
    const auto [inicio, fim] = m_credenciais.equal_range(servico);
    // User and password must match in the same entry; a service may have several accounts.
    for (auto it = inicio; it != fim; ++it)
        if (it->second.first == usuario && it->second.second == senha)
            return true;
    return false;
}

std::string Estado::emiteToken(const std::string &servico) {
    std::lock_guard trava(m_mutex);
    std::string token = hexAleatorio(32);
    // The token, 64 characters from 32 bytes, is stored with its service, and tokenValido refuses
    // it for any other.
    m_tokens[token] = servico;
    return token;
}

bool Estado::tokenValido(const std::string &servico, const std::string &token) const {
    std::lock_guard trava(m_mutex);
    const auto it = m_tokens.find(token);
    return it != m_tokens.end() && it->second == servico;
}

void Estado::revogaTokens() {
    std::lock_guard trava(m_mutex);
    m_tokens.clear();
}

long long Estado::proximoId() {
    std::lock_guard trava(m_mutex);
    // Incrementing and reading under one lock keeps two threads from getting the same id.
    return ++m_ultimoId;
}

void Estado::registra(Registro registro) {
    std::lock_guard trava(m_mutex);
    // Must come before the push_back, which moves registro away.
    m_conexoes.insert(registro.conexao);
    m_registros.push_back(std::move(registro));
}

std::vector<Registro> Estado::registros() const {
    std::lock_guard trava(m_mutex);
    return m_registros;
}

size_t Estado::conexoes() const {
    std::lock_guard trava(m_mutex);
    return m_conexoes.size();
}

void Estado::adicionaFalha(Falha falha) {
    std::lock_guard trava(m_mutex);
    m_falhas.push_back(std::move(falha));
}

std::optional<Falha> Estado::falhaPara(const std::string &metodo, const std::string &caminho) {
    std::lock_guard trava(m_mutex);
    for (auto it = m_falhas.begin(); it != m_falhas.end(); ++it) {
        // The first match in order of insertion decides. An empty metodo matches any method.
        if (!casaCaminho(it->caminho, caminho) || (!it->metodo.empty() && it->metodo != metodo))
            continue;
        // The requests it lets through first are answered as usual.
        if (it->pula > 0) {
            // Ends the search, so later matching entries are neither used nor counted down. With
            // pula 2 and vezes 1, two requests pass, the third fails and the entry is removed.
            --it->pula;
            return std::nullopt;
        }
        // Copied first, because erase below destroys the entry.
        Falha f = *it;
        // An entry that starts with vezes 0 is never erased here and keeps failing until limpa.
        if (it->vezes > 0 && --it->vezes == 0)
            m_falhas.erase(it);
        return f;
    }
    return std::nullopt;
}

// Tokens, accounts, ids and service data survive this; tokens are dropped by revogaTokens.
void Estado::limpa() {
    std::lock_guard trava(m_mutex);
    m_falhas.clear();
    m_registros.clear();
    m_conexoes.clear();
}

void Estado::espera(std::chrono::milliseconds tempo) {
    std::unique_lock trava(m_mutex);
    // The lock is released while waiting. The predicate ignores spurious wake-ups and returns at
    // once if encerra has already run.
    m_encerramento.wait_for(trava, tempo, [this] { return m_encerrando; });
}

void Estado::encerra() {
    {
        std::lock_guard trava(m_mutex);
        // Set under the mutex so that a thread in espera cannot miss the change between testing
        // the flag and going to sleep.
        m_encerrando = true;
    }
    // Notifying after the block lets woken threads take the mutex without waiting for this one.
    m_encerramento.notify_all();
}

nlohmann::ordered_json Estado::todosDados() const {
    std::lock_guard trava(m_mutex);
    // An ordered object keeps the services in the order in which m_dados is walked.
    nlohmann::ordered_json todos = nlohmann::ordered_json::object();
    for (const auto &[servico, dados] : m_dados)
        todos[servico] = dados;
    return todos;
}

void Estado::definePendenciasLiberacao(int vezes) {
    std::lock_guard trava(m_mutex);
    m_pendenciasLiberacao = vezes;
}

// Reading does not use up the count.
int Estado::pendenciasLiberacao() const {
    std::lock_guard trava(m_mutex);
    return m_pendenciasLiberacao;
}
