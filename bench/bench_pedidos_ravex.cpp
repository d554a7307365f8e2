// "Envia Pedidos" of 500 orders of 5 items each to the simulated Ravex service, whose clients and products
// Ravex knows already: 3,000 HTTPS calls (each order, then its items). Beside it, in the same run, the
// same 3,000 calls made by a bare libcurl loop on one reused handle, and the same loop writing, after each
// order's calls, what the command cannot do without: the order's and its items' Ravex ids and its "E"
// mark, in the command's own statement. The command must cost at most 1.5 times the bare calls plus those
// writes. The writes are counted as they cost in that loop, made between the calls as the command must
// make them so that a crash loses no id: there they cost two to three times what the same statements
// cost back to back, which are timed too and shown beside, with the ratio they would give.
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_pedidos_ravex [orders]

#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoMuda.h"
#include "Medidas.h"
#include "ServicoSimulado.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ravex/PedidoRavex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kItens = 5;

// Called after an order's calls with the ids Ravex gave the order and its items.
using AoFimDoPedido = std::function<void(int pedido, long long id, const QVariantList &idsItens)>;

// The same calls on one bare libcurl handle: each order, then its items under the id Ravex gave it.
bool lacoCurl(const QString &base, const QString &token, int pedidos, const AoFimDoPedido &aoFim = {}) {
    CURL *curl = curl_easy_init();
    const QByteArray ca = ServicoSimulado::caCertificados().toLocal8Bit(),
                     autorizacao = "Authorization: Bearer " + token.toUtf8(),
                     urlPedido = (base + u"/ravex/api/pedido"_s).toUtf8();
    curl_slist *cabecalhos = curl_slist_append(nullptr, "Content-Type: application/json");
    cabecalhos = curl_slist_append(cabecalhos, autorizacao.constData());
    std::string resposta;
    auto chama = [&](const QByteArray &url, const std::string &corpo) {
        resposta.clear();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, corpo.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, guardaResposta);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta);
        long status = 0;
        return curl_easy_perform(curl) == CURLE_OK &&
               curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    };
    bool ok = true;
    for (int p = 0; ok && p < pedidos; ++p) {
        const std::string pedido =
            R"({"numero":")" + std::to_string(10000 + p) +
            R"(","estimativaEntrega":"2024-05-01T00:00:00.000Z","dataPedido":"2024-05-01T00:00:00.000Z",)"
            R"("pesoBruto":"50.00","pesoLiquido":"50.00","valorPedido":"125.00","observacoes":"",)"
            R"("unidadeId":"77","pontoReferenciaId":"6001"})";
        ok = chama(urlPedido, pedido);
        if (!ok)
            break;
        const long long id = nlohmann::json::parse(resposta, nullptr, false).value("data", 0LL);
        const QByteArray urlItens =
            (base + u"/ravex/api/pedido/"_s + QString::number(id) + u"/item"_s).toUtf8();
        QVariantList idsItens;
        for (int i = 0; ok && i < kItens; ++i) {
            ok = chama(urlItens, R"({"quantidade":"10","valorUnitario":"2.5","produtoId":"7003"})");
            if (aoFim)
                idsItens.append(nlohmann::json::parse(resposta, nullptr, false).value("data", 0LL));
        }
        if (ok && aoFim)
            aoFim(10000 + p, id, idsItens);
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    return ok;
}

// The orders and items forget their Ravex ids and marks, so that every round sends them all.
void esquece(const BancoTeste &t) {
    t.executa(u"UPDATE kovra_ven.pedido SET id_integracao_ravex = NULL WHERE sequencial_pedido >= 10000; "
              "UPDATE kovra_ven.item_pedido SET id_integracao_ravex = NULL WHERE sequencial_pedido >= 10000; "
              "DELETE FROM kovra_ven.pedido_integracao WHERE sequencial_pedido >= 10000; "
              "DELETE FROM kovra_mat.integracao_log"_s);
}

// The writes the command must make, the way it makes them: for each order, its Ravex id, its items' ids
// and its "E" mark in the command's statement, prepared once.
class EscritaPedidos {
public:
    explicit EscritaPedidos(const BancoTeste &t) : m_grava(t.banco(), PedidoRavex::sqlGravaIds()) {
        Consulta itens(t.banco(),
                       u"SELECT sequencial_pedido, sequencial_item_pedido FROM kovra_ven.item_pedido "
                       "WHERE sequencial_pedido >= 10000 ORDER BY 1, 2"_s);
        itens.completa().executa();
        while (itens.proxima())
            m_itens[itens.inteiro(u"sequencial_pedido"_s)].append(itens.inteiro(u"sequencial_item_pedido"_s));
    }

    void grava(int pedido, long long id, const QVariantList &idsItens) {
        PedidoRavex::gravaIds(m_grava, pedido, true, id, m_itens[pedido], idsItens, true);
    }

    // Every order's writes by themselves, one after the other.
    void gravaTodos() {
        long long id = 1;
        for (const auto &[pedido, itensPedido] : m_itens) {
            QVariantList ids;
            for (qsizetype i = 0; i < itensPedido.size(); ++i)
                ids.append(++id);
            grava(pedido, ++id, ids);
        }
    }

private:
    Consulta m_grava;
    std::map<int, QVariantList> m_itens;
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int pedidos = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    constexpr int kRodadas = 7;
    try {
        ConfiguracaoWeb configuracao;
        ServicoSimulado servico({u"ravex:kovra.teste:senha-ravex-1"_s});
        BancoTeste t;
        carregaFixtureMonitoramento(t, servico.urlBase());
        carregaFixture(t, u"sql/base_pedido_ravex.sql"_s);
        // Orders of client 102 (registered at Ravex) with five items of product 3 (registered too).
        t.executa(u"SELECT teste.pedido(p, 4, DATE '2024-05-01', p_cliente => 102), "
                  "teste.item(p, 2, 10), teste.item(p, 2, 10), teste.item(p, 2, 10), teste.item(p, 2, 10), "
                  "teste.item(p, 2, 10) FROM generate_series(10000, %1) AS p; "
                  "UPDATE kovra_ven.item_pedido SET sequencial_produto = 3, codigo_produto = 503 "
                  "WHERE sequencial_pedido >= 10000; ANALYZE"_s.arg(10000 + pedidos - 1));
        LimpaClausulaIn(t.banco(), 1);
        t.executa(
            u"INSERT INTO kovra.clausula_in (chave, numero) SELECT 1, p FROM generate_series(10000, %1) "
            "AS p"_s.arg(10000 + pedidos - 1));

        EscritaPedidos escrita(t);
        std::vector<double> comando, curl, bd, curlComEscritas;
        int chamadas = 0;
        QString token;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            esquece(t);
            servico.limpa();
            InteracaoMuda interacao;
            MonitoramentoViagens run(t.banco(), interacao);
            run.vCodigoEmpresa = 4;
            run.vSequencialPedido = 10000;
            run.abre();
            QElapsedTimer relogio;
            relogio.start();
            if (!run.executa(MonitoramentoViagens::Acao::EnviaPedido)) {
                std::fprintf(stderr, "o comando falhou: %s\n", qPrintable(interacao.ultimoErro));
                return 1;
            }
            comando.push_back(relogio.nsecsElapsed() / 1e6);
            chamadas = static_cast<int>(servico.requisicoes().size());
            token = run.accessToken;

            relogio.restart();
            if (!lacoCurl(servico.urlBase(), token, pedidos)) {
                std::fprintf(stderr, "o laço de libcurl falhou\n");
                return 1;
            }
            curl.push_back(relogio.nsecsElapsed() / 1e6);

            esquece(t);
            relogio.restart();
            escrita.gravaTodos();
            bd.push_back(relogio.nsecsElapsed() / 1e6);

            esquece(t);
            relogio.restart();
            if (!lacoCurl(servico.urlBase(), token, pedidos,
                          [&escrita](int p, long long id, const QVariantList &ids) {
                              escrita.grava(p, id, ids);
                          })) {
                std::fprintf(stderr, "o laço de libcurl com escritas falhou\n");
                return 1;
            }
            curlComEscritas.push_back(relogio.nsecsElapsed() / 1e6);
        }
        // Each round's measures are taken one right after the other, so the ratios are taken round by round
        // and their median kept: the machine's speed drifts between rounds more than within one.
        std::vector<double> razoes, razoesJuntas;
        for (size_t i = 0; i < comando.size(); ++i) {
            razoes.push_back((comando[i] - (curlComEscritas[i] - curl[i])) / curl[i]);
            razoesJuntas.push_back((comando[i] - bd[i]) / curl[i]);
        }
        std::printf("%d pedidos de %d itens, %d rodadas            mediana\n", pedidos, kItens, kRodadas);
        std::printf("comando Envia Pedidos (%d chamadas)     %8.1f ms\n", chamadas, mediana(comando));
        std::printf("laço libcurl num só handle              %8.1f ms\n", mediana(curl));
        std::printf("laço libcurl escrevendo cada pedido     %8.1f ms\n", mediana(curlComEscritas));
        std::printf("as mesmas escritas uma após a outra     %8.1f ms\n", mediana(bd));
        std::printf("razão com as escritas uma após a outra: %.2f\n", mediana(razoesJuntas));
        const double razao = mediana(razoes);
        std::printf("razão (comando - escritas entre as chamadas) / libcurl: %.2f (meta: no máximo 1.5)\n",
                    razao);
        return razao <= 1.5 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
