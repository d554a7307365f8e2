// What only the monitoring screen does: its caption by layout, the manifest panel, the background mode
// and the cancel question.

#include "BancoTeste.h"
#include "Fixture.h"
#include "common/InteracaoDialogos.h"
#include "monitoring/TF_IntegracaoMonitoramentoViagens.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TelaMonitoramento : public ::testing::Test {
protected:
    BancoTeste t;
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_monitoramento.sql"_s);
    }

    // Company and romaneio are set between construction and show(), so the fields the tests read
    // are filled for that pair. show() does not block, and the caller owns the screen: it closes
    // when the pointer goes out of scope.
    std::unique_ptr<TF_IntegracaoMonitoramentoViagens> abre(int empresa, double romaneio) {
        auto tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(t.banco());
        tela->monitoramento().vCodigoEmpresa = empresa;
        tela->monitoramento().vSequencialRomaneio = romaneio;
        tela->show();
        return tela;
    }
};

TEST_F(TelaMonitoramento, LegendaERomaneioPorLayout) {
    struct Caso {
        int empresa, romaneio;
        QString titulo, transportador;
    };
    const QString base = u"Integração Monioramento de Viagem"_s;
    // The company decides the caption and the romaneio decides the fields. Company 6 with romaneio
    // 0 is the case without either: the caption has no suffix and the carrier stays empty.
    const Caso casos[] = {
        {3, 700, base + u" - PathFind"_s, u"301"_s}, // PathFind knows the carrier by the driver's code
        {1, 702, base + u" - Trafegus"_s, u"50"_s},  {4, 703, base + u" - Ravex"_s, u"50"_s},
        {2, 704, base + u" - ApisulLog"_s, u"50"_s}, {6, 0, base, QString()},
    };
    for (const Caso &c : casos) {
        auto tela = abre(c.empresa, c.romaneio);
        EXPECT_EQ(tela->windowTitle(), c.titulo);
        EXPECT_EQ(tela->edtCodigoTransportador->text(), c.transportador);
        // With romaneio 0 there is no trip to compare, so only the caption, the carrier and the
        // buttons are checked.
        if (c.romaneio) {
            EXPECT_EQ(tela->edtRomaneio->text(), QString::number(c.romaneio));
            EXPECT_EQ(tela->edtNomeTransportador->text(), u"Valdir Aparecido Moraes"_s);
            EXPECT_EQ(tela->edtPlaca->text(), u"ABC1D23"_s);
        }
        EXPECT_TRUE(tela->pnlRomaneio->isVisible());
        EXPECT_TRUE(tela->btn_Envia->isVisible() && tela->btnCorrige->isVisible() &&
                    tela->btnCancela->isVisible());
        EXPECT_FALSE(tela->btnEnviaPedidos->isVisible());
    }
}

TEST_F(TelaMonitoramento, SegundoPlanoEscondeOsPaineisEMostraOLog) {
    RespostasPreDefinidas respostas;
    bool paineisOcultos = false;
    QString log;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        // The screen itself is the one dialog expected to open here, which is what the cast relies
        // on. Panels and log are read at this moment, while it is on display.
        auto &tela = static_cast<TF_IntegracaoMonitoramentoViagens &>(janela);
        paineisOcultos = !tela.pnlRomaneio->isVisible() && !tela.pnlOperacoes->isVisible();
        log = tela.memoRetorno->toPlainText();
    };
    // The company has no monitoring layout: the command fails in authentication, before any call.
    auto tela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(t.banco());
    tela->monitoramento().vCodigoEmpresa = 5;
    // Takes the button's handler as a member pointer, so the background run goes through the same
    // code as a click. It returns false because the command failed, and the log must hold both the
    // step it was in and the reason.
    EXPECT_FALSE(tela->executaEmSegundoPlano(&TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick));
    EXPECT_TRUE(paineisOcultos);
    EXPECT_TRUE(log.contains(u"Executando Autenticação"_s));
    EXPECT_TRUE(log.contains(u"Atenção, recurso login não parametrizado no Console de Integração"_s));
}

TEST_F(TelaMonitoramento, CancelaRespondidoNaoNaoFazNada) {
    RespostasPreDefinidas respostas;
    // Queued before the click, this false is the answer No to the confirmation; without an answer
    // ready the test would not decide the outcome.
    respostas.respostas.push_back(false);
    auto tela = abre(4, 703);
    tela->btnCancela->click();
    EXPECT_EQ(respostas.textos(RespostasPreDefinidas::Tipo::Pergunta),
              QStringList{u"Atenção! Confirma o cancelamento?!"_s});
    // An empty log on the screen and no row in the log table together show that the command
    // stopped at the question.
    EXPECT_TRUE(tela->memoRetorno->toPlainText().isEmpty());
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_mat.integracao_log"_s).toInt(), 0);
}

TEST_F(TelaMonitoramento, CoresDoLog) {
    auto tela = abre(4, 703);
    InteracaoDialogos interacao(tela.get());
    // Sends the messages to the screen's own log, where each call to registro adds one text block.
    interacao.defineRegistro(tela->memoRetorno);
    interacao.registro(u"andamento"_s, Interacao::Cor::Preto);
    interacao.registro(u"falha"_s, Interacao::Cor::Vermelho);
    interacao.registro(u"já integrado"_s, Interacao::Cor::Destaque);
    QTextBlock bloco = tela->memoRetorno->document()->begin();
    // bloco is captured by reference, so the same lambda follows it from line to line. It reads
    // the first fragment only, which is enough because a message is written in one format; the
    // block must hold text, or there is no fragment to read.
    const auto formato = [&] { return bloco.begin().fragment().charFormat(); };
    EXPECT_EQ(bloco.text(), u"andamento"_s);
    EXPECT_EQ(formato().foreground().color(), QColor(Qt::black));
    EXPECT_NE(formato().fontWeight(), QFont::Bold);
    bloco = bloco.next();
    EXPECT_EQ(formato().foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formato().fontWeight(), QFont::Bold);
    bloco = bloco.next();
    // The expected colour comes from the widget's palette and not from a fixed value, so the check
    // holds under any theme.
    EXPECT_EQ(formato().foreground().color(), tela->memoRetorno->palette().color(QPalette::Highlight));
}

} // namespace
