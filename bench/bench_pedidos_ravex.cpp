// "Envia Pedidos" of 500 orders of 5 items each to the simulated Ravex service, whose clients and products
// Ravex knows already: 3,000 HTTPS calls (each order, then its items). Beside it, in the same run, the same
// 3,000 calls made by a bare libcurl loop on one reused handle that makes, after each call, the durable
// write the command makes (the id the call returned, its log row and its resource's pointer in one
// statement, one commit), and after each order its "E" mark: what a program killed between two calls
// needs so as never to register anything twice. The command must cost at most 1.3 times that loop. The
// bare calls alone are timed too and shown beside.
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_pedidos_ravex [orders]

#include "BancadaServicos.h"
#include "Fixture.h"
#include "InteracaoMuda.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "integration/LogIntegracao.h"
#include "monitoring/MonitoramentoViagens.h"
#include "routing/planejadores/ravex/PedidoRavex.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kItens = 5;

// The durable writes the command makes between its calls, made the way it makes them: each id with its log
// row in one statement (LogIntegracao), each order's mark with the command's own statement.
class Escritas {
public:
    explicit Escritas(const BancoTeste &t)
        : m_log(t.banco()), m_marca(t.banco(), PedidoRavex::sqlMarcaEnviado()),
          m_recursoPedido(idRecurso(t, "ENVIARPEDIDO")), m_recursoItem(idRecurso(t, "ENVIARITENSPEDIDO")) {
        Consulta itens(t.banco(),
                       u"SELECT sequencial_pedido, sequencial_item_pedido FROM kovra_ven.item_pedido "
                       "WHERE sequencial_pedido >= 10000 ORDER BY 1, 2"_s);
        itens.completa().executa();
        while (itens.proxima())
            m_itens[itens.inteiro(u"sequencial_pedido"_s)].append(itens.inteiro(u"sequencial_item_pedido"_s));
    }

    void pedido(int pedido, const std::string &corpo, const std::string &resposta) {
        grava(m_recursoPedido, u"Confirmação de Envio do Pedido Concluído"_s,
              {u"kovra_ven.pedido"_s, u"sequencial_pedido"_s, pedido, u"id_integracao_ravex"_s, {}, {}},
              corpo, resposta);
    }
    void item(int pedido, int indice, const std::string &corpo, const std::string &resposta) {
        grava(m_recursoItem, u"Confirmação de Envio de Itens do Pedido Concluído"_s,
              {u"kovra_ven.item_pedido"_s,
               u"sequencial_item_pedido"_s,
               m_itens[pedido].value(indice),
               u"id_integracao_ravex"_s,
               {},
               {}},
              corpo, resposta);
    }
    void marca(int pedido) { m_marca.param(u"sequencial_pedido"_s, pedido).executaProtegida(); }

private:
    static int idRecurso(const BancoTeste &t, const char *nome) {
        return t
            .valor(u"SELECT id_integracao_recurso FROM kovra_mat.integracao_recurso "
                   "WHERE id_integracao_api = 1 AND upper(nome_recurso) = '%1'"_s.arg(QLatin1String(nome)))
            .toInt();
    }
    void grava(int recurso, const QString &identificador, Gravacao gravacao, const std::string &corpo,
               const std::string &resposta) {
        gravacao.valor = QString::number(nlohmann::json::parse(resposta, nullptr, false).value("data", 0LL));
        RegistroLog linha;
        linha.idRecurso = recurso;
        linha.identificador = identificador;
        linha.chave = gravacao.valor.toString();
        linha.envio = QString::fromStdString(corpo);
        linha.retorno = QString::fromStdString(resposta);
        linha.status = 200;
        m_log.grava(linha, &gravacao);
    }

    LogIntegracao m_log;
    Consulta m_marca;
    int m_recursoPedido, m_recursoItem;
    std::map<int, QVariantList> m_itens;
};

// The same calls on one bare libcurl handle: each order, then its items under the id Ravex gave it; with
// `escritas`, each call's durable write and each order's mark.
bool lacoCurl(const QString &base, const QString &token, int pedidos, Escritas *escritas = nullptr) {
    CurlNu curl({u"Content-Type: application/json"_s, u"Authorization: Bearer "_s + token});
    const QByteArray urlPedido = (base + u"/ravex/api/pedido"_s).toUtf8();
    const std::string item = R"({"quantidade":"10","valorUnitario":"2.5","produtoId":"7003"})";
    for (int p = 0; p < pedidos; ++p) {
        const std::string pedido =
            R"({"numero":")" + std::to_string(10000 + p) +
            R"(","estimativaEntrega":"2024-05-01T00:00:00.000Z","dataPedido":"2024-05-01T00:00:00.000Z",)"
            R"("pesoBruto":"50.00","pesoLiquido":"50.00","valorPedido":"125.00","observacoes":"",)"
            R"("unidadeId":"77","pontoReferenciaId":"6001"})";
        if (!curl.chama(urlPedido, pedido.c_str()))
            return false;
        if (escritas)
            escritas->pedido(10000 + p, pedido, curl.resposta);
        const long long id = nlohmann::json::parse(curl.resposta, nullptr, false).value("data", 0LL);
        const QByteArray urlItens =
            (base + u"/ravex/api/pedido/"_s + QString::number(id) + u"/item"_s).toUtf8();
        for (int i = 0; i < kItens; ++i) {
            if (!curl.chama(urlItens, item.c_str()))
                return false;
            if (escritas)
                escritas->item(10000 + p, i, item, curl.resposta);
        }
        if (escritas)
            escritas->marca(10000 + p);
    }
    return true;
}

// The orders and items forget their Ravex ids and marks, so that every round sends them all.
void esquece(const BancoTeste &t) {
    t.executa(u"UPDATE kovra_ven.pedido SET id_integracao_ravex = NULL WHERE sequencial_pedido >= 10000; "
              "UPDATE kovra_ven.item_pedido SET id_integracao_ravex = NULL WHERE sequencial_pedido >= 10000; "
              "DELETE FROM kovra_ven.pedido_integracao WHERE sequencial_pedido >= 10000; "
              "DELETE FROM kovra_mat.integracao_log"_s);
}

} // namespace

int main(int argc, char **argv) {
    return executaBancada(argc, argv, [&] {
        const int pedidos = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
        constexpr int kRodadas = 7;
        BancadaRavex bancada;
        ServicoSimulado &servico = bancada.servico;
        BancoTeste &t = bancada.t;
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

        Escritas escritas(t);
        std::vector<double> comando, curl, curlComEscritas;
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
            const PlanejadorRavex planejador;
            run.definePlanejamento(&planejador);
            QElapsedTimer relogio;
            relogio.start();
            if (!run.executa(MonitoramentoViagens::Acao::EnviaPedido)) {
                std::fprintf(stderr, "o comando falhou: %s\n", qPrintable(interacao.ultimoErro));
                return 1;
            }
            comando.push_back(relogio.nsecsElapsed() / 1e6);
            chamadas = static_cast<int>(servico.requisicoes().size());
            token = run.accessToken();

            esquece(t);
            relogio.restart();
            if (!lacoCurl(servico.urlBase(), token, pedidos, &escritas)) {
                std::fprintf(stderr, "o laço de libcurl com escritas falhou\n");
                return 1;
            }
            curlComEscritas.push_back(relogio.nsecsElapsed() / 1e6);

            relogio.restart();
            if (!lacoCurl(servico.urlBase(), token, pedidos)) {
                std::fprintf(stderr, "o laço de libcurl falhou\n");
                return 1;
            }
            curl.push_back(relogio.nsecsElapsed() / 1e6);
        }
        const double razao = razaoPorRodada(comando, curlComEscritas);
        std::printf("%d pedidos de %d itens, %d rodadas                 mediana\n", pedidos, kItens,
                    kRodadas);
        std::printf("comando Envia Pedidos (%d chamadas)          %8.1f ms\n", chamadas, mediana(comando));
        std::printf("laço libcurl com a escrita de cada chamada   %8.1f ms\n", mediana(curlComEscritas));
        std::printf("laço libcurl sem escritas                    %8.1f ms\n", mediana(curl));
        std::printf("razão comando / libcurl com escritas: %.2f (meta: no máximo 1.3)\n", razao);
        return razao <= 1.3 ? 0 : 2;
    });
}
