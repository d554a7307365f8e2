// One monitoring command that makes 200 registrations at the simulated Ravex service over HTTPS, each keeping
// the id the service returned on the manifest with its log row, committed before the next call. Beside it,
// in the same run, a bare libcurl loop on one reused handle making the same 200 calls and, after each, the
// same durable write (the id, the log row and the resource's pointer in one statement, one commit), as the
// command must make it so that a program killed between two calls never registers anything twice. The
// command must reuse one TLS connection for all its calls (the service counts them) and cost at most 1.3
// times that loop: its own work per call (the resource lookup, judging the reply, the texts) must stay
// small beside the call and its write.
//
// Runs on a fresh copy of the template ERP database, like the tests, with the same environment:
//   export ROTEIRIZACAO_TESTE_PG="host=... port=... user=postgres"
//   export ROTEIRIZACAO_TESTE_MODELO=roteirizacao_modelo
//   build/bench/bench_monitoramento [calls]

#include "BancadaServicos.h"
#include "Fixture.h"
#include "InteracaoMuda.h"
#include "common/web/ClienteHttp.h"
#include "integration/LogIntegracao.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/ServicoMonitoramento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCorpo =
    R"({"codigo":"12345","descricao":"Pedido de teste com um texto de tamanho comum","peso":"12.5"})";

// Where each registration keeps the id the service returned: the manifest's trip id.
Gravacao gravacaoViagem() {
    return {u"kovra_ven.romaneio"_s, u"sequencial_romaneio"_s, 703, u"id_viagem_monitoramento"_s, {}, {}};
}

// "Envia" as a service flow makes it: `chamadas` registrations of the catalogue's kind, each id kept with
// its log row.
class ServicoBench : public ServicoMonitoramento {
public:
    explicit ServicoBench(int chamadas) : m_chamadas(chamadas) {}
    QString nome() const override { return u"Bench"_s; }
    bool envia(MonitoramentoViagens &run) override {
        RequisicaoMonitoramento r;
        r.mensagemInicio = u"Enviando"_s;
        r.recurso = u"Teste"_s;
        r.corpo = kCorpo;
        r.membroId = u"id"_s;
        r.gravacao = gravacaoViagem();
        r.mensagemSucesso = u"Enviado"_s;
        r.identificadorSucesso = u"Teste Enviado"_s;
        r.identificadorPendente = u"Teste Pendente"_s;
        r.chaveLog = u"703"_s;
        for (int i = 0; i < m_chamadas; ++i)
            if (!run.requisita(r).ok())
                return false;
        return true;
    }

private:
    int m_chamadas;
};

// The same calls on one bare libcurl handle (the bearer token, the JSON body, the authority file); after
// each, when `log` is given, the command's durable write of what it returned.
bool lacoCurl(const QString &url, const QString &token, int chamadas, LogIntegracao *log = nullptr,
              int idRecurso = 0) {
    CurlNu curl({u"Content-Type: application/json"_s, u"Authorization: Bearer "_s + token});
    const QByteArray u = url.toUtf8();
    for (int i = 0; i < chamadas; ++i) {
        if (!curl.chama(u, kCorpo.constData()))
            return false;
        if (log) {
            const auto lido = nlohmann::json::parse(curl.resposta, nullptr, false);
            Gravacao gravacao = gravacaoViagem();
            gravacao.valor = QString::number(lido["data"].value("id", 0LL));
            RegistroLog linha;
            linha.idRecurso = idRecurso;
            linha.identificador = u"Teste Enviado"_s;
            linha.chave = u"703"_s;
            linha.envio = QString::fromUtf8(kCorpo);
            linha.retorno = QString::fromStdString(curl.resposta);
            linha.status = 200;
            log->grava(linha, &gravacao);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    return executaBancada(argc, argv, [&] {
        const int chamadas = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
        constexpr int kRodadas = 15;
        BancadaRavex bancada;
        ServicoSimulado &servico = bancada.servico;
        BancoTeste &t = bancada.t;

        const int idRecurso = t.valor(u"SELECT id_integracao_recurso FROM kovra_mat.integracao_recurso "
                                      "WHERE id_integracao_api = 1 AND upper(nome_recurso) = 'TESTE'"_s)
                                  .toInt();
        LogIntegracao log(t.banco());

        std::vector<double> comando, curl, curlComEscritas, cliente_;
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
            token = run.accessToken();

            relogio.restart();
            if (!lacoCurl(servico.urlBase() + u"/ravex/api/teste"_s, token, chamadas, &log, idRecurso)) {
                std::fprintf(stderr, "o laço de libcurl com escritas falhou\n");
                return 1;
            }
            curlComEscritas.push_back(relogio.nsecsElapsed() / 1e6);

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
        const double razao = razaoPorRodada(comando, curlComEscritas);
        std::printf("%d chamadas HTTPS, %d rodadas                    mediana\n", chamadas, kRodadas);
        std::printf("comando Envia (validação, token, ids, log)     %8.1f ms\n", mediana(comando));
        std::printf("laço libcurl com a escrita de cada chamada     %8.1f ms\n", mediana(curlComEscritas));
        std::printf("laço libcurl sem escritas                      %8.1f ms\n", mediana(curl));
        std::printf("laço do ClienteHttp sem escritas               %8.1f ms\n", mediana(cliente_));
        std::printf("conexões TLS abertas pelo comando: %d (meta: 1)\n", conexoes);
        std::printf("razão comando / libcurl com escritas: %.2f (meta: no máximo 1.3)\n", razao);
        return conexoes == 1 && razao <= 1.3 ? 0 : 2;
    });
}
