// One monitoring command that makes 200 calls to the simulated Ravex service over HTTPS, against the same
// 200 calls made by a bare libcurl loop on one reused handle, in the same run. The command must reuse one
// TLS connection for all its calls (the service counts them) and cost at most 1.5 times the bare loop: its
// own work per call (the resource lookup, the log row) must stay small beside the call itself.
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_monitoramento [calls]

#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoMuda.h"
#include "Medidas.h"
#include "ServicoSimulado.h"
#include "common/web/ClienteHttp.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ServicoMonitoramento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <curl/curl.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCorpo =
    R"({"codigo":"12345","descricao":"Pedido de teste com um texto de tamanho comum","peso":"12.5"})";

// "Envia" as a service flow makes it: `chamadas` requests of the catalogue's kind, each logged.
class ServicoBench : public ServicoMonitoramento {
public:
    explicit ServicoBench(int chamadas) : m_chamadas(chamadas) {}
    QString nome() const override { return u"Bench"_s; }
    bool envia(MonitoramentoViagens &run) override {
        RequisicaoMonitoramento r;
        r.mensagemInicio = u"Enviando"_s;
        r.recurso = u"Teste"_s;
        r.corpo = kCorpo;
        r.mensagemSucesso = u"Enviado"_s;
        r.identificadorSucesso = u"Teste Enviado"_s;
        r.identificadorPendente = u"Teste Pendente"_s;
        r.chaveLog = u"703"_s;
        r.encerraComando = true;
        for (int i = 0; i < m_chamadas; ++i)
            if (!run.requisita(r).ok)
                return false;
        return true;
    }

private:
    int m_chamadas;
};

size_t descarta(char *, size_t t, size_t n, void *) {
    return t * n;
}

// The same calls on one bare libcurl handle: the bearer token, the JSON body, the authority file.
bool lacoCurl(const QString &url, const QString &token, int chamadas) {
    CURL *curl = curl_easy_init();
    const QByteArray u = url.toUtf8(), ca = ServicoSimulado::caCertificados().toLocal8Bit(),
                     autorizacao = "Authorization: Bearer " + token.toUtf8();
    curl_slist *cabecalhos = curl_slist_append(nullptr, "Content-Type: application/json");
    cabecalhos = curl_slist_append(cabecalhos, autorizacao.constData());
    bool ok = true;
    for (int i = 0; ok && i < chamadas; ++i) {
        curl_easy_setopt(curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, kCorpo.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descarta);
        long status = 0;
        ok = curl_easy_perform(curl) == CURLE_OK &&
             curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(curl);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int chamadas = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    constexpr int kRodadas = 15;
    try {
        ConfiguracaoWeb configuracao;
        ServicoSimulado servico({u"ravex:kovra.teste:senha-ravex-1"_s});
        BancoTeste t;
        carregaFixtureMonitoramento(t, servico.urlBase());

        std::vector<double> comando, curl, cliente_;
        int conexoes = 0;
        QString token;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            InteracaoMuda interacao;
            MonitoramentoViagens run(t.banco(), interacao);
            run.vCodigoEmpresa = 4;
            run.vSequencialRomaneio = 703;
            run.abre();
            run.defineServico(std::make_unique<ServicoBench>(chamadas));
            servico.limpa();
            QElapsedTimer relogio;
            relogio.start();
            if (!run.executa(MonitoramentoViagens::Acao::Envia)) {
                std::fprintf(stderr, "o comando falhou: %s\n", qPrintable(interacao.ultimoErro));
                return 1;
            }
            comando.push_back(relogio.nsecsElapsed() / 1e6);
            conexoes = std::max(conexoes, servico.conexoes());
            token = run.accessToken;

            relogio.restart();
            if (!lacoCurl(servico.urlBase() + u"/ravex/api/teste"_s, token, chamadas)) {
                std::fprintf(stderr, "o laço de libcurl falhou\n");
                return 1;
            }
            curl.push_back(relogio.nsecsElapsed() / 1e6);

            // The product's HTTP client alone, to tell its cost from the command's own work.
            relogio.restart();
            ClienteHttp cliente;
            cliente.defineAutoridades(ServicoSimulado::caCertificados());
            cliente.autenticacaoPortador(token);
            RequisicaoHttp pedido;
            pedido.metodo = u"POST"_s;
            pedido.url = servico.urlBase() + u"/ravex/api/teste"_s;
            pedido.corpo = kCorpo;
            for (int i = 0; i < chamadas; ++i)
                if (cliente.executa(pedido).status != 200)
                    return 1;
            cliente_.push_back(relogio.nsecsElapsed() / 1e6);
        }
        const double c = mediana(comando), b = mediana(curl);
        std::printf("%d chamadas HTTPS, %d rodadas          mediana\n", chamadas, kRodadas);
        std::printf("comando Envia (validação, token, log) %8.1f ms\n", c);
        std::printf("laço libcurl num só handle            %8.1f ms\n", b);
        std::printf("laço do ClienteHttp                   %8.1f ms\n", mediana(cliente_));
        std::printf("conexões TLS abertas pelo comando: %d (meta: 1)\n", conexoes);
        std::printf("razão comando / libcurl: %.2f (meta: no máximo 1.5)\n", c / b);
        return conexoes == 1 && c / b <= 1.5 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
