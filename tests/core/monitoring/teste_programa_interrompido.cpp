// The command line killed (SIGKILL) while the simulated service holds one of its calls, then run again: each
// id the service gave before the call held was kept, so the second run registers nothing a second time and
// completes what the first left.

#include "Caminhos.h"
#include "ViagemTeste.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <signal.h>

using namespace Qt::StringLiterals;
using namespace viagem_teste;

namespace {

class ProgramaInterrompido : public ViagemTeste {
protected:
    // The command line on the test's database, as a workstation runs it.
    QProcess *programa(const QStringList &argumentos) {
        auto *p = new QProcess(&m_dono);
        p->setProgram(pastaBuild() + u"/roteirizacao"_s);
        p->setArguments(QStringList{u"--db"_s, t.conninfo(), u"--empresa"_s, u"4"_s, u"--sim"_s} +
                        argumentos);
        p->start();
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // Starts the command, waits until the service holds the call of `caminho` that comes after `antes`
    // others, and kills the program by its pid.
    void mataDuranteChamada(const QStringList &argumentos, const QString &caminho, int antes) {
        servico.segura(u"POST"_s, caminho, antes, 30000);
        QProcess *p = programa(argumentos);
        QElapsedTimer relogio;
        relogio.start();
        auto chamadas = [&] {
            int n = 0;
            for (const auto &r : servico.requisicoes())
                n += casa(caminho, r.caminho) ? 1 : 0;
            return n;
        };
        while (chamadas() <= antes && p->state() == QProcess::Running && relogio.elapsed() < 60000)
            QThread::msleep(20);
        ASSERT_EQ(p->state(), QProcess::Running)
            << "the command ended before its call was held: " << p->readAllStandardOutput().toStdString();
        ASSERT_GT(chamadas(), antes);
        ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
        p->waitForFinished();
        // The service's hold is forgotten: the next run's call is answered.
        servico.limpa();
    }

    // Runs the command to its end.
    void executaAteOFim(const QStringList &argumentos) {
        QProcess *p = programa(argumentos);
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString()
                                    << p->readAllStandardError().toStdString();
    }

    // What the service keeps of what it was given, as JSON.
    Json dados() const { return Json::parse(servico.dados().toStdString())["ravex"]; }

private:
    // Whether a path fits a pattern whose "*" stands for one segment.
    static bool casa(const QString &padrao, const QString &caminho) {
        const QStringList p = padrao.split(u'/'), c = caminho.split(u'/');
        if (p.size() != c.size())
            return false;
        for (qsizetype i = 0; i < p.size(); ++i)
            if (p[i] != u"*"_s && p[i] != c[i])
                return false;
        return true;
    }

    QObject m_dono;
};

// "Gerar" of the Ravex company killed while Ravex holds the second item of order 3001 (of three): the order
// and its first item keep their ids, and the second run sends only what was missing.
TEST_F(ProgramaInterrompido, RegistroDePedidosNaoRepeteNada) {
    carregaFixture(t, u"sql/base_pedido_ravex.sql"_s);
    const QStringList gerar{u"gerar"_s,      u"--pedidos"_s, u"3001,3003"_s, u"--de"_s,
                            u"01/05/2024"_s, u"--ate"_s,     u"02/05/2024"_s};
    mataDuranteChamada(gerar, u"/ravex/api/pedido/*/item"_s, 1);
    EXPECT_EQ(t.valor(u"SELECT count(id_integracao_ravex) FROM kovra_ven.item_pedido "
                      "WHERE sequencial_pedido = 3001"_s)
                  .toInt(),
              1);
    EXPECT_FALSE(t.valor(u"SELECT id_integracao_ravex FROM kovra_ven.pedido WHERE sequencial_pedido = 3001"_s)
                     .isNull());

    executaAteOFim(gerar);
    // Each order once at Ravex, each with as many items as it has, and each item's id its own.
    const Json ravex = dados();
    std::map<std::string, int> itensPorPedido;
    for (const auto &[id, pedido] : ravex["pedidos"].items())
        itensPorPedido[pedido["corpo"]["numero"].get<std::string>()] +=
            static_cast<int>(pedido["itens"].size());
    EXPECT_EQ(itensPorPedido, (std::map<std::string, int>{{"3001", 3}, {"3003", 1}}));
    EXPECT_EQ(ravex["pontosReferencia"].size(), 1u);
    EXPECT_EQ(t.valor(u"SELECT count(DISTINCT id_integracao_ravex) FROM kovra_ven.item_pedido "
                      "WHERE sequencial_pedido IN (3001, 3003)"_s)
                  .toInt(),
              4);
    EXPECT_EQ(t.valor(u"SELECT string_agg(sequencial_pedido || situacao_integracao, ' ' ORDER BY 1) "
                      "FROM kovra_ven.pedido_integracao WHERE sequencial_pedido IN (3001, 3003)"_s)
                  .toString(),
              u"3001E 3003E"_s);
}

// "Envia" of manifest 703's Ravex trip killed while Ravex holds its second delivery: the trip and the first
// delivery keep their ids, and the second run registers neither again.
TEST_F(ProgramaInterrompido, EnvioDaViagemNaoRepeteNada) {
    carregaFixture(t, u"sql/base_viagem_faturada.sql"_s);
    const QStringList envia{u"viagem"_s, u"envia"_s, u"--romaneio"_s, u"703"_s};
    mataDuranteChamada(envia, u"/ravex/api/viagem-faturada/*/entrega"_s, 1);
    EXPECT_FALSE(
        t.valor(u"SELECT id_viagem_monitoramento FROM kovra_ven.romaneio WHERE sequencial_romaneio = 703"_s)
            .isNull());
    EXPECT_EQ(t.valor(u"SELECT count(id_entrega_monitoramento) FROM kovra_ven.pedido "
                      "WHERE sequencial_romaneio = 703"_s)
                  .toInt(),
              1);

    executaAteOFim(envia);
    const Json ravex = dados();
    const Json &viagens = ravex["viagens"];
    ASSERT_EQ(viagens.size(), 1u);
    const Json viagem = viagens.begin().value();
    EXPECT_EQ(viagem["entregas"].size(), 2u);
    size_t notas = 0;
    for (const auto &[id, entrega] : viagem["entregas"].items())
        notas += entrega["notas"].size();
    EXPECT_EQ(notas, 2u);
    EXPECT_EQ(t.valor(u"SELECT count(DISTINCT id_entrega_monitoramento) FROM kovra_ven.pedido "
                      "WHERE sequencial_romaneio = 703"_s)
                  .toInt(),
              2);
}

} // namespace
