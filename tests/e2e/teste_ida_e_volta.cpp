// The whole road of one export and import with the demo data: "gerar" writes the Roadnet or PathFind
// files, the demo planner routes them, "retorno" brings the routes back as load manifests, "desfazer"
// undoes the run.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "routing/planejadores/pathfind/LeitorPathFind.h"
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

const QString cli() {
    return pastaBuild() + QStringLiteral("/roteirizacao");
}

// One company's road on the demo data: its pending orders exported by "gerar", routed by the demo planner
// and imported by "retorno" without inconsistencies.
struct IdaEVoltaEmpresa {
    QStringList db; // --db and --empresa of the command line
    QList<int> exportados;
    std::vector<RotaImportada> rotas; // the planner's file as the import's reader reads it
    int id = 0;                       // the import run
};

void idaEVolta(const BancoTeste &t, int empresa, LeitorRotas &leitor, IdaEVoltaEmpresa &r) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    t.executa(
        u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = %2"_s
            .arg(pasta.path())
            .arg(empresa));
    r.db = QStringList{u"--db"_s, t.conninfo(), u"--empresa"_s, QString::number(empresa)};

    const Execucao gerar = roda(cli(), r.db + QStringList{u"gerar"_s, u"--todos"_s, u"--sim"_s});
    ASSERT_EQ(gerar.codigo, 0) << gerar.erros.toStdString();
    const QString linha =
        gerar.saida.section(u"Pedidos marcados como enviados"_s, 1).section(u": "_s, 1).trimmed();
    for (const QString &p : linha.split(u", "_s))
        r.exportados << p.toInt();
    ASSERT_GT(r.exportados.size(), 10);

    const Execucao planejador =
        roda(roteirizadorDemo(),
             {u"--db"_s, t.conninfo(), u"--empresa"_s, QString::number(empresa), u"--pasta"_s, pasta.path()});
    ASSERT_EQ(planejador.codigo, 0) << planejador.erros.toStdString();
    const QString arquivoRetorno = planejador.saida.trimmed();
    QFile retornoLido(arquivoRetorno);
    ASSERT_TRUE(retornoLido.open(QIODevice::ReadOnly));
    r.rotas = leitor.le(retornoLido);
    ASSERT_FALSE(r.rotas.empty());

    const Execucao importa = roda(cli(), r.db + QStringList{u"retorno"_s, arquivoRetorno, u"--sim"_s});
    ASSERT_EQ(importa.codigo, 0) << importa.saida.toStdString() << importa.erros.toStdString();
    r.id = importa.saida.section(u"Retorno "_s, 1).trimmed().toInt();
    ASSERT_GT(r.id, 0);
}

// Each route of the file is one manifest of the run, its orders in the file's sequence.
void confereRomaneios(const BancoTeste &t, const IdaEVoltaEmpresa &r) {
    EXPECT_EQ(
        t.valor(u"SELECT count(*) FROM kovra_ven.romaneio WHERE id_retorno_roteirizador = %1"_s.arg(r.id))
            .toInt(),
        int(r.rotas.size()));
    for (const RotaImportada &rota : r.rotas) {
        QStringList esperado;
        for (const ParadaRota &p : rota.paradas)
            esperado << QString::number(p.pedido);
        const QString naOrdem =
            t.valor(u"SELECT string_agg(sequencial_pedido::text, ',' ORDER BY ordem_entrega) FROM "
                    u"kovra_ven.pedido "
                    "WHERE sequencial_romaneio = (SELECT sequencial_romaneio FROM kovra_ven.pedido WHERE "
                    "sequencial_pedido = %1)"_s.arg(esperado.first()))
                .toString();
        EXPECT_EQ(naOrdem, esperado.join(u','));
    }
}

TEST(IdaEVolta, ExportaRoteirizaImportaEDesfaz) {
    BancoTeste t;
    t.executa(u"SELECT kovra_demo.gera_dados(200, '/tmp')"_s);
    LeitorRoadnet leitor;
    IdaEVoltaEmpresa r;
    ASSERT_NO_FATAL_FAILURE(idaEVolta(t, 5, leitor, r));
    const QStringList &db = r.db;
    const QList<int> &exportados = r.exportados;
    const std::vector<RotaImportada> &rotas = r.rotas;
    const int id = r.id;
    confereRomaneios(t, r);

    const QString manifestos =
        u"SELECT sequencial_romaneio FROM kovra_ven.romaneio WHERE id_retorno_roteirizador = %1"_s.arg(id);
    int paradas = 0;
    for (const RotaImportada &rota : rotas)
        paradas += int(rota.paradas.size());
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
    const Execucao desfaz = roda(cli(), db + QStringList{u"desfazer"_s, QString::number(id), u"--sim"_s});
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

// The PathFind company of the demo monitors its trips on PathFind, so its routes come back in the 14_6
// layout; without monitoring, in the first layout. Each route's toll is posted as the manifest's trip
// expense and its drawn path stored with the manifest.
TEST(IdaEVolta, PathFindComPedagioEPolilinha) {
    for (const bool monitoramento : {true, false}) {
        SCOPED_TRACE(monitoramento ? "14_6" : "first layout");
        BancoTeste t;
        t.executa(u"SELECT kovra_demo.gera_dados(200, '/tmp')"_s);
        if (!monitoramento)
            t.executa(
                u"UPDATE kovra_ven.parametros SET utiliza_monitoramento_viagem = 0 WHERE codigo_empresa = 3"_s);
        LeitorPathFind leitor(monitoramento ? LeitorPathFind::Layout::Monitoramento14_6
                                            : LeitorPathFind::Layout::Primeiro);
        IdaEVoltaEmpresa r;
        ASSERT_NO_FATAL_FAILURE(idaEVolta(t, 3, leitor, r));
        confereRomaneios(t, r);

        // per route: the manifest's toll and distance, the toll posted once as its trip expense, its path
        const QString porRota =
            u"SELECT concat_ws(chr(9), r.valor_pedagio, r.km_final, "
            "COALESCE((SELECT string_agg(i.valor_despesa::text || '/' || l.quantidade_entrega, ',') "
            "   FROM kovra_fro.lancamento_despesa l JOIN kovra_fro.item_lancamento_despesa i "
            "     ON i.sequencial_controle = l.sequencial_controle "
            "  WHERE l.sequencial_romaneio = r.sequencial_romaneio AND i.sequencial_tipo_despesa = 1 "
            "    AND i.codigo_fornecedor = 1 AND l.id_categoria_viagem = 1), '-'), "
            "r.polyline_roteirizador) "
            "FROM kovra_ven.romaneio r JOIN kovra_ven.pedido p ON p.sequencial_romaneio = "
            "r.sequencial_romaneio "
            "WHERE r.id_retorno_roteirizador = %1 AND p.sequencial_pedido = %2"_s;
        int comPedagio = 0, paradas = 0;
        for (const RotaImportada &rota : r.rotas) {
            SCOPED_TRACE(rota.placa.toStdString());
            paradas += int(rota.paradas.size());
            ASSERT_TRUE(rota.polilinha.has_value());
            EXPECT_EQ(rota.quantidadeEntregas, int(rota.paradas.size()));
            const QStringList linha =
                t.valor(porRota.arg(r.id).arg(rota.paradas.front().pedido)).toString().split(u'\t');
            ASSERT_EQ(linha.size(), 4) << linha.join(u' ').toStdString();
            EXPECT_DOUBLE_EQ(linha[0].toDouble(), rota.valorPedagio);
            EXPECT_DOUBLE_EQ(linha[1].toDouble(), rota.distanciaKm);
            if (rota.valorPedagio > 0) {
                ++comPedagio;
                EXPECT_EQ(linha[2], u"%1/%2"_s.arg(rota.valorPedagio, 0, 'f', 2).arg(rota.paradas.size()));
            }
            EXPECT_EQ(linha[3], *rota.polilinha);
        }
        EXPECT_GT(comPedagio, 0);
        // 14_6: one route identifier for the whole run, and each order's stop code and point of interest
        EXPECT_EQ(
            t.valor(u"SELECT count(DISTINCT p.rota_monitoramento_id) || '/' || "
                    "count(p.rota_monitoramento_codigo) || '/' || count(p.rota_monitoramento_poi) "
                    "FROM kovra_ven.pedido p JOIN kovra_ven.romaneio r "
                    "ON r.sequencial_romaneio = p.sequencial_romaneio WHERE r.id_retorno_roteirizador = %1"_s
                        .arg(r.id))
                .toString(),
            monitoramento ? u"1/%1/%1"_s.arg(paradas) : u"0/0/0"_s);
    }
}

} // namespace
