/*
 * Loads SQL files into a test database and points the service addresses stored there at simulated
 * services. VisilogDeTeste goes further: it starts the service, writes its address into the
 * settings, loads and adjusts the data, and seeds one route.
 */
#include "Fixture.h"

#include "BancoTeste.h"
#include "Caminhos.h"

#include <QFile>
#include <gtest/gtest.h>

void carregaFixture(const BancoTeste &banco, const QString &caminhoRelativo) {
    QFile f(pastaFixtures() + u'/' + caminhoRelativo);
    // ASSERT_TRUE returns from this function only, so the caller carries on with the test already
    // marked as failed.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    banco.executa(QString::fromUtf8(f.readAll()));
}

void carregaFixtureMonitoramento(const BancoTeste &banco, const QString &urlBase) {
    carregaFixture(banco, QStringLiteral("sql/base_pedidos.sql"));
    carregaFixture(banco, QStringLiteral("sql/base_monitoramento.sql"));
    // Swaps just the placeholder host and port, so each URL keeps its path. It must run after the
    // fixture that inserts the rows.
    banco.executa(
        QStringLiteral(
            "UPDATE kovra_mat.integracao_api SET url = replace(url, 'https://localhost:PORTA', '%1')")
            .arg(urlBase));
}

namespace {
const QString kRotasVisilog = QStringLiteral("/visilog/VisiLog_Rotas_PRO_WS.asmx");
} // namespace

// Members are built in declaration order, so servico has to stay declared before configuracao,
// whose text uses its address.
VisilogDeTeste::VisilogDeTeste(const BancoTeste &banco)
    : servico({QStringLiteral("visilog:serra:demo")}),
      configuracao(30, QStringLiteral("[Visilog]\nEndereco=%1%2\n").arg(servico.urlBase(), kRotasVisilog)) {
    carregaFixture(banco, QStringLiteral("sql/base_retorno.sql"));
    banco.executa(QStringLiteral(
        "UPDATE kovra_ven.pedido SET codigo_empresa = 2 WHERE codigo_empresa = 5;"
        "UPDATE kovra_ven.parametros SET usuario_ws_visilog = 'serra', senha_ws_visilog = 'demo' "
        "WHERE codigo_empresa = 2"));
    servico.semeia(QStringLiteral("visilog"), QStringLiteral("rotas"),
                   R"([{"ROT_DATA":"2024-05-10","ROT_CODROTA":"A","ROT_PLACA":"ABC1D23","ROT_LISTPED":[
                         {"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":"A"},{"PED_DOC":1013,"PED_ROTA_SEQ":2,"PED_ROTA":"A"}]}])");
}

std::vector<ServicoSimulado::Requisicao> VisilogDeTeste::requisicoes() const {
    return servico.requisicoes(kRotasVisilog);
}
