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
