#include "Servidor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <sys/socket.h>

namespace {

const std::string prefixoControle = "/_controle/";

// Headers cpp-httplib adds to every request it receives; the client never sent them.
bool cabecalhoDoServidor(const std::string &nome) {
    return nome == "REMOTE_ADDR" || nome == "REMOTE_PORT" || nome == "LOCAL_ADDR" || nome == "LOCAL_PORT";
}

std::string minusculas(std::string texto) {
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texto;
}

Registro registroDe(const httplib::Request &requisicao) {
    Registro r;
    r.metodo = requisicao.method;
    r.caminho = requisicao.path;
    r.alvo = requisicao.target;
    const auto interrogacao = requisicao.target.find('?');
    if (interrogacao != std::string::npos)
        r.consulta = requisicao.target.substr(interrogacao + 1);
    for (const auto &[nome, valor] : requisicao.headers)
        if (!cabecalhoDoServidor(nome))
            r.cabecalhos.emplace_back(minusculas(nome), valor);
    r.corpo = requisicao.body;
    r.conexao = requisicao.remote_addr + ":" + std::to_string(requisicao.remote_port);
    return r;
}

Json jsonDe(const Registro &r) {
    Json cabecalhos = Json::object();
    for (const auto &[nome, valor] : r.cabecalhos) {
        if (cabecalhos.contains(nome))
            cabecalhos[nome] = cabecalhos[nome].get<std::string>() + ", " + valor;
        else
            cabecalhos[nome] = valor;
    }
    return {{"metodo", r.metodo},     {"caminho", r.caminho},     {"alvo", r.alvo},
            {"consulta", r.consulta}, {"cabecalhos", cabecalhos}, {"corpo", r.corpo},
            {"conexao", r.conexao}};
}

// A failure's body goes out as the test wrote it, with the type a client would see for such a text: an
// error page of a proxy is HTML, not JSON.
std::string tipoDoCorpo(const std::string &corpo) {
    if (Json::accept(corpo))
        return "application/json";
    const auto inicio = corpo.find_first_not_of(" \t\r\n");
    if (inicio != std::string::npos && corpo[inicio] == '<')
        return "text/html; charset=utf-8";
    return "text/plain; charset=utf-8";
}

// The boundary of a multipart body, from its Content-Type.
std::string fronteiraMultipart(const httplib::Request &requisicao) {
    const std::string tipo = requisicao.get_header_value("Content-Type");
    const auto inicio = tipo.find("boundary=");
    if (inicio == std::string::npos)
        return {};
    std::string fronteira = tipo.substr(inicio + 9, tipo.find(';', inicio) - inicio - 9);
    if (fronteira.size() >= 2 && fronteira.front() == '"' && fronteira.back() == '"')
        fronteira = fronteira.substr(1, fronteira.size() - 2);
    return fronteira;
}

// cpp-httplib hands a multipart body over as parts only. The request gets its parts as fields (for the
// services) and its body written again from them, in their order, for the records: the same text a
// client writes, save for headers of a part other than its name, file name and type.
bool leCorpo(httplib::Request &requisicao, const httplib::ContentReader &leitor) {
    // Without a length and not in chunks a request has no body (a DELETE, a bare POST); cpp-httplib would
    // read until the client closes, which it never does.
    if (!requisicao.has_header("Content-Length") &&
        requisicao.get_header_value("Transfer-Encoding").find("chunked") == std::string::npos)
        return true;
    if (!requisicao.is_multipart_form_data())
        return leitor([&requisicao](const char *dados, size_t tamanho) {
            requisicao.body.append(dados, tamanho);
            return true;
        });
    std::vector<httplib::MultipartFormData> partes;
    const bool lido = leitor(
        [&partes](const httplib::MultipartFormData &parte) {
            partes.push_back(parte);
            return true;
        },
        [&partes](const char *dados, size_t tamanho) {
            partes.back().content.append(dados, tamanho);
            return true;
        });
    const std::string fronteira = fronteiraMultipart(requisicao);
    for (const httplib::MultipartFormData &parte : partes) {
        requisicao.files.emplace(parte.name, parte);
        requisicao.body +=
            "--" + fronteira + "\r\nContent-Disposition: form-data; name=\"" + parte.name + '"';
        if (!parte.filename.empty())
            requisicao.body += "; filename=\"" + parte.filename + '"';
        requisicao.body += "\r\n";
        if (!parte.content_type.empty())
            requisicao.body += "Content-Type: " + parte.content_type + "\r\n";
        requisicao.body += "\r\n" + parte.content + "\r\n";
    }
    requisicao.body += "--" + fronteira + "--\r\n";
    return lido;
}

void registraNoLog(const httplib::Request &requisicao, const httplib::Response &resposta) {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    char hora[32];
    std::strftime(hora, sizeof hora, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s %s:%d %s %s %d\n", hora, requisicao.remote_addr.c_str(), requisicao.remote_port,
                 requisicao.method.c_str(), requisicao.path.c_str(), resposta.status);
}

} // namespace

Servidor::Servidor(const std::string &certificado, const std::string &chave, Estado &estado,
                   std::vector<Servico> servicos)
    : m_servidor(certificado.c_str(), chave.c_str()), m_estado(estado), m_servicos(std::move(servicos)) {
    if (!m_servidor.is_valid())
        throw std::runtime_error("não foi possível carregar o certificado " + certificado + " e a chave " +
                                 chave);
    // A client may keep one connection for a whole run of requests; the idle ones each hold a thread
    // until the keep-alive timeout, hence a pool larger than the library's default.
    m_servidor.set_keep_alive_max_count(1000);
    m_servidor.set_keep_alive_timeout(10);
    // A reply leaves in more than one write (headers, then body): with Nagle's algorithm on, each request
    // on a kept connection would wait for the client's delayed acknowledgement, some 40 ms.
    m_servidor.set_tcp_nodelay(true);
    m_servidor.new_task_queue = [] { return new httplib::ThreadPool(64); };
    m_servidor.set_logger(registraNoLog);
    // cpp-httplib also sets SO_REUSEPORT, which lets a second program take a port already in use and share
    // its clients: a fixed port must be refused while another one listens on it.
    m_servidor.set_socket_options([](socket_t soquete) {
        const int sim = 1;
        setsockopt(soquete, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    });
    const auto trata = [this](const httplib::Request &requisicao, httplib::Response &resposta) {
        this->trata(requisicao, resposta);
    };
    // Requests with a body come through a content reader, to keep a multipart body in the records.
    const auto trataComCorpo = [this](const httplib::Request &requisicao, httplib::Response &resposta,
                                      const httplib::ContentReader &leitor) {
        httplib::Request completa = requisicao;
        if (!leCorpo(completa, leitor)) {
            respondeJson(resposta, 400, {{"success", false}, {"message", "Corpo da requisição ilegível."}});
            return;
        }
        this->trata(completa, resposta);
    };
    m_servidor.Get(".*", trata);
    m_servidor.Options(".*", trata);
    m_servidor.Post(".*", trata);
    m_servidor.Post(".*", trataComCorpo);
    m_servidor.Put(".*", trata);
    m_servidor.Put(".*", trataComCorpo);
    m_servidor.Patch(".*", trata);
    m_servidor.Patch(".*", trataComCorpo);
    m_servidor.Delete(".*", trata);
    m_servidor.Delete(".*", trataComCorpo);
    m_servidor.set_exception_handler(
        [](const httplib::Request &, httplib::Response &resposta, std::exception_ptr excecao) {
            std::string texto = "erro interno";
            try {
                std::rethrow_exception(excecao);
            } catch (const std::exception &e) {
                texto = e.what();
            } catch (...) {
            }
            respondeJson(resposta, 500, {{"success", false}, {"message", texto}});
        });
}

int Servidor::abre(int porta) {
    const std::string endereco = "127.0.0.1";
    const int aberta = porta == 0 ? m_servidor.bind_to_any_port(endereco)
                                  : (m_servidor.bind_to_port(endereco, porta) ? porta : -1);
    if (aberta <= 0)
        throw std::runtime_error("não foi possível abrir a porta " + std::to_string(porta) + " em " +
                                 endereco);
    return aberta;
}

bool Servidor::atende() {
    return m_servidor.listen_after_bind();
}

void Servidor::para() {
    m_estado.encerra();
    m_servidor.stop();
}

void Servidor::trata(const httplib::Request &requisicao, httplib::Response &resposta) {
    if (requisicao.path.rfind(prefixoControle, 0) == 0) {
        controle(requisicao, resposta);
        return;
    }
    m_estado.registra(registroDe(requisicao));

    if (const auto falha = m_estado.falhaPara(requisicao.method, requisicao.path)) {
        if (falha->atrasoMs > 0)
            m_estado.espera(std::chrono::milliseconds(falha->atrasoMs));
        if (falha->status != 0) {
            resposta.status = falha->status;
            resposta.set_content(falha->corpo, tipoDoCorpo(falha->corpo));
            if (!falha->local.empty())
                resposta.set_header("Location", falha->local);
            return;
        }
    }

    const auto fimDoNome = requisicao.path.find('/', 1);
    const std::string nome =
        requisicao.path.substr(1, fimDoNome == std::string::npos ? fimDoNome : fimDoNome - 1);
    for (const Servico &servico : m_servicos)
        if (servico.nome() == nome) {
            servico.atende(requisicao, resposta);
            return;
        }
    respondeJson(resposta, 404, {{"success", false}, {"message", "Serviço desconhecido."}});
}

void Servidor::controle(const httplib::Request &requisicao, httplib::Response &resposta) {
    const std::string acao = requisicao.method + " " + requisicao.path.substr(prefixoControle.size());
    if (acao == "POST falha") {
        registraFalha(requisicao, resposta);
    } else if (acao == "POST limpa") {
        m_estado.limpa();
        respondeJson(resposta, 200, {{"ok", true}});
    } else if (acao == "POST revoga") {
        m_estado.revogaTokens();
        respondeJson(resposta, 200, {{"ok", true}});
    } else if (acao == "GET requisicoes") {
        Json lista = Json::array();
        for (const Registro &r : m_estado.registros())
            lista.push_back(jsonDe(r));
        respondeJson(resposta, 200, lista);
    } else if (acao == "GET conexoes") {
        respondeJson(resposta, 200, {{"conexoes", m_estado.conexoes()}});
    } else if (acao == "POST semeia") {
        // What a test gives a service to know beforehand: {"servico","membro","valor"} sets one member of
        // that service's data.
        const Json pedido = Json::parse(requisicao.body, nullptr, false);
        if (!pedido.is_object() || !pedido.contains("servico") || !pedido["servico"].is_string() ||
            !pedido.contains("membro") || !pedido["membro"].is_string() || !pedido.contains("valor"))
            return respondeJson(resposta, 400,
                                {{"message", "\"servico\", \"membro\" e \"valor\" são obrigatórios"}});
        m_estado.dados(pedido["servico"].get<std::string>(), [&](Json &dados) {
            dados[pedido["membro"].get<std::string>()] = pedido["valor"];
            return 0;
        });
        respondeJson(resposta, 200, {{"ok", true}});
    } else if (acao == "GET dados") {
        respondeJson(resposta, 200, m_estado.todosDados());
    } else if (acao == "POST liberacao") {
        const Json pedido = Json::parse(requisicao.body, nullptr, false);
        if (!pedido.is_object() || !pedido.contains("pendentes") ||
            !pedido["pendentes"].is_number_integer() || pedido["pendentes"].get<int>() < 0)
            return respondeJson(resposta, 400,
                                {{"message", "\"pendentes\" (inteiro, 0 ou mais) é obrigatório"}});
        m_estado.definePendenciasLiberacao(pedido["pendentes"].get<int>());
        respondeJson(resposta, 200, {{"ok", true}});
    } else {
        respondeJson(resposta, 404, {{"message", "Ação de controle desconhecida: " + acao}});
    }
}

void Servidor::registraFalha(const httplib::Request &requisicao, httplib::Response &resposta) {
    const Json pedido = Json::parse(requisicao.body, nullptr, false);
    const auto recusa = [&resposta](const std::string &texto) {
        respondeJson(resposta, 400, {{"message", texto}});
    };
    if (!pedido.is_object())
        return recusa("o corpo deve ser um objeto JSON");
    if (!pedido.contains("caminho") || !pedido["caminho"].is_string() || !pedido.contains("status") ||
        !pedido["status"].is_number_integer())
        return recusa("\"caminho\" (texto) e \"status\" (inteiro) são obrigatórios");
    Falha falha;
    try {
        falha.caminho = pedido["caminho"].get<std::string>();
        falha.status = pedido["status"].get<int>();
        falha.corpo = Json{{"success", false}, {"message", "Falha simulada"}}.dump();
        falha.metodo = pedido.value("metodo", std::string());
        std::transform(falha.metodo.begin(), falha.metodo.end(), falha.metodo.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The body as text, or JSON written in place.
        if (pedido.contains("corpo"))
            falha.corpo =
                pedido["corpo"].is_string() ? pedido["corpo"].get<std::string>() : pedido["corpo"].dump();
        falha.atrasoMs = pedido.value("atraso_ms", 0);
        falha.vezes = pedido.value("vezes", -1);
        falha.local = pedido.value("local", std::string());
        falha.pula = pedido.value("pula", 0);
        if (falha.status != 0 && (falha.status < 100 || falha.status > 599))
            return recusa("\"status\" deve ser 0 (só o atraso) ou um código HTTP");
        if (falha.status == 0 && falha.atrasoMs <= 0)
            return recusa("com \"status\" 0 o \"atraso_ms\" deve ser positivo");
        if (falha.atrasoMs < 0 || falha.vezes == 0 || falha.vezes < -1 || falha.pula < 0)
            return recusa("\"atraso_ms\" não pode ser negativo e \"vezes\" deve ser -1 ou positivo");
    } catch (const Json::exception &) {
        return recusa("\"metodo\" e \"local\" são texto, \"atraso_ms\" e \"vezes\" são inteiros");
    }
    m_estado.adicionaFalha(std::move(falha));
    respondeJson(resposta, 200, {{"ok", true}});
}
