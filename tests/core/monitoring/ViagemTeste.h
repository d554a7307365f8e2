#pragma once

// What the trip-flow tests of each monitoring service share: a run of the monitoring form on a manifest of
// the monitoring fixture, against the simulated services, and readers of what it left behind (the log's
// lines by colour, the integration log's rows, a request body member by member).

#include "AbreMonitoramento.h"
#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "ServicoSimulado.h"
#include "common/bd/Consulta.h"
#include "monitoring/MonitoramentoViagens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace viagem_teste {

using Json = nlohmann::ordered_json;
using Acao = MonitoramentoViagens::Acao;
using Cor = Interacao::Cor;

struct LinhaLog {
    QString recurso, identificador, chave, situacao, envio;
    int resolve;
};

class ViagemTeste : public ::testing::Test {
protected:
    void SetUp() override { carregaFixtureMonitoramento(t, servico.urlBase()); }

    // Runs one command of the monitoring form on the manifest, as its buttons do ("Cancela" confirmed).
    bool executa(int empresa, double romaneio, Acao acao) {
        interacao.respostas.push_back(true);
        MonitoramentoViagens m(t.banco(), interacao);
        m.vCodigoEmpresa = empresa;
        m.vSequencialRomaneio = romaneio;
        abreComPlanejamento(m);
        const bool ok = m.executa(acao);
        interacao.respostas.clear();
        ultimoRecurso = m.falha().recurso;
        ultimoEnvio = m.falha().envio;
        return ok;
    }

    QStringList linhas(Cor cor) const { return interacao.registros(cor); }

    // The Ravex route retrieval's resources: the route list with its pointer two hours ago (one day's
    // window up to now) and the route items under the resource id given.
    void recursosRotasRavex(int idItens) {
        t.executa(QStringLiteral("UPDATE kovra_mat.integracao_recurso SET stored_procedure = "
                                 "'/api/roteirizacao/rotas?', ponteiro_integracao = LOCALTIMESTAMP(0) - "
                                 "interval '2 hours' WHERE id_integracao_recurso = 4; "
                                 "INSERT INTO kovra_mat.integracao_recurso (id_integracao_recurso, "
                                 "id_integracao_api, nome_recurso, stored_procedure) VALUES (%1, 1, "
                                 "'obterItensRota', '/api/roteirizacao/rotas/:id_rota/itens')")
                      .arg(idItens));
    }

    // The route retrieval's pointer, and a date-time after it as the service dates a route.
    QDateTime ponteiroRotas() const {
        return t
            .valor(QStringLiteral("SELECT ponteiro_integracao FROM kovra_mat.integracao_recurso "
                                  "WHERE id_integracao_recurso = 4"))
            .toDateTime();
    }
    static std::string isoRavex(const QDateTime &momento) {
        return momento.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'")).toStdString();
    }

    std::vector<LinhaLog> log() const {
        Consulta q(t.banco(),
                   QStringLiteral("SELECT r.nome_recurso, l.identificador, l.chave, l.situacao, "
                                  "l.json_envio, l.resolve_integracao FROM kovra_mat.integracao_log l "
                                  "JOIN kovra_mat.integracao_recurso r USING (id_integracao_recurso) "
                                  "ORDER BY l.id_integracao_log"));
        q.executa();
        std::vector<LinhaLog> linhas;
        while (q.proxima())
            linhas.push_back({q.texto(QStringLiteral("nome_recurso")),
                              q.texto(QStringLiteral("identificador")), q.texto(QStringLiteral("chave")),
                              q.texto(QStringLiteral("situacao")), q.texto(QStringLiteral("json_envio")),
                              q.inteiro(QStringLiteral("resolve_integracao"))});
        return linhas;
    }

    // "METHOD path" of every request the services received but the logins.
    QStringList chamadas() const {
        QStringList l;
        for (const auto &r : servico.requisicoes())
            if (!r.caminho.endsWith(QStringLiteral("/token")) && !r.caminho.endsWith(QStringLiteral("/auth")))
                l << r.metodo + u' ' + r.caminho;
        return l;
    }

    // The body of the first request of that method to the path the services received.
    QByteArray corpo(const QString &metodo, const QString &caminho) const {
        for (const auto &r : servico.requisicoes(caminho))
            if (r.metodo == metodo)
                return r.corpo;
        ADD_FAILURE() << "nada recebido em " << metodo.toStdString() << ' ' << caminho.toStdString();
        return QByteArray();
    }

    ConfiguracaoWeb configuracao{5};
    ServicoSimulado servico{{QStringLiteral("ravex:kovra.teste:senha-ravex-1"),
                             QStringLiteral("pathfind:kovra.teste:uuid-pathfind-1"),
                             QStringLiteral("trafegus:kovra.teste:senha-trafegus-1")},
                            ServicoSimulado::Certificado::Confiavel,
                            QStringLiteral("OPER-1")};
    BancoTeste t;
    InteracaoTeste interacao;
    QString ultimoRecurso, ultimoEnvio;
};

// The body's members, in their order, each with its value and JSON type, against the expected object.
inline void confereCorpo(const QByteArray &corpo, const Json &esperado) {
    const Json lido = Json::parse(corpo.toStdString(), nullptr, false);
    ASSERT_TRUE(lido.is_object()) << corpo.toStdString();
    std::vector<std::string> nomesLidos, nomesEsperados;
    for (const auto &[nome, valor] : lido.items())
        nomesLidos.push_back(nome);
    for (const auto &[nome, valor] : esperado.items())
        nomesEsperados.push_back(nome);
    EXPECT_EQ(nomesLidos, nomesEsperados);
    for (const auto &[nome, valor] : esperado.items()) {
        if (!lido.contains(nome))
            continue;
        EXPECT_STREQ(lido[nome].type_name(), valor.type_name()) << nome;
        EXPECT_EQ(lido[nome], valor) << nome;
    }
}

} // namespace viagem_teste
