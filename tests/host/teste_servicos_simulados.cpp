// The simulated trip-monitoring services run as the program they are, driven by a plain libcurl client
// that verifies the server with the test CA: each service's login and the token or Basic authentication
// its resources want, the generic test resource, the records and the scripted failures of the control API,
// connections kept alive, and a server whose certificate the CA did not sign.

#include "ServicoSimulado.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What one transfer gave back. codigo tells whether the exchange itself worked and status what
// HTTP said, so a refused TLS handshake shows an error in codigo while status stays 0.
struct Resposta {
    CURLcode codigo = CURLE_OK;
    long status = 0;
    QString tipo; // Content-Type
    QByteArray corpo;

    // A body that is not JSON, or is JSON but not an object, gives an empty object, so a test
    // reading a field gets a default value and fails on its comparison instead of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(corpo).object(); }
};

// Each member has a default so that a test can name just the ones it needs. Designated
// initializers must follow the order of declaration here, so moving a member breaks the calls that
// name it.
struct Pedido {
    const char *metodo = "GET";
    QString url{};
    QByteArray corpo{};                                      // sent as is when not empty
    std::vector<std::pair<QByteArray, QByteArray>> campos{}; // multipart/form-data fields, in this order
    QStringList cabecalhos{};
    QString usuarioBasico{}, senhaBasica{}; // HTTP Basic authentication when the user is not empty
};

// libcurl may deliver a body in several pieces, hence the append. Returning a number other than
// the bytes received would make libcurl abort the transfer with a write error.
size_t acumula(char *dados, size_t tamanho, size_t quantos, void *destino) {
    static_cast<QByteArray *>(destino)->append(dados, static_cast<qsizetype>(tamanho * quantos));
    return tamanho * quantos;
}

// One libcurl handle reused for every request, verifying the server with the given CA: as long as the
// server keeps the connection alive, every request goes over the same one.
class Cliente {
public:
    explicit Cliente(const QString &ca = ServicoSimulado::caCertificados())
        : m_curl(curl_easy_init()), m_ca(ca.toLocal8Bit()) {}
    // Ends the handle along with the connections it kept open, which is what makes a later Cliente
    // connect anew.
    ~Cliente() { curl_easy_cleanup(m_curl); }
    // Two copies would hold the same handle and clean it up twice.
    Cliente(const Cliente &) = delete;
    Cliente &operator=(const Cliente &) = delete;

    // Sets up the whole request from nothing each time, performs it and blocks until it ends.
    // Transport errors are returned in codigo, not thrown, so a caller that cares must look there
    // before trusting status.
    Resposta pede(const Pedido &p) {
        // reset keeps the handle's live connections
        curl_easy_reset(m_curl);
        Resposta r;
        const QByteArray url = p.url.toUtf8();
        const QByteArray usuario = p.usuarioBasico.toUtf8(), senha = p.senhaBasica.toUtf8();
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_ca.constData());
        // This changes just the verb on the request line. A body goes out because of the
        // POSTFIELDS or MIMEPOST options below, so a DELETE with an empty corpo is sent without
        // one.
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, p.metodo);
        // Bounds a server that stops answering; it has to stay well above the delays the tests
        // script, the longest being 400 ms.
        curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, acumula);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &r.corpo);
        curl_slist *cabecalhos = nullptr;
        // curl_slist_append copies the text, so the temporary from toUtf8() may die at the end of
        // the statement.
        for (const QString &c : p.cabecalhos)
            cabecalhos = curl_slist_append(cabecalhos, c.toUtf8().constData());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, cabecalhos);
        if (!p.corpo.isEmpty()) {
            // libcurl keeps this pointer without copying the bytes; p outlives the perform call,
            // which is what makes it valid. Unless cabecalhos brings a Content-Type, libcurl
            // announces a form-urlencoded body.
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, p.corpo.constData());
            // With an explicit size libcurl does not look for a terminating zero, so the body goes
            // out byte for byte.
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(p.corpo.size()));
        }
        curl_mime *mime = nullptr;
        if (!p.campos.empty()) {
            // With fields present the body becomes multipart/form-data, and libcurl writes the
            // boundary and the Content-Type itself. Names and values are copied into the parts.
            mime = curl_mime_init(m_curl);
            for (const auto &[nome, valor] : p.campos) {
                curl_mimepart *parte = curl_mime_addpart(mime);
                curl_mime_name(parte, nome.constData());
                curl_mime_data(parte, valor.constData(), static_cast<size_t>(valor.size()));
            }
            curl_easy_setopt(m_curl, CURLOPT_MIMEPOST, mime);
        }
        // Without a user no authentication option is set, which leaves an Authorization header
        // given in cabecalhos as the one sent.
        if (!usuario.isEmpty()) {
            curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(m_curl, CURLOPT_USERNAME, usuario.constData());
            curl_easy_setopt(m_curl, CURLOPT_PASSWORD, senha.constData());
        }
        r.codigo = curl_easy_perform(m_curl);
        // Stays 0 when no reply arrived, as after a failed certificate check.
        curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &r.status);
        // The text belongs to the handle, so it is copied into r before the handle is used again.
        // It is null when the reply had no Content-Type, and tipo is then empty.
        const char *tipo = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &tipo);
        r.tipo = QString::fromUtf8(tipo);
        // The form and the header list are in use until the transfer is over, so they are freed
        // after it. Both calls accept null, which covers requests without fields or headers.
        curl_mime_free(mime);
        curl_slist_free_all(cabecalhos);
        return r;
    }

private:
    CURL *m_curl;
    QByteArray m_ca;
};

// Expected bodies are compared as parsed objects, so spacing and the order of keys in a reply do
// not matter.
QJsonObject json(const char *texto) {
    return QJsonDocument::fromJson(texto).object();
}

// Each entry is service, user and password joined by colons. The first password has colons of its
// own, so just the first two can separate: the user is motorista and the rest,
// s3nh@:com:dois-pontos, is the password.
const QStringList credenciais{u"ravex:motorista:s3nh@:com:dois-pontos"_s, u"ravex:outro:x"_s,
                              u"pathfind:pf:uuid-1"_s, u"trafegus:tg:segredo"_s};

// Every test gets a new server and a new client, so records, ids and connection counts do not leak
// between tests. The client is declared after the server and is therefore destroyed first, while
// the server still exists.
class ServicosSimulados : public ::testing::Test {
protected:
    ServicoSimulado m_servico{credenciais, ServicoSimulado::Certificado::Confiavel, u"OP7"_s};
    Cliente m_cliente;

    // caminho must start with a slash, since nothing is put between it and the base.
    QString url(const QString &caminho) const { return m_servico.urlBase() + caminho; }

    // An empty argument leaves its field out of the form instead of sending it empty, which is how
    // the tests produce a login with a field missing. The token is left for the caller to read
    // from the reply.
    Resposta loginRavex(const QByteArray &usuario, const QByteArray &senha) {
        Pedido p{.metodo = "POST", .url = url(u"/ravex/token"_s)};
        if (!senha.isEmpty())
            p.campos.emplace_back("password", senha);
        if (!usuario.isEmpty())
            p.campos.emplace_back("username", usuario);
        p.campos.emplace_back("grant_type", "password");
        return m_cliente.pede(p);
    }

    // The account travels as a JSON body, with the uuid where the other services have a password.
    Resposta loginPathFind(const QString &operador, const QString &usuario, const QString &uuid) {
        const QJsonObject corpo{{u"operationCode"_s, operador}, {u"userCode"_s, usuario}, {u"uuid"_s, uuid}};
        return m_cliente.pede({.metodo = "POST",
                               .url = url(u"/pathfind/auth"_s),
                               .corpo = QJsonDocument(corpo).toJson(QJsonDocument::Compact),
                               .cabecalhos = {u"Content-Type: application/json"_s}});
    }

    // An empty token still sends the header, with nothing after the word Bearer.
    Resposta comToken(const QString &caminho, const QString &token) {
        return m_cliente.pede({.url = url(caminho), .cabecalhos = {u"Authorization: Bearer "_s + token}});
    }

    // Uses the one valid Trafegus account. The Content-Type is sent even when corpo is empty and
    // no body goes out.
    Resposta trafegus(const char *metodo, const QString &caminho, const QByteArray &corpo = {}) {
        return m_cliente.pede({.metodo = metodo,
                               .url = url(caminho),
                               .corpo = corpo,
                               .cabecalhos = {u"Content-Type: application/json"_s},
                               .usuarioBasico = u"tg"_s,
                               .senhaBasica = u"segredo"_s});
    }
};

// Each service's login with right and wrong accounts; the token (or Basic account) opens the service's
// resources, and nothing opens them without one.
TEST_F(ServicosSimulados, LoginDeCadaServicoAbreSeusRecursos) {
    const QJsonObject senhaRavexErrada =
        json(R"({"error":"invalid_grant","error_description":"Usuário ou senha inválidos."})");
    const QJsonObject credencialPathFindErrada = json(R"({"message":"Credenciais inválidas"})");
    // operador matters to PathFind alone, and senha carries its uuid. erro is compared just when
    // the status is not 200.
    struct Caso {
        const char *servico;
        QString operador, usuario, senha;
        long status;
        QJsonObject erro;
    };
    // The Ravex account tried on PathFind must fail, since an account belongs to one service. A
    // wrong Ravex login answers 400, while the other two answer 401.
    const Caso casos[] = {
        {"ravex", {}, u"motorista"_s, u"s3nh@:com:dois-pontos"_s, 200, {}},
        {"ravex", {}, u"outro"_s, u"x"_s, 200, {}},
        {"ravex", {}, u"motorista"_s, u"x"_s, 400, senhaRavexErrada},
        {"ravex", {}, u"motorista"_s, {}, 400, senhaRavexErrada}, // the password field missing
        {"ravex", {}, {}, {}, 400, senhaRavexErrada},
        {"pathfind", u"OP7"_s, u"pf"_s, u"uuid-1"_s, 200, {}},
        {"pathfind", u"OP8"_s, u"pf"_s, u"uuid-1"_s, 401, credencialPathFindErrada},
        {"pathfind", u"OP7"_s, u"pf"_s, u"uuid-2"_s, 401, credencialPathFindErrada},
        {"pathfind", u"OP7"_s, u"motorista"_s, u"s3nh@:com:dois-pontos"_s, 401, credencialPathFindErrada},
        {"trafegus", {}, u"tg"_s, u"segredo"_s, 200, {}},
        {"trafegus", {}, u"tg"_s, u"segredo2"_s, 401, json(R"({"message":"Unauthorized"})")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.servico) + " " + c.usuario.toStdString() + ":" + c.senha.toStdString());
        const QString servico = QString::fromLatin1(c.servico);
        Resposta login;
        QString token;
        // The services name their token differently: access_token for Ravex, token for PathFind.
        // Trafegus has no login step, so its case asks for the resource directly with Basic
        // authentication.
        if (servico == u"ravex") {
            login = loginRavex(c.usuario.toUtf8(), c.senha.toUtf8());
            token = login.json().value(u"access_token").toString();
        } else if (servico == u"pathfind") {
            login = loginPathFind(c.operador, c.usuario, c.senha);
            token = login.json().value(u"token").toString();
        } else {
            login = m_cliente.pede(
                {.url = url(u"/trafegus/api/teste"_s), .usuarioBasico = c.usuario, .senhaBasica = c.senha});
        }
        // Without a completed exchange the status and body mean nothing, so the test stops here.
        ASSERT_EQ(login.codigo, CURLE_OK);
        EXPECT_EQ(login.status, c.status) << login.corpo.toStdString();
        EXPECT_EQ(login.tipo, u"application/json");
        if (c.status != 200) {
            EXPECT_EQ(login.json(), c.erro);
            continue;
        }
        if (servico == u"ravex") {
            EXPECT_EQ(login.json().value(u"token_type").toString(), u"bearer");
            EXPECT_EQ(login.json().value(u"expires_in").toInt(), 7199);
        }
        if (servico != u"trafegus") {
            // At least 32 lowercase hexadecimal digits and nothing else; a missing token is an
            // empty string and fails here too.
            EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32,}$"_s).match(token).hasMatch())
                << token.toStdString();
            EXPECT_EQ(comToken(u"/"_s + servico + u"/api/teste"_s, token).status, 200);
        }
    }

    // Without authorization, or with a token of another service, each service refuses in its own words.
    const QString tokenRavex = loginRavex("outro", "x").json().value(u"access_token").toString();
    struct Recusa {
        QString caminho, token;
        QJsonObject corpo;
    };
    // The second path is no known resource and its token, though well formed, was not issued; the
    // answer is 401 and not 404, so authorization is decided before the path. The last two present
    // a valid Ravex token to other services.
    const Recusa recusas[] = {
        {u"/ravex/api/teste"_s,
         {},
         json(R"({"success":false,"message":"Authorization has been denied for this request."})")},
        {u"/ravex/api/qualquer/coisa"_s, u"0123456789abcdef0123456789abcdef"_s,
         json(R"({"success":false,"message":"Authorization has been denied for this request."})")},
        {u"/pathfind/api/teste"_s, tokenRavex, json(R"({"message":"Unauthorized"})")},
        {u"/trafegus/api/teste"_s, tokenRavex, json(R"({"message":"Unauthorized"})")},
    };
    for (const Recusa &r : recusas) {
        const Resposta resposta = comToken(r.caminho, r.token);
        EXPECT_EQ(resposta.status, 401) << r.caminho.toStdString();
        EXPECT_EQ(resposta.json(), r.corpo) << r.caminho.toStdString();
    }

    // Revoked tokens open nothing; a new login issues one that does.
    m_servico.revogaTokens();
    // tokenRavex was issued before the revocation, so it must be refused now.
    EXPECT_EQ(comToken(u"/ravex/api/teste"_s, tokenRavex).status, 401);
    EXPECT_EQ(
        comToken(u"/ravex/api/teste"_s, loginRavex("outro", "x").json().value(u"access_token").toString())
            .status,
        200);
}

// The generic resource echoes the JSON it got under increasing ids; the records keep each request as it
// arrived, a multipart login's fields included.
TEST_F(ServicosSimulados, RecursoDeTesteERegistros) {
    // Accents, a fraction and a null check that the echo keeps UTF-8 text and the JSON types.
    const QByteArray enviado = R"({"nome":"São João","itens":[1,2.5,null]})";
    const Resposta post =
        m_cliente.pede({.metodo = "POST",
                        .url = url(u"/trafegus/api/teste/123?x=1&y=%C3%A9"_s),
                        .corpo = enviado,
                        .cabecalhos = {u"Content-Type: application/json"_s, u"X-Lote: Sete"_s},
                        .usuarioBasico = u"tg"_s,
                        .senhaBasica = u"segredo"_s});
    ASSERT_EQ(post.status, 200) << post.corpo.toStdString();
    // Looks at the raw bytes because a parsed QJsonObject no longer tells in which order the keys
    // were written.
    EXPECT_TRUE(post.corpo.startsWith(R"({"success":true,"data":{"id":)")) << post.corpo.toStdString();
    const QJsonObject dados = post.json().value(u"data").toObject();
    EXPECT_EQ(dados.value(u"recebido").toObject(), QJsonDocument::fromJson(enviado).object());
    // The base for the next two checks: each answered request draws the following number, so if
    // this one got 5, the GET gets 6 and the PUT gets 7.
    const int id = dados.value(u"id").toInt();

    const Resposta get = trafegus("GET", u"/trafegus/api/teste"_s);
    EXPECT_EQ(get.json().value(u"data").toObject(),
              (QJsonObject{{u"id"_s, id + 1}, {u"recebido"_s, QJsonValue::Null}}));
    EXPECT_EQ(trafegus("PUT", u"/trafegus/api/teste/a/b"_s, "[1]").json().value(u"data").toObject(),
              (QJsonObject{{u"id"_s, id + 2}, {u"recebido"_s, QJsonArray{1}}}));
    // Three refusals: a body that does not parse, a method the resource lacks, and a path that
    // merely begins with the same letters. The resource covers teste/a/b but not testex, so the
    // match ends at a slash.
    EXPECT_EQ(trafegus("POST", u"/trafegus/api/teste"_s, "{nao e json").status, 400);
    EXPECT_EQ(trafegus("DELETE", u"/trafegus/api/teste"_s).status, 405);
    EXPECT_EQ(trafegus("GET", u"/trafegus/api/testex"_s).status, 404);
    loginRavex("motorista", "s3nh@:com:dois-pontos");

    const auto todas = m_servico.requisicoes();
    // Six Trafegus requests and one login. The three refused ones count as well, and the list
    // below expects them in order of arrival, with the query string kept out of the path.
    ASSERT_EQ(todas.size(), 7u);
    QStringList metodos;
    for (const auto &r : todas)
        metodos << r.metodo + u' ' + r.caminho;
    EXPECT_EQ(metodos, (QStringList{u"POST /trafegus/api/teste/123"_s, u"GET /trafegus/api/teste"_s,
                                    u"PUT /trafegus/api/teste/a/b"_s, u"POST /trafegus/api/teste"_s,
                                    u"DELETE /trafegus/api/teste"_s, u"GET /trafegus/api/testex"_s,
                                    u"POST /ravex/token"_s}));

    const auto primeira = m_servico.requisicoes(u"/trafegus/api/teste/123"_s);
    ASSERT_EQ(primeira.size(), 1u);
    const auto &r = primeira.front();
    // The query is recorded as it was sent, its percent escapes not decoded.
    EXPECT_EQ(r.consulta, u"x=1&y=%C3%A9");
    EXPECT_EQ(r.corpo, enviado);
    // Header names are looked up in lower case, whatever the client wrote, while values keep their
    // case.
    EXPECT_EQ(r.cabecalhos.value(u"x-lote"_s), u"Sete");
    // Basic authentication is the base64 of user and password joined by a colon.
    EXPECT_EQ(r.cabecalhos.value(u"authorization"_s), u"Basic dGc6c2VncmVkbw==");
    EXPECT_EQ(r.cabecalhos.value(u"content-type"_s), u"application/json");
    EXPECT_FALSE(r.cabecalhos.contains(u"remote_addr"_s));
    // The client's address and port identify a connection, which is what ConexoesMantidas relies
    // on to tell connections apart.
    EXPECT_TRUE(QRegularExpression(u"^127\\.0\\.0\\.1:\\d+$"_s).match(r.conexao).hasMatch())
        << r.conexao.toStdString();

    // The multipart body is kept raw: in each part a blank line, CRLF twice, separates the headers
    // from the value.
    const QByteArray login = m_servico.requisicoes(u"/ravex/token"_s).at(0).corpo;
    for (const char *campo :
         {"name=\"password\"\r\n\r\ns3nh@:com:dois-pontos\r\n", "name=\"username\"\r\n\r\nmotorista\r\n",
          "name=\"grant_type\"\r\n\r\npassword\r\n"})
        EXPECT_TRUE(login.contains(campo)) << campo << "\n" << login.toStdString();
}

// Scripted failures replace the reply of their path (and method) as many times as asked, are still
// recorded, and limpa() ends them.
TEST_F(ServicosSimulados, FalhasProgramadas) {
    const QString caminho = u"/trafegus/api/teste"_s;
    const QByteArray padrao = R"({"success":false,"message":"Falha simulada"})";
    struct Passo {
        const char *metodo;
        long status;
    };
    // An empty metodo makes the failure apply to any method, an empty corpo asks for the default
    // message, and vezes of -1 keeps it until limpa(). The last two members are what the client
    // must then receive.
    struct Caso {
        const char *nome;
        QString caminho, metodo; // of the failure
        int status;
        QByteArray corpo;
        int vezes;
        std::vector<Passo> passos;
        QByteArray corpoFalha;
        QString tipoFalha;
    };
    // In the first case two POST failures are scripted: the POST gets 503, the GET passes with 200
    // and uses none up, the second POST gets 503 and the third is back to 200. The expected type
    // follows the body: HTML is announced as text/html, JSON as application/json.
    const Caso casos[] = {
        {"twice, POST only",
         caminho,
         u"POST"_s,
         503,
         {},
         2,
         {{"POST", 503}, {"GET", 200}, {"POST", 503}, {"POST", 200}},
         padrao,
         u"application/json"_s},
        {"a proxy's HTML page, once",
         caminho,
         {},
         502,
         "<html><body>Bad Gateway</body></html>",
         1,
         {{"GET", 502}, {"GET", 200}},
         "<html><body>Bad Gateway</body></html>",
         u"text/html; charset=utf-8"_s},
        {"until cleared",
         caminho,
         {},
         500,
         R"({"erro":1})",
         -1,
         {{"GET", 500}, {"PUT", 500}, {"POST", 500}},
         R"({"erro":1})",
         u"application/json"_s},
        // the failure until cleared is gone; one of a path below does not touch it
        {"another path", caminho + u"/1"_s, {}, 500, {}, -1, {{"GET", 200}}, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Needed before each case: it removes a failure left with no limit by the previous one and
        // empties the records that are counted at the end.
        m_servico.limpa();
        m_servico.falha(c.metodo, c.caminho, c.status, c.corpo, 0, c.vezes);
        for (const Passo &p : c.passos) {
            // qstrcmp gives 0 for equal strings, so a GET goes without a body and the other
            // methods send an empty object.
            const Resposta r = trafegus(p.metodo, caminho, qstrcmp(p.metodo, "GET") ? "{}" : "");
            EXPECT_EQ(r.status, p.status) << p.metodo;
            if (r.status != 200) {
                EXPECT_EQ(r.corpo, c.corpoFalha);
                EXPECT_EQ(r.tipo, c.tipoFalha);
            }
        }
        // Every step is recorded, whether it got the scripted failure or the usual reply.
        EXPECT_EQ(m_servico.requisicoes(caminho).size(), c.passos.size());
    }

    // A failure answers before authorization: a login may fail with the service down.
    m_servico.falha(u"POST"_s, u"/ravex/token"_s, 503, {}, 0, 1);
    // The account is right, yet the one scripted failure answers first; it is then used up, and
    // the same login passes.
    EXPECT_EQ(loginRavex("outro", "x").status, 503);
    EXPECT_EQ(loginRavex("outro", "x").status, 200);
}

// A slow path answers as usual after the delay; a failure may come late too.
TEST_F(ServicosSimulados, RespostasAtrasadas) {
    m_servico.lento(u"/trafegus/api/teste"_s, 400);
    // Here the failure waits 300 ms before it answers, and it happens once.
    m_servico.falha(u"GET"_s, u"/trafegus/api/teste/x"_s, 504, {}, 300, 1);
    struct Caso {
        QString caminho;
        long status;
        qint64 minimoMs;
    };
    // The second and third cases ask for the same path: the first of them uses up the late 504 and
    // the next gets 200. Its minimum of 0 asks nothing of the time. Since just lower bounds are
    // checked, a slow machine cannot fail the test.
    for (const Caso &c :
         {Caso{u"/trafegus/api/teste"_s, 200, 400}, Caso{u"/trafegus/api/teste/x"_s, 504, 300},
          Caso{u"/trafegus/api/teste/x"_s, 200, 0}}) {
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_EQ(trafegus("GET", c.caminho).status, c.status) << c.caminho.toStdString();
        EXPECT_GE(relogio.elapsed(), c.minimoMs) << c.caminho.toStdString();
    }
}

// Kept-alive connections: 200 requests on one handle are one connection; new handles open their own; the
// control calls never count.
TEST_F(ServicosSimulados, ConexoesMantidas) {
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(trafegus("GET", u"/trafegus/api/teste"_s).status, 200) << i;
    EXPECT_EQ(m_servico.conexoes(), 1);
    std::set<QString> conexoes;
    // The same fact from the records: all 200 requests must carry one client address and port.
    for (const auto &r : m_servico.requisicoes())
        conexoes.insert(r.conexao);
    EXPECT_EQ(conexoes.size(), 1u);

    m_servico.limpa();
    // The count goes back to 0 although m_cliente is still alive.
    EXPECT_EQ(m_servico.conexoes(), 0);
    for (int i = 0; i < 3; ++i) {
        // Created and destroyed on each pass, so no connection survives to the next and three
        // passes make three.
        Cliente novo;
        EXPECT_EQ(novo.pede({.url = url(u"/trafegus/api/teste"_s),
                             .usuarioBasico = u"tg"_s,
                             .senhaBasica = u"segredo"_s})
                      .status,
                  200);
    }
    EXPECT_EQ(m_servico.conexoes(), 3);

    // Four clients at once: every request answered and recorded, no id given twice.
    m_servico.limpa();
    // Sized before the threads start and not resized afterwards, because each thread holds a
    // reference to its own list. With one writer per list no lock is needed.
    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> clientes;
    for (auto &lista : ids)
        clientes.emplace_back([this, &lista] {
            // A libcurl handle must not be used by two threads at once, so each has its own. The
            // global set-up that libcurl does on its first handle already happened when the
            // fixture built m_cliente.
            Cliente c;
            for (int i = 0; i < 25; ++i)
                lista.push_back(c.pede({.metodo = "POST",
                                        .url = url(u"/trafegus/api/teste"_s),
                                        .corpo = "{}",
                                        .usuarioBasico = u"tg"_s,
                                        .senhaBasica = u"segredo"_s})
                                    .json()
                                    .value(u"data")
                                    .toObject()
                                    .value(u"id")
                                    .toInt());
        });
    // The lists may be read, and the references captured by the threads dropped, after every
    // thread has ended.
    for (auto &t : clientes)
        t.join();
    std::set<int> distintos;
    for (const auto &lista : ids)
        distintos.insert(lista.begin(), lista.end());
    // toInt() gives 0 for a reply without an id, so 0 is removed to keep a failed request from
    // passing as one. Four clients with 25 requests must leave 100 ids; a single failure or repeat
    // would leave 99.
    distintos.erase(0);
    EXPECT_EQ(distintos.size(), 100u);
    EXPECT_EQ(m_servico.requisicoes().size(), 100u);
    EXPECT_EQ(m_servico.conexoes(), 4);
}

// Clients verify the server with the test CA: its certificate holds for localhost and 127.0.0.1; a
// self-signed one for the same names is refused before any request reaches the server.
TEST(ServicosSimuladosCertificado, SoOCertificadoAssinadoPelaCaDeTesteEAceito) {
    struct Caso {
        ServicoSimulado::Certificado certificado;
        QString host;
        CURLcode codigo;
    };
    // The untrusted case uses the same host name as the first, so the signature is what differs
    // and not the name.
    const Caso casos[] = {
        {ServicoSimulado::Certificado::Confiavel, u"localhost"_s, CURLE_OK},
        {ServicoSimulado::Certificado::Confiavel, u"127.0.0.1"_s, CURLE_OK},
        {ServicoSimulado::Certificado::NaoConfiavel, u"localhost"_s, CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.host.toStdString());
        // Each case starts its own server because the certificate is chosen at construction; the
        // fixture, fixed on the trusted one, would not serve.
        ServicoSimulado servico({u"trafegus:tg:segredo"_s}, c.certificado);
        Cliente cliente;
        const Resposta r =
            cliente.pede({.url = u"https://%1:%2/trafegus/api/teste"_s.arg(c.host).arg(servico.porta()),
                          .usuarioBasico = u"tg"_s,
                          .senhaBasica = u"segredo"_s});
        EXPECT_EQ(r.codigo, c.codigo) << curl_easy_strerror(r.codigo);
        // An accepted certificate leaves one record. A refused one leaves none, since the
        // handshake ends before the HTTP request is sent.
        EXPECT_EQ(servico.requisicoes().size(), c.codigo == CURLE_OK ? 1u : 0u);
    }
}

} // namespace
