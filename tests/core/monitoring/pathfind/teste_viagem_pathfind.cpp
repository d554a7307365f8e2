/*
 * Runs the send, resolve and cancel commands for manifest 700 against a test service that can be
 * told how to answer. Each test scripts the service through servico, calls executa, then compares
 * the monitoring status, the requests received, the messages by colour or the log rows. The status
 * column links the commands: what one leaves there decides what the next one does. Steps within a
 * test therefore depend on the earlier ones, and interacao.mensagens is cleared where older
 * messages would disturb a check.
 */
#include "../ViagemTeste.h"

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

const QString kRota = u"/pathfind/api/rotas/6000000700"_s;

class ViagemPathFind : public ViagemTeste {
protected:
    // COALESCE makes a null status read as 0, so a manifest without a status and a cancelled one
    // look the same to these tests.
    int status() const {
        return t
            .valor(u"SELECT COALESCE(status_monitoramento, 0) FROM kovra_ven.romaneio "
                   "WHERE sequencial_romaneio = 700"_s)
            .toInt();
    }
};

// The whole life of a release, each state as the state table moves it: a release that failed leaves the
// loading confirmed (1); "Resolve" asks again (2), then polls while pending and until "DONE" (3);
// "Cancela" reverts it (0).
TEST_F(ViagemPathFind, EnviaResolveECancelaMovemOStatus) {
    // This failure has to be spent on the send below: the first Resolve posts to the same address
    // and is expected to get through.
    servico.falha(u"POST"_s, kRota + u"/liberacao"_s, 503, QByteArray(), 0, 1);
    // One pending reply splits the polling in two: the second Resolve stays at 2, the third gets
    // the final answer.
    servico.liberacaoPendente(1);
    EXPECT_FALSE(executa(3, 700, Acao::Envia));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(ultimoRecurso, u"LiberarViagem"_s);
    const QString url = servico.urlBase() + kRota + u"/liberacao"_s;
    EXPECT_EQ(ultimoEnvio, u"Apenas url: "_s + url);
    // Loading: one object with the route and its points of interest, as strings.
    const auto carga = servico.requisicoes(u"/pathfind/api/rotas/carregamento"_s);
    ASSERT_EQ(carga.size(), 1u);
    EXPECT_EQ(carga[0].corpo, R"([{"idRoute":"6000000700","pois":["POI2001","POI2002"]}])");

    ASSERT_TRUE(executa(3, 700, Acao::Resolve));
    EXPECT_EQ(status(), 2);
    // The rejected POST counts as received too, so index 1 is the repeat made by Resolve, not the
    // first attempt.
    const auto liberacoes = servico.requisicoes(kRota + u"/liberacao"_s);
    ASSERT_EQ(liberacoes.size(), 2u);
    EXPECT_EQ(liberacoes[1].metodo, u"POST"_s);
    EXPECT_EQ(liberacoes[1].corpo, "{}");

    // One clearing serves both polls, because the pending one writes no green line and the
    // finished one adds no highlighted line.
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(3, 700, Acao::Resolve));
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(linhas(Cor::Destaque), QStringList{u"Processo de Liberação Viagem pendente no Pathfind"_s});
    ASSERT_TRUE(executa(3, 700, Acao::Resolve));
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(linhas(Cor::Verde), QStringList{u"Processo de Liberação de Viagem Concluído"_s});

    ASSERT_TRUE(executa(3, 700, Acao::Cancela));
    EXPECT_EQ(status(), 0);
    // Checked with contains because the green line of the finished poll is still in the list.
    EXPECT_TRUE(linhas(Cor::Verde).contains(u"Liberação de Viagem Cancelada"_s));

    // Each success logged with the URL it called, keyed by the manifest; the failed release by the command.
    QStringList registro;
    for (const LinhaLog &l : log())
        if (l.recurso != u"Authenticate"_s)
            registro << l.recurso + u'|' + l.identificador + u'|' + l.chave + u'|' + l.envio;
    // The list is compared whole and in order, so it also proves that the poll answered with
    // pending leaves no row.
    EXPECT_EQ(registro,
              QStringList(
                  {u"confirmarCarregamento|Confirmação de Careregamento Concluído INCLUSÃO|700|"_s +
                       servico.urlBase() + u"/pathfind/api/rotas/carregamento"_s,
                   u"liberarViagem|Liberação de Viagem Pendente INCLUSÃO|700|Apenas url: "_s + url,
                   u"liberarViagem|Liberação de Viagem Concluído INCLUSÃO|700|"_s + url,
                   u"consultaliberacaoViagem|Processo de Liberação de Viagem Concluído INCLUSÃO|700|"_s + url,
                   u"reverterliberacaoViagem|Processo de Cancelamento da Liberação de Viagem Concluído "
                   "INCLUSÃO|700|"_s +
                       servico.urlBase() + kRota + u"/reversao"_s}));
}

// Without a failure one send makes both calls, loading first, and stops at 2: an accepted release
// still has to be confirmed through Resolve.
TEST_F(ViagemPathFind, EnviaDoZeroAoDois) {
    ASSERT_TRUE(executa(3, 700, Acao::Envia)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_EQ(status(), 2);
    EXPECT_EQ(chamadas(), QStringList({u"POST /pathfind/api/rotas/carregamento"_s,
                                       u"POST "_s + kRota + u"/liberacao"_s}));
    EXPECT_EQ(linhas(Cor::Verde), QStringList{u"Carregamento de Pedidos confirmado"_s});
    EXPECT_EQ(
        linhas(Cor::Destaque),
        QStringList{u"Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi "
                    "Liberada pelo sistema de monitoramento"_s});
    EXPECT_EQ(linhas(Cor::Preto).mid(1),
              QStringList({u"Integração Monitoramento de Viagens.."_s, u"Enviando Carregamento dos Pedidos"_s,
                           u"Enviando Liberação de Viagem"_s}));
}

// The loading is the gate for the release: when its confirmation fails, no second request is made
// and the status keeps its starting 0.
TEST_F(ViagemPathFind, ConfirmacaoFalhaNaoPedeLiberacao) {
    servico.falha(u"POST"_s, u"/pathfind/api/rotas/carregamento"_s, 500, R"({"status":"ERROR"})");
    EXPECT_FALSE(executa(3, 700, Acao::Envia));
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(chamadas(), QStringList{u"POST /pathfind/api/rotas/carregamento"_s});
    // value(0) gives an empty string when nothing red was written, so the check fails instead of
    // reading past the list.
    EXPECT_EQ(
        linhas(Cor::Vermelho).value(0),
        uR"(Atenção! Falha na Confirmação do Carregamento de Pedidos - {"status":"ERROR"}, verique no console de integração)"_s);
    EXPECT_EQ(log().back().identificador, u"Confirmação de Careregamento Pendente INCLUSÃO"_s);
}

// A release the service never completes can be reverted: "Cancela" at 2 goes back to 0.
TEST_F(ViagemPathFind, CancelaComLiberacaoPendente) {
    ASSERT_TRUE(executa(3, 700, Acao::Envia));
    ASSERT_EQ(status(), 2);
    interacao.mensagens.clear();
    ASSERT_TRUE(executa(3, 700, Acao::Cancela)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
    EXPECT_EQ(status(), 0);
    EXPECT_EQ(servico.requisicoes(kRota + u"/reversao"_s).size(), 1u);
    EXPECT_EQ(linhas(Cor::Verde), QStringList{u"Liberação de Viagem Cancelada"_s});
}

// A reply that does not say the awaited status: without one it is a failure of the call; with another it
// is told, and the state stays.
TEST_F(ViagemPathFind, RespostaSemStatusOuComOutroStatus) {
    // statusInicial serves twice, as the state written before the command and as the one expected
    // after it, because none of these replies may move the status.
    const struct {
        const char *nome;
        int statusInicial;
        Acao acao;
        QString metodo, caminho;
        int codigo;
        QByteArray corpo;
        QString vermelha;
    } casos[] = {
        {"consulta sem status", 2, Acao::Resolve, u"GET"_s, kRota + u"/liberacao"_s, 200,
         R"({"state":"DONE"})", uR"(Atenção! Falha na Liberação da Viagem - {"state":"DONE"})"_s},
        {"reversão sem status", 3, Acao::Cancela, u"POST"_s, kRota + u"/reversao"_s, 200,
         R"({"message":"ok"})",
         uR"(Atenção! Falha no Cancelamento da Liberação da Viagem - {"message":"ok"})"_s},
        {"reversão recusada", 3, Acao::Cancela, u"POST"_s, kRota + u"/reversao"_s, 409,
         R"({"status":"NOT_RELEASED"})", uR"(statuscode: 409 error: {"status":"NOT_RELEASED"})"_s},
        // A page in place of the service's answer confirms nothing, whatever its status.
        {"confirmação respondida com uma página", 0, Acao::Envia, u"POST"_s,
         u"/pathfind/api/rotas/carregamento"_s, 200, "<html><body>Manutenção</body></html>",
         u"Atenção! Falha na Confirmação do Carregamento de Pedidos - <html><body>Manutenção</body></html>, "
         "verique no console de integração"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Writing the status straight to the table lets a case start at 2 or 3 without running the
        // commands that lead there.
        t.executa(
            u"UPDATE kovra_ven.romaneio SET status_monitoramento = %1 WHERE sequencial_romaneio = 700"_s.arg(
                c.statusInicial));
        servico.limpa();
        servico.falha(c.metodo, c.caminho, c.codigo, c.corpo);
        interacao.mensagens.clear();
        EXPECT_FALSE(executa(3, 700, c.acao));
        EXPECT_EQ(status(), c.statusInicial);
        // The 409 is told with its code, while the replies with 200 are told by the step that
        // failed plus the body received.
        EXPECT_EQ(linhas(Cor::Vermelho).value(0), c.vermelha);
        EXPECT_TRUE(linhas(Cor::Verde).isEmpty());
    }
}

} // namespace
