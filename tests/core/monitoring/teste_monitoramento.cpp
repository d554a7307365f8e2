/*
 * Runs the trip-monitoring command against a simulated service and a test database, then compares
 * three records of what happened: the requests the service received, the messages shown to the
 * user and the rows of the integration log. A test opens a command for a company and a shipment,
 * logs in or executes an action, and reads those records back. Commands in one test share the
 * database, the service and the message list, so a token stored by one is found by the next, and
 * leftovers must be cleared before counting. The last two tests build their own service, because
 * they need an untrusted certificate or a slow reply.
 */
#include "AbreMonitoramento.h"
#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "QtParaGtest.h"
#include "ServicoSimulado.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "integration/RegistroIntegracao.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ServicoMonitoramento.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Acao = MonitoramentoViagens::Acao;
using Cor = Interacao::Cor;

namespace {

// Written as service, user and secret, separated by colons. The tests repeat these values
// literally, in the request bodies, in the Basic header and in the search for leaked secrets, so a
// change here must be made there too.
const QStringList kCredenciais{u"ravex:kovra.teste:senha-ravex-1"_s,
                               u"pathfind:kovra.teste:uuid-pathfind-1"_s,
                               u"trafegus:kovra.teste:senha-trafegus-1"_s};

// One row of the integration log joined with its resource name. log() fills it by position, so the
// order of the fields must stay that of its braces: seven texts, then the number.
struct LinhaLog {
    QString recurso, identificador, chave, situacao, envio, retorno, mensagem;
    int resolve;
};

// googletest builds a new object of this class for each test, so the service, the messages and the
// database handle are not shared between tests. The members are constructed in the order they are
// declared.
class Monitoramento : public ::testing::Test {
protected:
    // The service's address goes into the registry rows, so the service must already exist here.
    // It does: the members are constructed before SetUp runs.
    void SetUp() override { carregaFixtureMonitoramento(t, servico.urlBase()); }

    // Gives a new command over the same database and message list, as if the user had opened the
    // screen again. Nothing held in memory passes from one call to the next, so whatever a second
    // command knows came from the database. The company and the shipment are set before opening.
    // The tests pair company 4 with shipment 703 for Ravex, 3 with 700 for PathFind and 1 with 702
    // for Trafegus.
    std::unique_ptr<MonitoramentoViagens> run(int empresa, double romaneio = 0) {
        auto m = std::make_unique<MonitoramentoViagens>(t.banco(), interacao);
        m->vCodigoEmpresa = empresa;
        m->vSequencialRomaneio = romaneio;
        abreComPlanejamento(*m);
        return m;
    }

    std::vector<LinhaLog> log() const {
        // Ordering by the log's id gives the rows in the order they were written, which the tests
        // rely on when they index them. The chained text pieces form one SQL string, so each piece
        // needs its closing space.
        Consulta q(t.banco(),
                   u"SELECT r.nome_recurso, l.identificador, l.chave, l.situacao, l.json_envio, "
                   "l.json_retorno, l.mensagem_retorno, l.resolve_integracao FROM kovra_mat.integracao_log l "
                   "JOIN kovra_mat.integracao_recurso r USING (id_integracao_recurso) "
                   "ORDER BY l.id_integracao_log"_s);
        q.executa();
        std::vector<LinhaLog> linhas;
        while (q.proxima())
            linhas.push_back({q.texto(u"nome_recurso"_s), q.texto(u"identificador"_s), q.texto(u"chave"_s),
                              q.texto(u"situacao"_s), q.texto(u"json_envio"_s), q.texto(u"json_retorno"_s),
                              q.texto(u"mensagem_retorno"_s), q.inteiro(u"resolve_integracao"_s)});
        return linhas;
    }

    // Gives the resource's pointer as text with a precision of one second. A NULL pointer becomes
    // an empty text, so isEmpty() means that no time was ever recorded.
    QString ponteiro(int recurso) const {
        return t
            .valor(u"SELECT COALESCE(to_char(ponteiro_integracao, 'YYYY-MM-DD HH24:MI:SS'), '') "
                   "FROM kovra_mat.integracao_recurso WHERE id_integracao_recurso = %1"_s.arg(recurso))
            .toString();
    }

    // Messages pile up over all the commands of a test. A test that wants those of its latest
    // command alone clears interacao.mensagens first.
    QStringList linhas(Cor cor) const { return interacao.registros(cor); }

    // Every text a person or the log could read, to prove a secret never reaches them.
    QString tudoQueSeLe() const {
        QString texto;
        for (const auto &m : interacao.mensagens)
            texto += m.texto + u'\n';
        for (const LinhaLog &l : log())
            texto += l.identificador + l.chave + l.envio + l.retorno + l.mensagem + u'\n';
        return texto;
    }

    ConfiguracaoWeb configuracao{5};
    // The third argument is the operation code that the PathFind login must send back as
    // "operationCode".
    ServicoSimulado servico{kCredenciais, ServicoSimulado::Certificado::Confiavel, u"OPER-1"_s};
    BancoTeste t;
    InteracaoTeste interacao;
};

// A service whose "Envia" makes one request of the catalogue's kind, so the command's own handling of
// a failure can be seen.
class ServicoDeTeste : public ServicoMonitoramento {
public:
    explicit ServicoDeTeste(RequisicaoMonitoramento r) : m_requisicao(std::move(r)) {}
    QString nome() const override { return u"Teste"_s; }
    // The three actions make the identical call, so any difference in the final message between
    // them comes from the command and not from the service class.
    bool envia(MonitoramentoViagens &run) override { return chama(run); }
    bool enviaCarga(MonitoramentoViagens &run) override { return chama(run); }
    bool processaRetorno(MonitoramentoViagens &run) override { return chama(run); }

private:
    // A call whose failure ends the command.
    bool chama(MonitoramentoViagens &run) {
        // A refusal is first handed to recusaComoFalha, which has the request and the outcome to
        // work from. Any other failure leaves through AbortoSilencioso, so true is returned only
        // when the outcome is ok. In the status table further down, 401 ends with a text of its
        // own and 500 with an empty line.
        const Desfecho d = run.requisita(m_requisicao);
        if (d.recusada())
            run.recusaComoFalha(m_requisicao, d);
        if (!d.ok())
            throw AbortoSilencioso();
        return true;
    }

    RequisicaoMonitoramento m_requisicao;
};

// The base request the tests start from. Method, markers, id member and storage target keep their
// defaults, and a test that needs them sets them on its copy. On success the log takes
// identificadorSucesso; on failure falha() takes identificadorPendente, and the red message starts
// with prefixoFalha.
RequisicaoMonitoramento requisicaoTeste() {
    RequisicaoMonitoramento r;
    r.mensagemInicio = u"Enviando teste"_s;
    r.recurso = u"Teste"_s;
    r.corpo = R"({"codigo":"1"})";
    r.mensagemSucesso = u"Teste enviado"_s;
    r.identificadorSucesso = u"Teste Enviado"_s;
    r.identificadorPendente = u"Teste Pendente"_s;
    r.prefixoFalha = u"Falha no teste: "_s;
    r.chaveLog = u"703"_s;
    return r;
}

TEST_F(Monitoramento, TokenRavexBuscadoUmaVezEReusadoPor120Minutos) {
    // The command is a temporary that dies at the end of this statement, so the token can outlive
    // it only in the database.
    ASSERT_TRUE(run(4, 703)->Autenticacao(u"Authenticate"_s, 1));
    const auto pedidos = servico.requisicoes(u"/ravex/token"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // The three form fields, in their order.
    const QByteArray corpo = pedidos[0].corpo;
    EXPECT_TRUE(pedidos[0].cabecalhos.value(u"content-type"_s).startsWith(u"multipart/form-data"_s));
    // indexOf gives -1 for a field that is not there. Requiring the first position to be at least
    // 0 and the others to increase therefore proves presence and order in one condition.
    const qsizetype senha = corpo.indexOf("name=\"password\""), usuario = corpo.indexOf("name=\"username\""),
                    tipo = corpo.indexOf("name=\"grant_type\"");
    EXPECT_TRUE(senha >= 0 && senha < usuario && usuario < tipo) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains("senha-ravex-1"));
    const QString token =
        t.valor(u"SELECT token FROM kovra_mat.integracao_api WHERE id_integracao_api = 1"_s).toString();
    EXPECT_FALSE(token.isEmpty());

    // A second command within the 120 minutes takes the stored token and sends it.
    auto segundo = run(4, 703);
    ASSERT_TRUE(segundo->Autenticacao(u"Authenticate"_s, 1));
    EXPECT_EQ(segundo->accessToken(), token);
    EXPECT_TRUE(segundo->requisita(requisicaoTeste()).ok());
    // The count is still 1 after two logins, which shows that the second one made no request.
    EXPECT_EQ(servico.requisicoes(u"/ravex/token"_s).size(), 1u);
    EXPECT_EQ(servico.requisicoes(u"/ravex/api/teste"_s).at(0).cabecalhos.value(u"authorization"_s),
              u"Bearer "_s + token);

    // Past them a new one is fetched.
    t.executa(u"UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = ponteiro_integracao - interval "
              u"'121 minutes' "
              "WHERE id_integracao_recurso = 1"_s);
    // The pointer was moved back 121 minutes, one more than the limit. The time the test itself
    // takes only adds to that, so the token is expired however fast it runs.
    ASSERT_TRUE(run(4, 703)->Autenticacao(u"Authenticate"_s, 1));
    EXPECT_EQ(servico.requisicoes(u"/ravex/token"_s).size(), 2u);

    // Each fetch is logged, without the password or the token.
    const auto linhas = log();
    // The test request also writes a row between the two logins, so row 1 is not the second fetch.
    // Row 0 is the first one, and its fields are the ones checked.
    ASSERT_GE(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].identificador, u"Atualização Token INCLUSÃO"_s);
    EXPECT_EQ(linhas[0].situacao, u"Integração Concluida"_s);
    EXPECT_EQ(linhas[0].chave, u"703"_s);
    // The login goes out as a multipart form but is logged as JSON, with the fields in the order
    // they were sent and the password replaced by asterisks.
    EXPECT_EQ(linhas[0].envio, uR"({"password":"****","username":"kovra.teste","grant_type":"password"})"_s);
    EXPECT_TRUE(linhas[0].retorno.contains(uR"("access_token":"****")"_s)) << linhas[0].retorno.toStdString();
    EXPECT_FALSE(tudoQueSeLe().contains(u"senha-ravex-1"_s));
    EXPECT_FALSE(tudoQueSeLe().contains(token));
}

TEST_F(Monitoramento, TokenPathFindEmJsonETrafegusPorAutenticacaoBasica) {
    auto pathfind = run(3, 700);
    // The second argument is the id of the API in the registry: 1 for Ravex, 2 for PathFind and 3
    // for Trafegus. It has to match the company's layout.
    ASSERT_TRUE(pathfind->Autenticacao(u"Authenticate"_s, 2));
    const auto pedidos = servico.requisicoes(u"/pathfind/auth"_s);
    ASSERT_EQ(pedidos.size(), 1u);
    // The body is compared byte by byte, so the order of the keys and the absence of spaces are
    // part of what is checked. The logged copy below differs in the uuid alone.
    EXPECT_EQ(pedidos[0].corpo,
              R"({"operationCode":"OPER-1","userCode":"kovra.teste","uuid":"uuid-pathfind-1"})");
    EXPECT_TRUE(pedidos[0].cabecalhos.value(u"content-type"_s).startsWith(u"application/json"_s));
    EXPECT_EQ(log().at(0).envio, uR"({"operationCode":"OPER-1","userCode":"kovra.teste","uuid":"****"})"_s);

    auto trafegus = run(1, 702);
    // The login succeeds here without a request. The credentials travel with the call itself, as
    // the Base64 form of "user:password" in its Authorization header.
    ASSERT_TRUE(trafegus->Autenticacao(u"Authenticate"_s, 3));
    EXPECT_TRUE(trafegus->requisita(requisicaoTeste()).ok());
    EXPECT_TRUE(servico.requisicoes(u"/trafegus/auth"_s).empty()); // basic authentication asks for no token
    EXPECT_EQ(servico.requisicoes(u"/trafegus/api/teste"_s).at(0).cabecalhos.value(u"authorization"_s),
              u"Basic "_s + QString::fromLatin1("kovra.teste:senha-trafegus-1"_ba.toBase64()));
}

TEST_F(Monitoramento, TokenRecusadoPeloServicoEEsquecido) {
    ASSERT_TRUE(run(4, 703)->Autenticacao(u"Authenticate"_s, 1));
    // The service no longer knows the stored token (revoked, or started again).
    servico.revogaTokens();
    auto m = run(4, 703);
    // The login still returns true, because the stored token is within its 120 minutes and nobody
    // has asked the service about it. The refusal appears only when the token is used, in the next
    // call.
    ASSERT_TRUE(m->Autenticacao(u"Authenticate"_s, 1));
    EXPECT_TRUE(m->requisita(requisicaoTeste()).falhou());
    EXPECT_EQ(m->falha().status, 401);
    // The 401 on a call must wipe the stored token. Otherwise later commands would go on reusing
    // it until the 120 minutes ran out, and each call would fail the same way. NULL and empty text
    // both count as wiped.
    EXPECT_TRUE(
        t.valor(u"SELECT COALESCE(token, '') FROM kovra_mat.integracao_api WHERE id_integracao_api = 1"_s)
            .toString()
            .isEmpty());
    // The next command asks for a new token, and its calls go through.
    servico.limpa();
    auto seguinte = run(4, 703);
    ASSERT_TRUE(seguinte->Autenticacao(u"Authenticate"_s, 1));
    // The list of requests was cleared just before, so this 1 is the new fetch and not the one
    // from the start of the test.
    EXPECT_EQ(servico.requisicoes(u"/ravex/token"_s).size(), 1u);
    EXPECT_TRUE(seguinte->requisita(requisicaoTeste()).ok());
}

// A login the service refuses ends "Envia" with what its status says of the registry, and the command's
// failure row, as any failed call does.
TEST_F(Monitoramento, TokenRecusadoEncerraOComandoENaoEstendeOTokenGuardado) {
    // corpo is the service's reply, which reaches the user unchanged in the first red line. texto
    // is the command's own wording for that status, in the second line and in the log.
    const struct {
        int status;
        QString corpo, texto;
    } casos[] = {
        {400, uR"({"error":"invalid_grant"})"_s,
         u"Falha de Comunicação, verifique a URL no Cadastro de API"_s},
        {401, uR"({"message":"Unauthorized"})"_s,
         u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.status);
        // A token that expired 10 minutes ago, and a service that refuses a new one.
        t.executa(
            u"DELETE FROM kovra_mat.integracao_log;"
            "UPDATE kovra_mat.integracao_api SET token = 'revogado' WHERE id_integracao_api = 1;"
            "UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = LOCALTIMESTAMP(0) - interval "
            "'130 minutes' WHERE id_integracao_recurso = 1"_s);
        // The pointer is 130 minutes old, 10 past the limit of 120, so the command has to log in
        // again. If the refused login moved the pointer to the present, the old token would count
        // as valid for another 120 minutes.
        const QString antes = ponteiro(1);
        servico.limpa();
        servico.falha(u"POST"_s, u"/ravex/token"_s, c.status, c.corpo.toUtf8());
        interacao.mensagens.clear();
        auto m = run(4, 703);
        EXPECT_FALSE(m->executa(Acao::Envia));
        // The whole list is compared, so a third red line would fail the test as well.
        EXPECT_EQ(linhas(Cor::Vermelho), (QStringList{u"Erro ao executar "_s + c.corpo, c.texto}));
        EXPECT_EQ(m->falha().identificador, u"Validação Token Pendente"_s);
        EXPECT_EQ(m->falha().status, c.status);
        // Nothing was sent without a token.
        EXPECT_EQ(servico.requisicoes().size(), 1u);
        // The login's row and the command's; the pointer, and so the old token's validity, stay where they
        // were.
        const auto linhasLog = log();
        // The login writes its own row with "Falha" as it fails, and the command adds one with
        // "Cliente" when it ends. The log is emptied for each case, so exactly these two remain.
        ASSERT_EQ(linhasLog.size(), 2u);
        EXPECT_EQ(linhasLog[0].identificador, u"Atualização Token Falha INCLUSÃO"_s);
        EXPECT_EQ(linhasLog[0].situacao, u"Integração Pendente (Falha)"_s);
        EXPECT_EQ(linhasLog[0].resolve, 1);
        EXPECT_EQ(linhasLog[1].identificador, u"Validação Token Pendente INCLUSÃO"_s);
        EXPECT_EQ(linhasLog[1].situacao, u"Integração Pendente (Cliente)"_s);
        EXPECT_EQ(linhasLog[1].retorno, c.texto);
        EXPECT_EQ(ponteiro(1), antes);
        // A refused login leaves the old token stored, unlike a 401 on an ordinary call, which
        // wipes it. The token does no harm there because the unmoved pointer already marks it as
        // expired.
        EXPECT_EQ(
            t.valor(u"SELECT token FROM kovra_mat.integracao_api WHERE id_integracao_api = 1"_s).toString(),
            u"revogado"_s);
    }
    // The next command asks again instead of reusing the revoked token.
    servico.limpa();
    EXPECT_TRUE(run(4, 703)->Autenticacao(u"Authenticate"_s, 1));
    EXPECT_EQ(servico.requisicoes(u"/ravex/token"_s).size(), 1u);
}

TEST_F(Monitoramento, ValidacaoDaParametrizacaoEDoEstadoDoRomaneio) {
    // sql changes the fixture's data for one case, and an empty text leaves it as loaded.
    // mensagens is the complete list of red lines in order. recurso and identificador are those of
    // the last rule that failed. All texts are compared exactly, including a trailing space such
    // as the one in "Validação Romaneio ".
    struct Caso {
        const char *nome;
        int empresa, romaneio;
        QString sql;
        Acao acao;
        QStringList mensagens;
        QString recurso, identificador;
    };
    const QString api =
        u"Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique "
        "nos Parâmetros Comerciais, aba Sistema Monitoramento"_s;
    // The same status number has different meanings per service. In the cases below, 3 is a
    // released trip for PathFind but a cancelled one for Trafegus, and 2 is "being released" for
    // one and "sent" for the other. QString::arg fills the lowest marker first, so
    // status.arg(3).arg(700) sets status 3 on shipment 700.
    const QString status =
        u"UPDATE kovra_ven.romaneio SET status_monitoramento = %1 WHERE sequencial_romaneio = %2"_s;
    const Caso casos[] = {
        {"1 PathFind sem API",
         3,
         700,
         u"UPDATE kovra_ven.parametros SET id_api_carga_pathfind = NULL WHERE codigo_empresa = 3"_s,
         Acao::Envia,
         {api},
         u"Parametrização"_s,
         u"API não encontrada"_s},
        {"2 PathFind cancela sem liberar",
         3,
         700,
         status.arg(1).arg(700),
         Acao::Cancela,
         {u"Atenção viagem não liberada!"_s},
         u"Validação Romaneio "_s,
         u"Viagem não liberada"_s},
        {"3 Ravex sem API",
         4,
         703,
         u"UPDATE kovra_ven.parametros SET id_api_ravex = NULL WHERE codigo_empresa = 4"_s,
         Acao::Envia,
         {api},
         u"Parametrização"_s,
         u"API não encontrada"_s},
        {"4 Trafegus sem API",
         1,
         702,
         u"UPDATE kovra_ven.parametros SET id_api_carga_trafegus = NULL WHERE codigo_empresa = 1"_s,
         Acao::Envia,
         {api},
         u"Parametrização"_s,
         u"API não encontrada"_s},
        {"5 Trafegus sem PGR",
         1,
         702,
         u"UPDATE kovra_ven.parametros SET codigo_pgr_padrao = NULL WHERE codigo_empresa = 1"_s,
         Acao::Envia,
         {u"Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. "
          u"Verifique "
          "nos Parâmetros Comerciais, aba Sistema Monitoramento"_s},
         u"Parametrização"_s,
         u"Código PGR Padrão não encontrada"_s},
        {"6 Trafegus agendada",
         1,
         702,
         status.arg(1).arg(702),
         Acao::Envia,
         {u"Atenção Viagem Agendada, utilize a opção resolve!"_s},
         u"Validação Romaneio Trafegus"_s,
         u"702"_s},
        {"7 Trafegus cancelada",
         1,
         702,
         status.arg(3).arg(702),
         Acao::Cancela,
         {u"Atenção, Viagem Cancelada"_s},
         u"Validação Romaneio Trafegus"_s,
         u"702"_s},
        {"8 PathFind resolve sem envio",
         3,
         700,
         QString(),
         Acao::Resolve,
         {u"Atenção, viagem não enviada, utilize o botão Envia"_s},
         u"Validação Romaneio Pathfind"_s,
         u"700"_s},
        {"8 Trafegus resolve sem envio",
         1,
         702,
         QString(),
         Acao::Resolve,
         {u"Atenção, viagem não enviada, utilize o botão Envia"_s},
         u"Validação Romaneio Trafegus"_s,
         u"702"_s},
        {"9 PathFind liberada",
         3,
         700,
         status.arg(3).arg(700),
         Acao::Envia,
         {u"Viagem Liberada"_s},
         u"Validação Romaneio Pathfind"_s,
         u"700"_s},
        {"9 Trafegus cancelada",
         1,
         702,
         status.arg(3).arg(702),
         Acao::Resolve,
         {u"Atenção Viagem Cancelada"_s},
         u"Validação Romaneio Trafegus"_s,
         u"702"_s},
        {"10 PathFind em liberação",
         3,
         700,
         status.arg(2).arg(700),
         Acao::Envia,
         {u"Viagem em Liberação, utilize a opção Resolve"_s},
         u"Validação Romaneio Pathfind"_s,
         u"700"_s},
        {"10 Trafegus enviada",
         1,
         702,
         status.arg(2).arg(702),
         Acao::Envia,
         {u"Atenção Viagem Enviada!"_s},
         u"Validação Romaneio Trafegus"_s,
         u"702"_s},
        {"11 pedido sem id",
         3,
         701,
         QString(),
         Acao::Envia,
         {u"Atenção, pedido 2003 não possui id de monitoramento informado "_s},
         u"Validação Romaneio"_s,
         u"Pedido sem id de monitoramento"_s},
        {"12 nenhum poi",
         3,
         700,
         u"UPDATE kovra_ven.pedido SET rota_monitoramento_poi = NULL WHERE sequencial_romaneio = 700"_s,
         Acao::Envia,
         {u"Atenção, pedido 2001 não possui poi de monitoramento informado "_s},
         u"Validação Romaneio"_s,
         u"Pedido sem poi de monitoramento"_s},
        // Later rules still run after a failure: both messages, the last rule's fields.
        {"1 e 11",
         3,
         701,
         u"UPDATE kovra_ven.parametros SET id_api_carga_pathfind = NULL WHERE codigo_empresa = 3"_s,
         Acao::Envia,
         {api, u"Atenção, pedido 2003 não possui id de monitoramento informado "_s},
         u"Validação Romaneio"_s,
         u"Pedido sem id de monitoramento"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own database, so that a parameter set to NULL in one does not make
        // the next one fail for the wrong reason. The simulated service is the fixture's and is
        // shared by all cases.
        BancoTeste banco;
        carregaFixtureMonitoramento(banco, servico.urlBase());
        // The change comes after the fixture is loaded, which it alters, and before the command is
        // opened, so that values read on opening already include it.
        if (!c.sql.isEmpty())
            banco.executa(c.sql);
        InteracaoTeste i;
        i.respostas.push_back(true); // "Cancela" asks first
        MonitoramentoViagens m(banco.banco(), i);
        m.vCodigoEmpresa = c.empresa;
        m.vSequencialRomaneio = c.romaneio;
        abreComPlanejamento(m);
        EXPECT_FALSE(m.executa(c.acao));
        EXPECT_EQ(i.registros(Cor::Vermelho), c.mensagens);
        EXPECT_EQ(m.falha().recurso, c.recurso);
        EXPECT_EQ(m.falha().identificador, c.identificador);
        // 999 is not an HTTP status. The failure carries it when the command's own checks stop the
        // work, here before any request is made.
        EXPECT_EQ(m.falha().status, 999);
        // Nothing was sent, and a validation step is no resource of the registry: no log row.
        EXPECT_EQ(banco.valor(u"SELECT count(*) FROM kovra_mat.integracao_log"_s).toInt(), 0);
    }
    // The service was shared by all the cases, so one check after the loop covers them all.
    EXPECT_TRUE(servico.requisicoes().empty());
}

TEST_F(Monitoramento, LayoutSemServicoFalhaNaAutenticacao) {
    auto m = run(6, 0);
    EXPECT_EQ(m->titulo(), u"Integração Monioramento de Viagem"_s);
    // Company 6 opens normally and gets its title, but no API is chosen for it. The id stays 0 and
    // the problem shows up only when an action runs.
    EXPECT_EQ(m->vIdApi, 0);
    EXPECT_FALSE(m->executa(Acao::Envia));
    EXPECT_TRUE(linhas(Cor::Vermelho)
                    .contains(u"Atenção, recurso login não parametrizado no Console de Integração"_s));
    // A password of blanks is no password either, and nothing goes out.
    auto semLogin = run(4, 703);
    // Overrides the API that opening chose for company 4, so the login reads the credentials of
    // API 5 instead.
    semLogin->vIdApi = 5;
    interacao.mensagens.clear();
    EXPECT_FALSE(semLogin->executa(Acao::Envia));
    // The login's message, then the command's empty line for a silent abort.
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        (QStringList{u"Atenção, recurso login não parametrizado no Console de Integração"_s, QString()}));
    EXPECT_EQ(semLogin->falha().identificador, u"Autenticação Pendente"_s);
    EXPECT_TRUE(servico.requisicoes().empty());
}

TEST_F(Monitoramento, RecursoQueAApiNaoTem) {
    auto m = run(4, 703);
    // The name is looked up in the registry before anything is sent. Failing that lookup throws
    // instead of returning false, so a caller cannot carry on without a login.
    EXPECT_THROW(m->Autenticacao(u"Login"_s, 1), AbortoSilencioso);
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        QStringList{
            u"Atenção, recurso Login não parametrizado na API 1, verifique no console de Integração."_s});
    EXPECT_EQ(m->falha().identificador, u"Recurso Pendente"_s);
    EXPECT_TRUE(servico.requisicoes().empty());
}

TEST_F(Monitoramento, RequisicaoGuardaOIdECodificaOsMarcadores) {
    auto m = run(4, 703);
    ASSERT_TRUE(m->Autenticacao(u"Authenticate"_s, 1));
    RequisicaoMonitoramento r = requisicaoTeste();
    r.recurso = u"TesteViagem"_s;
    r.metodo = u"PUT"_s;
    // The values hold a slash, a space and a question mark on purpose. Each is percent-encoded
    // before it enters the address, so "7/8 ?" becomes "7%2F8%20%3F" and stays one path segment.
    // Left raw, the slash would add a segment and the question mark would start a query.
    r.marcadores = {{u":id_viagem"_s, u"7/8 ?"_s}, {u":idRoute"_s, u"R1"_s}};
    r.membroId = u"id"_s;
    // Names the table, its key column, the key value and the column that receives the returned id.
    // Together with membroId this makes the call store the id on shipment 703.
    r.gravacao = {
        u"kovra_ven.romaneio"_s, u"sequencial_romaneio"_s, 703, u"id_viagem_monitoramento"_s, {}, {}};
    r.chaveLog = QString(); // the returned id
    const Desfecho resposta = m->requisita(r);
    ASSERT_TRUE(resposta.ok());
    const auto recebidas = servico.requisicoes();
    // back() is the latest request; the login came before it.
    ASSERT_EQ(recebidas.back().metodo, u"PUT"_s);
    EXPECT_EQ(recebidas.back().alvo, u"/ravex/api/teste/7%2F8%20%3F/R1"_s);
    EXPECT_EQ(recebidas.back().corpo, R"({"codigo":"1"})");
    EXPECT_EQ(
        t.valor(u"SELECT id_viagem_monitoramento FROM kovra_ven.romaneio WHERE sequencial_romaneio = 703"_s)
            .toString(),
        resposta.id);
    EXPECT_EQ(linhas(Cor::Verde), QStringList{u"Teste enviado"_s});
    const LinhaLog linha = log().back();
    EXPECT_EQ(linha.recurso, u"TesteViagem"_s);
    // The request was a PUT, yet the row says INCLUSÃO: the suffix does not come from the HTTP
    // method.
    EXPECT_EQ(linha.identificador, u"Teste Enviado INCLUSÃO"_s);
    EXPECT_EQ(linha.chave, resposta.id);
    EXPECT_EQ(linha.resolve, 0);
    EXPECT_FALSE(ponteiro(3).isEmpty());
}

// Replies a registration cannot use, and an id the ERP does not hold: nothing is stored, nothing is sent
// under the missing id, and a reply sent as a success leaves a pending row, never "Integração Concluida".
TEST_F(Monitoramento, RespostaSemOIdOuSemJsonNaoGravaNada) {
    // chamadas is the number of requests expected to reach the service: 1 when the reply is at
    // fault, 0 when the shipment's id is empty or zero and the address cannot be built from it.
    const struct {
        const char *nome;
        QByteArray resposta; // null: the service's own
        QString idViagem;
        int chamadas;
    } casos[] = {
        {"sucesso sem o id", R"({"success":true,"data":{"recebido":null}})", u"7"_s, 1},
        {"sucesso com o id 0", R"({"success":true,"data":{"id":0}})", u"7"_s, 1},
        {"página em vez de JSON", "<html><body>Bad gateway</body></html>", u"7"_s, 1},
        {"id do ERP vazio", QByteArray(), QString(), 0},
        {"id do ERP zero", QByteArray(), u"0"_s, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        auto m = run(4, 703);
        // The login comes before the clearing, so its request and its log row do not count towards
        // chamadas.
        m->Autenticacao(u"Authenticate"_s, 1);
        servico.limpa();
        // The column is set back to NULL for each case. Otherwise an id left by an earlier case
        // would fail the check below, whatever this case did.
        t.executa(u"DELETE FROM kovra_mat.integracao_log; UPDATE kovra_ven.romaneio SET "
                  "id_viagem_monitoramento = NULL WHERE sequencial_romaneio = 703"_s);
        // isNull() separates "let the service answer as usual" from a prepared reply. The prepared
        // ones are sent with status 200, so the command must judge them by their content.
        if (!c.resposta.isNull())
            servico.falha(u"PUT"_s, u"/ravex/api/teste/"_s + c.idViagem + u"/R1"_s, 200, c.resposta);
        RequisicaoMonitoramento r = requisicaoTeste();
        r.recurso = u"TesteViagem"_s;
        r.metodo = u"PUT"_s;
        r.marcadores = {{u":id_viagem"_s, c.idViagem}, {u":idRoute"_s, u"R1"_s}};
        r.membroId = u"id"_s;
        r.gravacao = {
            u"kovra_ven.romaneio"_s, u"sequencial_romaneio"_s, 703, u"id_viagem_monitoramento"_s, {}, {}};
        const Desfecho d = m->requisita(r);
        EXPECT_TRUE(d.falhou());
        EXPECT_EQ(static_cast<int>(servico.requisicoes().size()), c.chamadas);
        EXPECT_TRUE(
            t.valor(
                 u"SELECT id_viagem_monitoramento IS NULL FROM kovra_ven.romaneio WHERE sequencial_romaneio = 703"_s)
                .toBool());
        EXPECT_EQ(m->falha().identificador, u"Teste Pendente"_s);
        // The status is 999 even where the service answered 200, because it is the command that
        // rejects the reply.
        EXPECT_EQ(m->falha().status, 999);
        EXPECT_TRUE(linhas(Cor::Vermelho).last().startsWith(u"Falha no teste: "_s));
        for (const LinhaLog &l : log())
            EXPECT_EQ(l.situacao, u"Integração Pendente (Falha)"_s) << l.identificador.toStdString();
        // The loop above passes on an empty log, so this count is needed. It shows one pending row
        // for each request sent and none when nothing was sent.
        EXPECT_EQ(log().size(), static_cast<size_t>(c.chamadas));
    }
}

// A text longer than its log column is cut to the column's width: the call's row is written, and the rows
// around it too.
TEST_F(Monitoramento, TextoMaiorQueAColunaECortadoSemPerderLinhas) {
    auto m = run(4, 703);
    m->Autenticacao(u"Authenticate"_s, 1);
    t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
    RequisicaoMonitoramento r = requisicaoTeste();
    // The long identifier sits between two short ones, so a failed insert would show both as its
    // own lost row and as damage to the neighbours.
    for (const QString &identificador : {u"Antes"_s, QString(300, u'x'), u"Depois"_s}) {
        r.identificadorSucesso = identificador;
        r.chaveLog = QString(150, u'7');
        EXPECT_TRUE(m->requisita(r).ok());
    }
    const auto linhasLog = log();
    ASSERT_EQ(linhasLog.size(), 3u);
    EXPECT_EQ(linhasLog[0].identificador, u"Antes INCLUSÃO"_s);
    // The suffix is lost here. With 300 letters, " INCLUSÃO" lies beyond character 200 and is cut
    // off with the rest, while the short identifiers keep theirs. The key goes from 150 characters
    // to 100.
    EXPECT_EQ(linhasLog[1].identificador, QString(200, u'x'));
    EXPECT_EQ(linhasLog[1].chave, QString(100, u'7'));
    EXPECT_EQ(linhasLog[2].identificador, u"Depois INCLUSÃO"_s);
}

// A call over https never follows a redirect to plain HTTP, where its token and body would travel in the
// clear.
TEST_F(Monitoramento, RedirecionamentoDeHttpsParaHttpNaoESeguido) {
    // A plain HTTP listener on a free port of 127.0.0.1, which must see no connection.
    const int aberto = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(aberto, 0);
    // The braces zero the structure, and port 0 asks the system to pick a free one. getsockname
    // below reads back which port it chose.
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    ASSERT_EQ(bind(aberto, reinterpret_cast<sockaddr *>(&endereco), tamanho), 0);
    // Once the socket listens, the kernel completes incoming connections by itself. Nobody has to
    // call accept for poll to notice one.
    ASSERT_EQ(listen(aberto, 4), 0);
    ASSERT_EQ(getsockname(aberto, reinterpret_cast<sockaddr *>(&endereco), &tamanho), 0);

    auto m = run(4, 703);
    m->Autenticacao(u"Authenticate"_s, 1);
    // The port is stored in network byte order and must be converted before it is written into the
    // address.
    servico.redireciona(u"/ravex/api/teste"_s,
                        u"http://127.0.0.1:%1/ravex/api/teste"_s.arg(ntohs(endereco.sin_port)));
    EXPECT_TRUE(m->requisita(requisicaoTeste()).falhou());
    pollfd espera{aberto, POLLIN, 0};
    // poll returns the number of ready descriptors, so 0 after 200 milliseconds means that no
    // connection arrived.
    EXPECT_EQ(poll(&espera, 1, 200), 0) << "the redirect to http was followed";
    close(aberto);
    // Shows that the https call did reach the service and received the redirect. Without this, the
    // silent listener would prove nothing.
    EXPECT_EQ(servico.requisicoes(u"/ravex/api/teste"_s).size(), 1u);
}

TEST_F(Monitoramento, FalhaQueEncerraOComandoETextosPorStatus) {
    // texto and cor describe the last message, the one the command adds after the request's own.
    // The same status can end differently per action: 404 has a text under Envia and an empty line
    // under EnviaCarga, and ProcessaRetorno closes in black.
    struct Caso {
        Acao acao;
        int status;
        QString texto;
        Cor cor;
    };
    const QString url = u"Falha de Comunicação, verifique a URL no Cadastro de API"_s;
    const Caso casos[] = {
        {Acao::Envia, 400, url, Cor::Vermelho},
        {Acao::Envia, 404, url, Cor::Vermelho},
        {Acao::Envia, 403, u"Falha de Comunicação, verifique as regras de Acesso a Internet"_s,
         Cor::Vermelho},
        {Acao::Envia, 401, u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s,
         Cor::Vermelho},
        {Acao::Envia, 500, QString(), Cor::Vermelho}, // a silent abort alone: an empty red line
        {Acao::EnviaCarga, 400, url, Cor::Vermelho},
        {Acao::EnviaCarga, 404, QString(), Cor::Vermelho}, // no 404 case for the vehicles
        {Acao::ProcessaRetorno, 401, u"Operation aborted"_s, Cor::Preto},
    };
    ASSERT_TRUE(run(4, 703)->Autenticacao(u"Authenticate"_s, 1)); // the token, logged once before
    for (const Caso &c : casos) {
        SCOPED_TRACE(MonitoramentoViagens::textoAcao(c.acao).toStdString() + " " + std::to_string(c.status));
        servico.limpa();
        servico.falha(QString(), u"/ravex/api/teste"_s, c.status,
                      R"({"success":false,"message":"recusado"})");
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        interacao.mensagens.clear();
        auto m = run(4, 703);
        // Replaces the service that opening chose for the company, so it must come after run() and
        // before executa().
        m->defineServico(std::make_unique<ServicoDeTeste>(requisicaoTeste()));
        EXPECT_FALSE(m->executa(c.acao));
        // Stops the test when there are fewer than two messages, because the next line counts back
        // two from the end.
        ASSERT_GE(interacao.mensagens.size(), 2u);
        // The request's own failure message, then the command's text for the status.
        const auto &falha = interacao.mensagens[interacao.mensagens.size() - 2];
        EXPECT_EQ(
            falha.texto,
            uR"(Falha no teste: {"success":false,"message":"recusado"}, verifique no console de integração)"_s);
        EXPECT_EQ(interacao.mensagens.back().texto, c.texto);
        EXPECT_EQ(interacao.mensagens.back().cor, c.cor);
        EXPECT_EQ(m->falha().status, c.status);
        // The command logs the failure under the request's resource (after a 401 the next command fetched
        // a new token first: its row is not this one).
        auto linhasLog = log();
        std::erase_if(linhasLog, [](const LinhaLog &l) { return l.recurso == u"Authenticate"_s; });
        // A refused login leaves two rows, its own and the command's. A refused request leaves
        // this single one.
        ASSERT_EQ(linhasLog.size(), 1u);
        EXPECT_EQ(linhasLog[0].recurso, u"Teste"_s);
        EXPECT_EQ(linhasLog[0].identificador, u"Teste Pendente INCLUSÃO"_s);
        EXPECT_EQ(linhasLog[0].chave, u"703"_s);
        EXPECT_EQ(linhasLog[0].envio, uR"({"codigo":"1"})"_s);
        // The log's reply column holds the text shown to the user, not the service's JSON. For
        // status 500 that text is empty.
        EXPECT_EQ(linhasLog[0].retorno, c.texto);
        EXPECT_EQ(linhasLog[0].situacao,
                  c.status >= 500 ? u"Integração Pendente (Servidor)"_s : u"Integração Pendente (Cliente)"_s);
    }
}

// Calls the log writer directly. Its arguments are resource, operation number, identifier, reply,
// sent body, key, status and the resolve flag; note that the reply comes before the body. The
// operation picks the suffix: 1 ALTERAÇÃO, 2 CONSULTA, 3 EXCLUSÃO, 4 PATCH. The status picks the
// situation: 201 is concluded, 302 is pending on the client side and 120 is unknown.
TEST_F(Monitoramento, RegrasDoLog) {
    auto m = run(4, 703);
    // A reply over 2000 characters is cut in both reply columns; the body is kept whole.
    const QString longo = QString(2500, u'x'), corpo = QString(3000, u'y');
    m->GravaLogIntegracao(u"teste"_s, 2, QString(), longo, corpo, u"703"_s, 201, 1);
    // Not a resource of the API: no row, no pointer moved.
    m->GravaLogIntegracao(u"Inexistente"_s, 0, u"X"_s, u"r"_s, u"e"_s, u"1"_s, 200, 1);
    // The route retrieval's pointer is the start of its next window: its rows never move it.
    m->GravaLogIntegracao(u"obterRotas"_s, 1, u"Rotas"_s, u"r"_s, u"e"_s, u"1"_s, 250, 1);
    m->GravaLogIntegracao(u"Teste"_s, 3, u"A"_s, u"r"_s, u"e"_s, u"1"_s, 302, 1);
    m->GravaLogIntegracao(u"Teste"_s, 4, u"B"_s, u"r"_s, u"e"_s, u"1"_s, 120, 1);
    const auto linhasLog = log();
    // Five calls leave four rows, as "Inexistente" writes none. The first call counts although it
    // says "teste" in lower case, so the resource name is matched without regard to case.
    ASSERT_EQ(linhasLog.size(), 4u);
    EXPECT_EQ(linhasLog[0].retorno.size(), 2000);
    EXPECT_EQ(linhasLog[0].mensagem.size(), 2000);
    EXPECT_EQ(linhasLog[0].envio.size(), 3000);
    // With an empty identifier the suffix stands alone, without a leading space.
    EXPECT_EQ(linhasLog[0].identificador, u"CONSULTA"_s);
    EXPECT_EQ(linhasLog[0].situacao, u"Integração Concluida"_s);
    EXPECT_EQ(linhasLog[1].identificador, u"Rotas ALTERAÇÃO"_s);
    EXPECT_EQ(ponteiro(4), QString());
    EXPECT_EQ(linhasLog[2].identificador, u"A EXCLUSÃO"_s);
    EXPECT_EQ(linhasLog[2].situacao, u"Integração Pendente (Cliente)"_s);
    EXPECT_EQ(linhasLog[3].identificador, u"B PATCH"_s);
    EXPECT_EQ(linhasLog[3].situacao, u"ERRO DESCONHECIDO"_s);
    EXPECT_EQ(linhasLog[3].resolve, 1);
    EXPECT_FALSE(ponteiro(2).isEmpty());
}

TEST_F(Monitoramento, CancelaRespondidoNaoNaoFazNada) {
    auto m = run(4, 703);
    interacao.respostas.push_back(false);
    EXPECT_FALSE(m->executa(Acao::Cancela));
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Pergunta),
              QStringList{u"Atenção! Confirma o cancelamento?!"_s});
    // Answering no is not an abort: there is not even a closing line, and executa simply returns
    // false.
    EXPECT_TRUE(linhas(Cor::Preto).isEmpty());
    EXPECT_TRUE(servico.requisicoes().empty());
    EXPECT_TRUE(log().empty());
}

// The order registration belongs to Ravex: a Trafegus company asking for it is told so.
TEST_F(Monitoramento, OperacaoAindaNaoDisponivelDizOQueFalta) {
    // Company 1 uses Trafegus. The message is built from the action's name and the integration's
    // name, so the user learns which combination was refused.
    auto m = run(1, 702);
    EXPECT_FALSE(m->executa(Acao::EnviaPedido));
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        QStringList{u"Atenção, a operação \"Envia Pedido\" da integração Trafegus ainda não está disponível "
                    "nesta versão do sistema."_s});
    EXPECT_TRUE(servico.requisicoes().empty()); // basic authentication asks for nothing
}

TEST(MonitoramentoRede, CertificadoNaoConfiavelFalhaUmaVez) {
    ConfiguracaoWeb configuracao{5};
    // The service must be declared before the database is loaded, because its address is written
    // into the registry.
    ServicoSimulado falso(kCredenciais, ServicoSimulado::Certificado::NaoConfiavel);
    BancoTeste t;
    carregaFixtureMonitoramento(t, falso.urlBase());
    InteracaoTeste interacao;
    MonitoramentoViagens m(t.banco(), interacao);
    m.vCodigoEmpresa = 4;
    m.vSequencialRomaneio = 703;
    abreComPlanejamento(m);
    EXPECT_FALSE(m.executa(Acao::Envia));
    EXPECT_TRUE(falso.requisicoes().empty()); // the handshake failed: nothing was sent
    // Status 0 means that no HTTP reply arrived at all, as opposed to 999 for a failure the
    // command finds by itself.
    EXPECT_EQ(m.falha().status, 0);
    // The login's row, then the command's: no token, nothing else was tried.
    EXPECT_EQ(t.valor(u"SELECT string_agg(identificador, '; ' ORDER BY id_integracao_log) "
                      "FROM kovra_mat.integracao_log"_s)
                  .toString(),
              u"Atualização Token Falha INCLUSÃO; Validação Token Pendente INCLUSÃO"_s);
}

TEST(MonitoramentoRede, ServidorQueNaoRespondeFalhaNoTempoLimite) {
    ConfiguracaoWeb configuracao(1);
    ServicoSimulado lento(kCredenciais);
    // The login's reply is held back for 5000 milliseconds, longer than the test allows the call
    // to take.
    lento.lento(u"/ravex/token"_s, 5000);
    BancoTeste t;
    carregaFixtureMonitoramento(t, lento.urlBase());
    InteracaoTeste interacao;
    MonitoramentoViagens m(t.banco(), interacao);
    m.vCodigoEmpresa = 4;
    abreComPlanejamento(m);
    QElapsedTimer relogio;
    // Started after the command is opened, so the time spent loading the database does not count.
    relogio.start();
    EXPECT_THROW(m.Autenticacao(u"Authenticate"_s, 1), AbortoSilencioso);
    // Less than 4000 milliseconds is below the service's delay of 5000, so the call must have
    // given up by its own limit and not because the reply came.
    EXPECT_LT(relogio.elapsed(), 4000);
    EXPECT_EQ(m.falha().identificador, u"Validação Token Pendente"_s);
    // The login was called directly and not through executa, so only its own row exists. The
    // command's closing row, seen in the previous test, is not written.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_mat.integracao_log"_s).toInt(), 1);
}

} // namespace
