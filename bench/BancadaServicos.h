#pragma once

// What the benchmarks against the simulated web services share: their set-up (the settings with the test
// CA, the services, a fresh copy of the template ERP database), the bare libcurl handle they measure the
// product against, the ratio taken round by round, and the program's frame.

#include "BancoTeste.h"
#include "Fixture.h"
#include "Medidas.h"
#include "ServicoSimulado.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <curl/curl.h>
#include <exception>
#include <functional>
#include <string>
#include <vector>

// The settings, the services with `credenciais` and the database, in the order they must be made and
// undone.
struct BancadaServicos {
    explicit BancadaServicos(const QStringList &credenciais) : servico(credenciais) {}
    ConfiguracaoWeb configuracao;
    ServicoSimulado servico;
    BancoTeste t;
};

// The services with the Ravex account of the monitoring fixture, and that fixture (company 4 on Ravex).
struct BancadaRavex : BancadaServicos {
    BancadaRavex() : BancadaServicos({QStringLiteral("ravex:kovra.teste:senha-ravex-1")}) {
        carregaFixtureMonitoramento(t, servico.urlBase());
    }
};

// One bare libcurl handle, reused for every call as the product reuses its own: verifies the server with
// the test CA and sends `cabecalhos` (and basic credentials "usuario:senha" when given).
class CurlNu {
public:
    explicit CurlNu(const QStringList &cabecalhos, const QString &credenciais = QString())
        : m_curl(curl_easy_init()), m_ca(ServicoSimulado::caCertificados().toLocal8Bit()),
          m_credenciais(credenciais.toUtf8()) {
        for (const QString &c : cabecalhos)
            m_cabecalhos = curl_slist_append(m_cabecalhos, c.toUtf8().constData());
    }
    ~CurlNu() {
        curl_slist_free_all(m_cabecalhos);
        curl_easy_cleanup(m_curl);
    }
    CurlNu(const CurlNu &) = delete;
    CurlNu &operator=(const CurlNu &) = delete;

    // A POST of `corpo` (a GET when null); true when the reply came with status 200.
    bool chama(const QByteArray &url, const char *corpo = nullptr) {
        resposta.clear();
        curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, m_ca.constData());
        curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_cabecalhos);
        if (corpo)
            curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, corpo);
        if (!m_credenciais.isEmpty()) {
            curl_easy_setopt(m_curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(m_curl, CURLOPT_USERPWD, m_credenciais.constData());
        }
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, guardaResposta);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &resposta);
        long status = 0;
        return curl_easy_perform(m_curl) == CURLE_OK &&
               curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    }

    std::string resposta; // the last reply's body

private:
    CURL *m_curl;
    curl_slist *m_cabecalhos = nullptr;
    QByteArray m_ca, m_credenciais;
};

// The measures of a round are taken one right after the other, so the ratio is taken round by round and
// its median kept: the machine's speed drifts between rounds more than within one.
inline double razaoPorRodada(const std::vector<double> &medidas, const std::vector<double> &base) {
    std::vector<double> razoes;
    for (size_t i = 0; i < medidas.size() && i < base.size(); ++i)
        razoes.push_back(medidas[i] / base[i]);
    return mediana(razoes);
}

// The program's frame: the Qt application, then `bancada`, whose value is the exit code (0 within its
// limits, 2 past one); a failure is printed and ends with 1.
inline int executaBancada(int argc, char **argv, const std::function<int()> &bancada) {
    QCoreApplication app(argc, argv);
    try {
        return bancada();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
