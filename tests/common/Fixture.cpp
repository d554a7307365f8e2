#include "Fixture.h"

#include "BancoTeste.h"
#include "Caminhos.h"

#include <QFile>
#include <gtest/gtest.h>

void carregaFixture(const BancoTeste &banco, const QString &caminhoRelativo) {
    QFile f(pastaFixtures() + u'/' + caminhoRelativo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    banco.executa(QString::fromUtf8(f.readAll()));
}

void carregaFixtureMonitoramento(const BancoTeste &banco, const QString &urlBase) {
    carregaFixture(banco, QStringLiteral("sql/base_pedidos.sql"));
    carregaFixture(banco, QStringLiteral("sql/base_monitoramento.sql"));
    banco.executa(
        QStringLiteral(
            "UPDATE kovra_mat.integracao_api SET url = replace(url, 'https://localhost:PORTA', '%1')")
            .arg(urlBase));
}
