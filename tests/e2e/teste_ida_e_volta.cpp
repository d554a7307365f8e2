// The whole road of one export and import with the demo data: "gerar" writes the Roadnet files, the demo
// planner routes them, "retorno" brings the routes back as load manifests, "desfazer" undoes the run.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Execucao {
    int codigo;
    QString saida, erros;
};

Execucao roda(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000)) << programa.toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(IdaEVolta, ExportaRoteirizaImportaEDesfaz) {
    BancoTeste t;
    QTemporaryDir pasta;
    t.executa(
        u"SELECT kovra_demo.gera_dados(200, '%1');"
        "UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = 5"_s.arg(
            pasta.path()));
    const QString cli = pastaBuild() + QStringLiteral("/roteirizacao");
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s};

    const Execucao gerar = roda(cli, db + QStringList{u"gerar"_s, u"--todos"_s, u"--sim"_s});
    ASSERT_EQ(gerar.codigo, 0) << gerar.erros.toStdString();
    const QList<int> exportados = [&] {
        QList<int> r;
        const QString linha =
            gerar.saida.section(u"Pedidos marcados como enviados"_s, 1).section(u": "_s, 1).trimmed();
        for (const QString &p : linha.split(u", "_s))
            r << p.toInt();
        return r;
    }();
    ASSERT_GT(exportados.size(), 10);

    const Execucao planejador = roda(
        roteirizadorDemo(), {u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s, u"--pasta"_s, pasta.path()});
    ASSERT_EQ(planejador.codigo, 0) << planejador.erros.toStdString();
    const QString arquivoRetorno = planejador.saida.trimmed();
    QFile retornoLido(arquivoRetorno);
    ASSERT_TRUE(retornoLido.open(QIODevice::ReadOnly));
    const std::vector<RotaImportada> rotas = LeitorRoadnet().le(retornoLido);
    ASSERT_FALSE(rotas.empty());

    const Execucao importa = roda(cli, db + QStringList{u"retorno"_s, arquivoRetorno, u"--sim"_s});
    ASSERT_EQ(importa.codigo, 0) << importa.saida.toStdString() << importa.erros.toStdString();
    const int id = importa.saida.section(u"Retorno "_s, 1).trimmed().toInt();
    ASSERT_GT(id, 0);

    // one manifest per planned route, each with the route's orders in the planner's sequence
    const QString manifestos =
        u"SELECT sequencial_romaneio FROM kovra_ven.romaneio WHERE id_retorno_roteirizador = %1"_s.arg(id);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM (%1) m"_s.arg(manifestos)).toInt(), int(rotas.size()));
    int paradas = 0;
    for (const RotaImportada &rota : rotas) {
        QStringList esperado;
        for (const ParadaRota &p : rota.paradas)
            esperado << QString::number(p.pedido);
        paradas += int(rota.paradas.size());
        const QString primeiro = esperado.first();
        const QString naOrdem =
            t.valor(u"SELECT string_agg(sequencial_pedido::text, ',' ORDER BY ordem_entrega) FROM "
                    u"kovra_ven.pedido "
                    "WHERE sequencial_romaneio = (SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE "
                    "sequencial_pedido = %1)"_s.arg(primeiro))
                .toString();
        EXPECT_EQ(naOrdem, esperado.join(u','));
    }
    // every routed order linked once, and only exported orders routed
    EXPECT_EQ(
        t.valor(u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio IN (%1)"_s.arg(manifestos))
            .toInt(),
        paradas);
    EXPECT_EQ(t.valor(u"SELECT count(DISTINCT sequencial_pedido) FROM kovra_ven.retorno_roteirizador_pedido "
                      "WHERE id_retorno_roteirizador = %1"_s.arg(id))
                  .toInt(),
              paradas);
    EXPECT_EQ(
        t.valor(
             u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio IN (%1) AND NOT EXISTS "
             "(SELECT 1 FROM kovra_ven.pedido_integracao i WHERE i.sequencial_pedido = pedido.sequencial_pedido)"_s
                 .arg(manifestos))
            .toInt(),
        0);
    EXPECT_LE(paradas, exportados.size());

    // undoing the run gives the orders back their state before the import
    const Execucao desfaz = roda(cli, db + QStringList{u"desfazer"_s, QString::number(id), u"--sim"_s});
    ASSERT_EQ(desfaz.codigo, 0) << desfaz.saida.toStdString() << desfaz.erros.toStdString();
    QStringList lista;
    for (int p : exportados)
        lista << QString::number(p);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_pedido IN (%1) AND "
                      "sequencial_romaneio IS NOT NULL"_s.arg(lista.join(u',')))
                  .toInt(),
              0);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.romaneio WHERE id_retorno_roteirizador = %1"_s.arg(id))
                  .toInt(),
              0);
    EXPECT_EQ(
        t.valor(
             u"SELECT count(*) FROM kovra_ven.retorno_roteirizador WHERE id_retorno_roteirizador = %1"_s.arg(
                 id))
            .toInt(),
        0);
}

} // namespace
