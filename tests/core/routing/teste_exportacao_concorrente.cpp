// "Gerar" as a company with several workstations meets it: two exports of the same orders at once, an
// export killed half-way, an order another user holds. Whatever happens, every order is either marked as
// sent and in one complete file under its name, or neither.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "common/bd/Consulta.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

enum class Evento {
    DuasEstacoes,    // two command lines started together on the same orders
    MortaEscrevendo, // killed once its files are being written
    MortaMarcando,   // killed while it marks the orders
};

struct Caso {
    const char *nome;
    int empresa; // 1 generic, 5 Roadnet
    Evento evento;
    int pedidos;
};

class ExportacaoConcorrente : public ::testing::TestWithParam<Caso> {
protected:
    BancoTeste t;
    QTemporaryDir pasta;
    QObject dono;

    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1';"
                  "UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0"_s.arg(pasta.path()));
    }

    void criaPedidos(int empresa, int n) {
        t.executa(u"SELECT teste.pedido(p, %1, DATE '2026-12-10'), teste.item(p, 1, 12) "
                  "FROM generate_series(1, %2) p"_s.arg(empresa)
                      .arg(n));
    }

    QProcess *gerar(int empresa) {
        auto *p = new QProcess(&dono);
        p->setProgram(pastaBuild() + u"/roteirizacao"_s);
        p->setArguments({u"--db"_s, t.conninfo(), u"--empresa"_s, QString::number(empresa), u"--sim"_s,
                         u"gerar"_s, u"--todos"_s, u"--de"_s, u"10/12/2026"_s, u"--ate"_s, u"10/12/2026"_s});
        p->start();
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    static void espera(QProcess *p) { ASSERT_TRUE(p->waitForFinished(120000)) << "an export did not end"; }

    // Kills the program once `momento` holds, then waits until the server has seen it gone.
    void mataQuando(QProcess *p, const std::function<bool()> &momento) {
        QElapsedTimer relogio;
        relogio.start();
        while (!momento() && p->state() == QProcess::Running && relogio.elapsed() < 60000)
            QThread::msleep(2);
        ASSERT_EQ(p->state(), QProcess::Running) << "the export ended before it could be killed";
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished();
        relogio.restart();
        while (relogio.elapsed() < 20000 &&
               t.valor(u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "pid <> pg_backend_pid()"_s)
                       .toInt() > 0)
            QThread::msleep(20);
    }

    // Files of the batch under way (its journal), and marks drawn.
    bool loteEmCurso() const {
        return !QDir(pasta.path()).entryList({u".lote_*.lote"_s}, QDir::Files | QDir::Hidden).isEmpty();
    }
    int marcasSorteadas() const {
        return t
            .valor(u"SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                   "FROM kovra_ven.sq_pedido_integracao"_s)
            .toInt();
    }

    // The orders of each order file under a final name.
    std::map<QString, QStringList> arquivosDePedidos(int empresa) const {
        std::map<QString, QStringList> r;
        const QDir dir(pasta.path());
        const QString filtro = empresa == 1 ? u"PED*.txt"_s : u"Pedido-*.txt"_s;
        for (const QString &nome : dir.entryList({filtro}, QDir::Files)) {
            QFile f(dir.filePath(nome));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            for (const QByteArray &linha : f.readAll().split('\n')) {
                if (linha.trimmed().isEmpty())
                    continue;
                const QString texto = QString::fromLatin1(linha);
                r[dir.filePath(nome)]
                    << (empresa == 1 ? texto.mid(15, 15).trimmed() : texto.section(u';', 0, 0));
            }
        }
        return r;
    }

    // Every order in at most one file under its name, marked with that file; every order marked is in the
    // file its mark names. Returns how many orders are marked.
    int confereArquivosEMarcas(int empresa) const {
        std::map<QString, QString> marcas;
        Consulta q(t.banco(), u"SELECT sequencial_pedido, nome_arquivo FROM kovra_ven.pedido_integracao "
                              "WHERE situacao_integracao = 'E'"_s);
        q.executa();
        while (q.proxima())
            marcas[q.texto(u"sequencial_pedido"_s)] = q.texto(u"nome_arquivo"_s);
        std::map<QString, QString> arquivoDoPedido;
        for (const auto &[arquivo, pedidos] : arquivosDePedidos(empresa)) {
            const QString marcaEsperada =
                empresa == 1 ? QFileInfo(arquivo).fileName() : QDir::toNativeSeparators(arquivo);
            for (const QString &pedido : pedidos) {
                EXPECT_FALSE(arquivoDoPedido.count(pedido))
                    << "order " << pedido.toStdString() << " in two files";
                arquivoDoPedido[pedido] = arquivo;
                EXPECT_EQ(marcas[pedido], marcaEsperada) << "order " << pedido.toStdString() << " not marked";
            }
        }
        for (const auto &[pedido, nome] : marcas)
            EXPECT_TRUE(arquivoDoPedido.count(pedido))
                << "order " << pedido.toStdString() << " marked without a file";
        return int(marcas.size());
    }

    QStringList ocultos() const {
        return QDir(pasta.path()).entryList({u".*"_s}, QDir::Files | QDir::Hidden);
    }
};

TEST_P(ExportacaoConcorrente, CadaPedidoMarcadoEmUmSoArquivo) {
    const Caso c = GetParam();
    criaPedidos(c.empresa, c.pedidos);
    switch (c.evento) {
    case Evento::DuasEstacoes: {
        QProcess *a = gerar(c.empresa);
        QProcess *b = gerar(c.empresa);
        espera(a);
        espera(b);
        const QString saidas = QString::fromUtf8(a->readAllStandardOutput() + a->readAllStandardError() +
                                                 b->readAllStandardOutput() + b->readAllStandardError());
        // One of them sent the orders; the other was told it had nothing left to send.
        EXPECT_EQ(int(a->exitCode() == 0) + int(b->exitCode() == 0), 1) << saidas.toStdString();
        EXPECT_TRUE(saidas.contains(u"ficaram fora"_s)) << saidas.toStdString();
        break;
    }
    case Evento::MortaEscrevendo:
        mataQuando(gerar(c.empresa), [this] { return loteEmCurso(); });
        break;
    case Evento::MortaMarcando:
        mataQuando(gerar(c.empresa), [this, &c] { return marcasSorteadas() > c.pedidos / 10; });
        break;
    }
    if (c.evento != Evento::DuasEstacoes) {
        // Nothing under a final name, nothing marked.
        EXPECT_EQ(confereArquivosEMarcas(c.empresa), 0);
        EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
        // The next export clears what the killed one left and sends every order once.
        QProcess *depois = gerar(c.empresa);
        espera(depois);
        EXPECT_EQ(depois->exitCode(), 0) << depois->readAllStandardOutput().toStdString();
    }
    EXPECT_EQ(confereArquivosEMarcas(c.empresa), c.pedidos);
    EXPECT_TRUE(ocultos().isEmpty()) << ocultos().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExportacaoConcorrente,
    ::testing::Values(Caso{"genérico, duas estações", 1, Evento::DuasEstacoes, 2000},
                      Caso{"Roadnet, duas estações", 5, Evento::DuasEstacoes, 2000},
                      Caso{"genérico, morta escrevendo", 1, Evento::MortaEscrevendo, 3000},
                      Caso{"Roadnet, morta escrevendo", 5, Evento::MortaEscrevendo, 3000},
                      Caso{"genérico, morta marcando", 1, Evento::MortaMarcando, 3000},
                      Caso{"Roadnet, morta marcando", 5, Evento::MortaMarcando, 3000}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::to_string(info.index); });

// An order an ERP user holds: the export waits a bounded time, then leaves it out and says so; it is
// neither in a file nor marked.
TEST_F(ExportacaoConcorrente, PedidoEmUsoFicaForaEAExportacaoSegue) {
    criaPedidos(1, 5);
    SessaoParalela outro(t);
    ASSERT_TRUE(
        outro.executa(u"BEGIN; SELECT 1 FROM kovra_ven.pedido WHERE sequencial_pedido = 3 FOR UPDATE"_s));
    ParametrosRoteirizacao parametros;
    parametros.abre(t.banco(), 1);
    ListaPedidos lista(TipoListaPedidos::Pendentes);
    lista.abre(t.banco(), 1, QDate(2026, 12, 10), QDate(2026, 12, 10));
    QVector<int> todas;
    for (int l = 0; l < lista.rowCount(); ++l)
        todas << l;
    lista.aplicaSelecao(todas, ListaSelecionavel::Acao::Marcar);
    InteracaoTeste interacao;
    interacao.respostas.push_back(true);
    ExportacaoPedidos exportacao(t.banco(), interacao, parametros, 1);
    exportacao.defineEsperaBloqueio(300);
    QElapsedTimer relogio;
    relogio.start();
    const auto r = exportacao.exportaPedidosPendentes(lista, todas);
    EXPECT_LT(relogio.elapsed(), 5000);
    EXPECT_EQ(r.pedidosMarcados, (QList<int>{1, 2, 4, 5}));
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Aviso),
              QStringList{u"1 pedido(s) em uso por outra estação ou outro usuário ficaram fora desta "
                          "exportação: 3."_s});
    EXPECT_EQ(confereArquivosEMarcas(1), 4);
    ASSERT_TRUE(outro.executa(u"ROLLBACK"_s));
}

// A batch whose program died after its transaction ended: committed, its files take their names; rolled
// back, they are thrown away with its reservations.
TEST_F(ExportacaoConcorrente, LoteDeProgramaMortoConcluidoOuDescartado) {
    SessaoParalela outro(t);
    const QString confirmada = outro.valor(u"SELECT txid_current()"_s);
    ASSERT_TRUE(outro.executa(u"BEGIN"_s));
    const QString desfeita = outro.valor(u"SELECT txid_current()"_s);
    ASSERT_TRUE(outro.executa(u"ROLLBACK"_s));
    const QDir dir(pasta.path());
    const auto lote = [&](const QString &id, const QString &transacao, const QString &final) {
        for (const auto &[nome, conteudo] : std::vector<std::pair<QString, QByteArray>>{
                 {u".lote_"_s + id + u"_0.txt"_s, "linha\r\n"},
                 {u".reserva_"_s + final, QByteArray()},
                 {u".lote_"_s + id + u".lote"_s, "transacao\t" + transacao.toUtf8() + "\narquivo\t.lote_" +
                                                     id.toUtf8() + "_0.txt\t" + final.toUtf8() +
                                                     "\t.reserva_" + final.toUtf8() + "\n"}}) {
            QFile f(dir.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
    };
    lote(u"a1"_s, confirmada, u"PED10122026_100000.txt"_s);
    lote(u"b2"_s, desfeita, u"PED10122026_100001.txt"_s);
    EXPECT_EQ(recuperaExportacoes(t.banco(), pasta.path()), 1);
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{u"PED10122026_100000.txt"_s});
    EXPECT_TRUE(ocultos().isEmpty()) << ocultos().join(u' ').toStdString();
}

} // namespace
