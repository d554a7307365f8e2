#include "../ViagemTeste.h"
#include "common/Erros.h"
#include "monitoring/trafegus/RegrasTrafegus.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

// Manifest 702 of company 1 (Trafegus), its trip inserted at Trafegus as 555.
const QString kStatusViagem = u"/trafegus/viagem/555/status"_s;

class ViagemTrafegus : public ViagemTeste {
protected:
    void SetUp() override {
        ViagemTeste::SetUp();
        t.executa(
            u"UPDATE kovra_ven.romaneio SET id_viagem_trafegus = 555 WHERE sequencial_romaneio = 702"_s);
    }

    void defineStatus(int status) {
        t.executa(
            u"UPDATE kovra_ven.romaneio SET status_monitoramento = %1 WHERE sequencial_romaneio = 702"_s.arg(
                status));
    }
    int status() const {
        return t
            .valor(u"SELECT status_monitoramento FROM kovra_ven.romaneio WHERE sequencial_romaneio = 702"_s)
            .toInt();
    }

    // "resource|identifier|key|situation|status message" of every row but the authentication's.
    QStringList registro() const {
        Consulta q(
            t.banco(),
            u"SELECT upper(r.nome_recurso) || '|' || l.identificador || '|' || l.chave || '|' || l.situacao "
            "|| '|' || l.mensagem_retorno AS linha FROM kovra_mat.integracao_log l "
            "JOIN kovra_mat.integracao_recurso r USING (id_integracao_recurso) "
            "WHERE upper(r.nome_recurso) <> 'AUTHENTICATE' ORDER BY l.id_integracao_log"_s);
        q.executa();
        QStringList linhas;
        while (q.proxima())
            linhas << q.texto(u"linha"_s);
        return linhas;
    }
};

// The confirmation and the cancellation of the trip: the exact body, the trip id in the URL, basic
// authentication and the application header; 201 moves the manifest and logs the outcome as "Sucesso".
TEST_F(ViagemTrafegus, ResolveEfetivaECancelaCancelaAViagem) {
    // Each case on a trip of its own: Trafegus takes no change of a cancelled trip.
    struct Caso {
        int idViagem;
        int inicial;
        Acao acao;
        QByteArray corpo;
        int final;
        QString mensagem, linhaLog;
    };
    const Caso casos[] = {
        {555, 1, Acao::Resolve, R"( {"status_viagem": {"id_novo_status": 1}})", 2,
         u"Viagem Efetivada com sucesso!"_s,
         u"ATUALIZARVIAGEM|Efetivando viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
        {556, 1, Acao::Cancela, R"( {"status_viagem": {"id_novo_status": 2}})", 3,
         u"Viagem Cancelada com sucesso!"_s,
         u"CANCELARVIAGEM|Cancelamento viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
        {557, 2, Acao::Cancela, R"( {"status_viagem": {"id_novo_status": 2}})", 3,
         u"Viagem Cancelada com sucesso!"_s,
         u"CANCELARVIAGEM|Cancelamento viagem INCLUSÃO|702|Integração Concluida|Sucesso"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.linhaLog.toStdString() + " de " + std::to_string(c.inicial));
        defineStatus(c.inicial);
        t.executa(
            u"UPDATE kovra_ven.romaneio SET id_viagem_trafegus = %1 WHERE sequencial_romaneio = 702"_s.arg(
                c.idViagem));
        t.executa(u"DELETE FROM kovra_mat.integracao_log"_s);
        servico.limpa();
        interacao.mensagens.clear();

        ASSERT_TRUE(executa(1, 702, c.acao)) << linhas(Cor::Vermelho).join(u'\n').toStdString();
        EXPECT_EQ(status(), c.final);
        const auto chamadas = servico.requisicoes(u"/trafegus/viagem/%1/status"_s.arg(c.idViagem));
        ASSERT_EQ(chamadas.size(), 1u);
        EXPECT_EQ(chamadas[0].metodo, u"PUT"_s);
        EXPECT_EQ(chamadas[0].corpo, c.corpo);
        EXPECT_EQ(chamadas[0].cabecalhos.value(u"x-app-trafegus"_s),
                  QLatin1String(ConfiguracaoWeb::kAplicacaoTrafegus));
        EXPECT_TRUE(chamadas[0].cabecalhos.value(u"authorization"_s).startsWith(u"Basic "_s));
        EXPECT_EQ(linhas(Cor::Verde), QStringList{c.mensagem});
        EXPECT_EQ(registro(), QStringList{c.linhaLog});
    }
}

// A status the command has nothing to do at calls nothing: "Resolve" of a confirmed trip, "Cancela" of a
// manifest never sent.
TEST_F(ViagemTrafegus, SemViagemAMudarNaoChamaOServico) {
    defineStatus(2);
    EXPECT_TRUE(executa(1, 702, Acao::Resolve));
    defineStatus(0);
    EXPECT_TRUE(executa(1, 702, Acao::Cancela));
    EXPECT_TRUE(servico.requisicoes(kStatusViagem).empty());
    EXPECT_EQ(status(), 0);
}

// A confirmation Trafegus answers with another status: its reply in red, the manifest unchanged, one row
// with that status and "Falha". A cancellation the service cannot answer keeps the manifest as it was.
TEST_F(ViagemTrafegus, RecusaEFalhaMantemORomaneio) {
    defineStatus(1);
    servico.falha(u"PUT"_s, kStatusViagem, 400, R"({"error":["Viagem em andamento"]})");
    EXPECT_FALSE(executa(1, 702, Acao::Resolve));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(linhas(Cor::Vermelho), QStringList{u"{\"error\":[\"Viagem em andamento\"]}"_s});
    EXPECT_EQ(
        registro(),
        QStringList{u"ATUALIZARVIAGEM|Efetivando viagem INCLUSÃO|702|Integração Pendente (Cliente)|Falha"_s});

    servico.limpa();
    interacao.mensagens.clear();
    servico.falha(u"PUT"_s, kStatusViagem, 503, R"({"error":["Indisponível"]})");
    EXPECT_FALSE(executa(1, 702, Acao::Cancela));
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(
        linhas(Cor::Vermelho),
        QStringList{u"Atenção! Falha no cancelamento da viagem - {\"error\":[\"Indisponível\"]}, verique no "
                    "console de integração"_s});
}

// The forecasts carry the offset of the time given, to the minute and with its sign; UTC (or a zone at
// UTC) is "Z".
TEST(RegrasTrafegus, DataHoraComDeslocamento) {
    const QDate dia(2024, 3, 5);
    const QTime hora(14, 17, 9, 7);
    const std::pair<QTimeZone, QString> casos[] = {
        {QTimeZone(-3 * 3600), u"2024-03-05T14:17:09.007-03:00"_s},
        {QTimeZone(5 * 3600 + 45 * 60), u"2024-03-05T14:17:09.007+05:45"_s},
        {QTimeZone(-(9 * 3600 + 30 * 60)), u"2024-03-05T14:17:09.007-09:30"_s},
        {QTimeZone::utc(), u"2024-03-05T14:17:09.007Z"_s},
        {QTimeZone(0), u"2024-03-05T14:17:09.007Z"_s},
    };
    for (const auto &[zona, esperado] : casos)
        EXPECT_EQ(dataHoraTrafegus(QDateTime(dia, hora, zona)), esperado);
}

// The client errors say what to check; every other status passes.
TEST(RegrasTrafegus, ValidaStatusHttp) {
    const std::pair<long, QString> casos[] = {
        {400, u"Falha de Comunicação, verifique a URL no Cadastro de API"_s},
        {404, u"Falha de Comunicação, verifique a URL no Cadastro de API"_s},
        {401, u"Acesso não Autorizado, verifique as Credenciais no Cadastro de API"_s},
        {403, u"Falha de Comunicação, verifique as regras de Acesso a Internet"_s},
        {409, u"Falha de Comunicação"_s},
        {499, u"Falha de Comunicação"_s},
    };
    for (const auto &[status, mensagem] : casos) {
        try {
            ValidaStatusHttp(status);
            ADD_FAILURE() << status;
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), mensagem) << status;
        }
    }
    for (long status : {0L, 200L, 201L, 399L, 500L, 503L})
        EXPECT_NO_THROW(ValidaStatusHttp(status)) << status;
}

} // namespace
