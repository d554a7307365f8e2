// The clients' registration check run by "Gerar" over 2,000 ticked orders of 200 legal-entity clients (ten
// orders each) whose category asks for it, against the simulated fiscal-document server. The one-day cache
// in KOVRA.CACHE_CADASTRO answers a client's later orders, so the server must receive at most one request
// per client. Beside it, in the same run, the same 200 requests made by a bare libcurl loop on one reused
// handle, and the database writes the check cannot do without (one occurrence and one SITUACAO_SINTEGRA per
// order, one cache row per client). The check must cost at most 2 times the bare requests plus those writes.
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_consulta_sefaz [clients [orders per client]]

#include "BancadaServicos.h"
#include "BancoTeste.h"
#include "Fixture.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "registration/ConsultaClienteSefaz.h"
#include "routing/ListaPedidos.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QDate D(2026, 12, 10);
const QString kSenha = u"senha-edoc-bench"_s;
const QString kCnpjEmpresa = u"11.222.333/0001-81"_s;

// A client's document: the simulated server answers "enabled" when its 8th digit is 0.
QString documento(int cliente) {
    return u"2%10000155"_s.arg(cliente, 6, 10, QLatin1Char('0'));
}

// The same requests on one bare libcurl handle: one per client, with the headers and the authentication
// the query sends.
bool lacoCurl(const QString &base, int primeiro, int clientes) {
    CurlNu curl({u"encode: true"_s, u"cnpj: "_s + kCnpjEmpresa, u"grupo: G1"_s}, u"usuario:"_s + kSenha);
    for (int c = primeiro; c < primeiro + clientes; ++c) {
        const QByteArray url = (base +
                                u"/ManagerAPIWeb/nfe/conscad?grupo=G1&cnpj=11.222.333%2F0001-81"
                                "&CNPJConsCad="_s +
                                documento(c) + u"&UF=SP"_s)
                                   .toUtf8();
        if (!curl.chama(url) || curl.resposta.find("<cStat>") == std::string::npos)
            return false;
    }
    return true;
}

// The orders and clients forget every check, so that every round queries them all again.
void esquece(const BancoTeste &t) {
    t.executa(u"UPDATE kovra_ven.pedido SET situacao_sintegra = NULL; "
              "DELETE FROM kovra_fin.ocorrencia_cliente; DELETE FROM kovra.cache_cadastro"_s);
}

// The writes the check must make, by themselves: per order one occurrence (with the reply) and its
// SITUACAO_SINTEGRA, per client one cache row.
void escritas(const BancoTeste &t, const QString &xml) {
    Consulta pedidos(t.banco(),
                     u"SELECT sequencial_pedido, codigo_cliente FROM kovra_ven.pedido ORDER BY 1"_s);
    pedidos.completa().executa();
    int anterior = -1;
    while (pedidos.proxima()) {
        const int cliente = pedidos.inteiro(u"codigo_cliente"_s);
        if (cliente != anterior) {
            Consulta(t.banco(), u"INSERT INTO kovra.cache_cadastro (cnpj, uf, xml) VALUES (:c, 'SP', :x)"_s)
                .param(u"c"_s, documento(cliente))
                .param(u"x"_s, xml)
                .executa();
            anterior = cliente;
        }
        Consulta(t.banco(),
                 u"INSERT INTO kovra_fin.ocorrencia_cliente (sequencial_ocorrencia_cliente, codigo_cliente, "
                 "data, tipo_consulta, tipo_ocorrencia, historico, data_criacao, usuario, nome_arquivo, "
                 "arquivo) VALUES ("_s +
                     ExpressaoProximoSequencial(u"kovra_fin.sq_ocorrencia_cliente"_s) +
                     u", :c, %1, 'Z', 0, 'Consulta Automática Sefaz', %1, %2, :n, :x)"_s.arg(
                         ExpressaoRelogioServidor(), ExpressaoUsuarioBanco()))
            .param(u"c"_s, cliente)
            .param(u"n"_s, QString(documento(cliente) + u".xml"_s))
            .param(u"x"_s, xml)
            .executa();
        Consulta(t.banco(),
                 u"UPDATE kovra_ven.pedido SET situacao_sintegra = 'H' WHERE sequencial_pedido = :p"_s)
            .param(u"p"_s, pedidos.inteiro(u"sequencial_pedido"_s))
            .executa();
    }
}

} // namespace

int main(int argc, char **argv) {
    return executaBancada(argc, argv, [&] {
        const int clientes = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
        const int porCliente = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
        constexpr int kPrimeiro = 1000, kRodadas = 3;
        BancadaServicos bancada({u"edoc:usuario:"_s + kSenha});
        ServicoSimulado &servico = bancada.servico;
        BancoTeste &t = bancada.t;
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        // Clients 1000.. in SP, each with its orders; the orders of one client are spread over the list.
        t.executa(
            u"UPDATE kovra_fis.empresa SET cgc = '%1' WHERE codigo_empresa = 1; "
            "INSERT INTO kovra_nfe.parametros VALUES (1, 'https://localhost', %2, 'G1', 'usuario', '%3'); "
            "INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, uf) "
            "SELECT c, 'Cliente ' || c, 'J', '2' || lpad(c::text, 6, '0') || '0000155', 'SP' "
            "FROM generate_series(%4, %5) c; "
            "SELECT teste.pedido(p, 1, DATE '2026-12-10', p_cliente => %4 + mod(p, %6)), teste.item(p, 1, 1) "
            "FROM generate_series(1, %7) p; ANALYZE"_s.arg(kCnpjEmpresa)
                .arg(servico.porta())
                .arg(kSenha)
                .arg(kPrimeiro)
                .arg(kPrimeiro + clientes - 1)
                .arg(clientes)
                .arg(clientes * porCliente));
        DefineEmpresaSessao(t.banco(), 1);

        std::vector<double> verificacao, curl, bd;
        int requisicoes = 0, linhas = 0;
        QString xml;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            esquece(t);
            servico.limpa();
            ListaPedidos pendentes{TipoListaPedidos::Pendentes};
            pendentes.abre(t.banco(), 1, D, D);
            QVector<int> todas(pendentes.rowCount());
            std::iota(todas.begin(), todas.end(), 0);
            pendentes.aplicaSelecao(todas, ListaSelecionavel::Acao::Marcar);
            if (pendentes.rowCount() != clientes * porCliente) {
                std::fprintf(stderr, "a lista tem %d pedidos\n", pendentes.rowCount());
                return 1;
            }
            ConsultaClienteSefaz verifica(t.banco());
            QElapsedTimer relogio;
            relogio.start();
            const QList<ResultadoConsultaCliente> resultado = verifica.consultarDadosSefaz(pendentes);
            verificacao.push_back(relogio.nsecsElapsed() / 1e6);
            requisicoes = static_cast<int>(servico.requisicoes(u"/ManagerAPIWeb/nfe/conscad"_s).size());
            linhas = static_cast<int>(std::count_if(resultado.begin(), resultado.end(), [](const auto &r) {
                return r.situacao == u"HABILITADO"_s;
            }));
            if (linhas != clientes * porCliente) {
                std::fprintf(stderr, "só %d pedidos habilitados\n", linhas);
                return 1;
            }
            xml = t.valor(u"SELECT xml FROM kovra.cache_cadastro LIMIT 1"_s).toString();

            relogio.restart();
            if (!lacoCurl(servico.urlBase(), kPrimeiro, clientes)) {
                std::fprintf(stderr, "o laço de libcurl falhou\n");
                return 1;
            }
            curl.push_back(relogio.nsecsElapsed() / 1e6);

            esquece(t);
            relogio.restart();
            escritas(t, xml);
            bd.push_back(relogio.nsecsElapsed() / 1e6);
        }
        const double v = mediana(verificacao), b = mediana(curl), e = mediana(bd);
        std::printf("%d pedidos de %d clientes, %d rodadas          mediana\n", clientes * porCliente,
                    clientes, kRodadas);
        std::printf("Consulta Cliente Sefaz (%d requisições)  %8.1f ms\n", requisicoes, v);
        std::printf("laço libcurl num só handle              %8.1f ms\n", b);
        std::printf("escritas no banco sozinhas              %8.1f ms\n", e);
        const double razao = v / (b + e);
        std::printf("requisições: %d (meta: no máximo %d)\n", requisicoes, clientes);
        std::printf("razão verificação / (libcurl + escritas): %.2f (meta: no máximo 2)\n", razao);
        return requisicoes <= clientes && razao <= 2 ? 0 : 2;
    });
}
