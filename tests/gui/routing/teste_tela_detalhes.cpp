// The routed-details window: opened from the imported-route list, its columns by the company's
// parameters, the cross-docking tick.

#include "BancoTeste.h"
#include "Fixture.h"
#include "LeitorPdf.h"
#include "ServicoSimulado.h"
#include "common/Configuracao.h"
#include "common/InteracaoDialogos.h"
#include "common/bd/RotinasBanco.h"
#include "routing/FundoLadrilhos.h"
#include "routing/MapaRota.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"
#include "routing/TF_RoteirizadosDetalhes.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TelaDetalhes : public ::testing::Test {
protected:
    BancoTeste t;
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        carregaFixture(t, u"sql/base_detalhes.sql"_s);
        t.executa(u"UPDATE kovra_ven.retorno_roteirizador SET data_importacao = LOCALTIMESTAMP(0)"_s);
    }

    // Opens "Pedidos Detalhes" from company 5's imported-route list, as the operator does, and hands the
    // window to `acao` while it is up.
    void abreDetalhes(RespostasPreDefinidas &respostas,
                      const std::function<void(TF_RoteirizadosDetalhes *)> &acao) {
        DefineEmpresaSessao(t.banco(), 5);
        TF_IntegracaoPedidosRoteirizacao tela(t.banco());
        tela.show();
        tela.pgPedidos->setCurrentWidget(tela.tabPedidoRoteirizado);
        tela.B_Localizar->click();
        ASSERT_EQ(tela.qryRetorno.rowCount(), 1);
        ASSERT_TRUE(tela.btnDetalhesRota->isEnabled());
        bool aberta = false;
        respostas.aoAbrirJanela = [&](QDialog &janela) {
            auto *detalhes = qobject_cast<TF_RoteirizadosDetalhes *>(&janela);
            ASSERT_NE(detalhes, nullptr);
            aberta = true;
            acao(detalhes);
        };
        tela.btnDetalhesRota->click();
        EXPECT_TRUE(aberta);
    }
};

TEST_F(TelaDetalhes, ColunasPorParametrosEMarcaPelaCaixa) {
    struct Caso {
        int layout, crossDocking;
        bool idRavex, marca;
    };
    const Caso casos[] = {{5, 1, false, true}, {4, 0, true, false}};
    for (const Caso &c : casos) {
        t.executa(
            u"UPDATE kovra_ven.parametros SET layout_exportacao_dados = %1, roteirizacao_crossdocking = %2 "
            "WHERE codigo_empresa = 5"_s.arg(c.layout)
                .arg(c.crossDocking));
        RespostasPreDefinidas respostas;
        abreDetalhes(respostas, [&](TF_RoteirizadosDetalhes *detalhes) {
            EXPECT_EQ(detalhes->windowTitle(), u"Pedidos Detalhes"_s);
            EXPECT_EQ(detalhes->lblRetorno->text(), u"Retorno: 50"_s);
            QTableView *grade = detalhes->cxGridPedidosDBTableView;
            EXPECT_EQ(grade->model()->rowCount(), 3);
            EXPECT_EQ(!grade->isColumnHidden(DetalhesRoteirizacao::cIdRavex), c.idRavex);
            EXPECT_EQ(
                !detalhes->cxGridPedidosDBTableView2->isColumnHidden(DetalhesRoteirizacao::cPedidoIdRavex),
                c.idRavex);
            EXPECT_EQ(!grade->isColumnHidden(DetalhesRoteirizacao::cCrossDocking), c.marca);
            EXPECT_EQ(detalhes->pnlBotoesSelecao->isVisibleTo(detalhes), c.marca);
            if (!c.marca)
                return;
            // The tick of a manifest whose loading started: the warning, nothing written.
            grade->clicked(grade->model()->index(2, DetalhesRoteirizacao::cCrossDocking));
            EXPECT_EQ(
                respostas.textos(RespostasPreDefinidas::Tipo::Aviso),
                QStringList{u"Não é possível selecionar um Romaneio com o carregamento já iniciado!"_s});
            grade->clicked(grade->model()->index(0, DetalhesRoteirizacao::cCrossDocking));
            detalhes->b_InverterSelecao->click();
        });
        if (c.marca) {
            // 901 ticked then inverted; 902 inverted to marked; 903 untouched.
            EXPECT_EQ(
                t.valor(
                     u"SELECT string_agg(sequencial_romaneio || ':' || COALESCE(cross_docking, 0), ' ' "
                     "ORDER BY sequencial_romaneio) FROM kovra_ven.romaneio WHERE sequencial_romaneio > 900"_s)
                    .toString(),
                u"901:0 902:1 903:0"_s);
        }
    }
}

// The orders under their own titles, in the regional format; the manifest and order the operator is on
// stay current across the changes; the keyboard: Space ticks from any column, Escape closes.
TEST_F(TelaDetalhes, PedidosComTitulosPropriosEPosicaoMantida) {
    t.executa(u"UPDATE kovra_ven.parametros SET layout_exportacao_dados = 5, roteirizacao_crossdocking = 1 "
              "WHERE codigo_empresa = 5;"
              "UPDATE kovra_ven.pedido SET valor = 1234.5, data_emissao = DATE '2024-05-02' "
              "WHERE sequencial_pedido = 1005"_s);
    RespostasPreDefinidas respostas;
    abreDetalhes(respostas, [&](TF_RoteirizadosDetalhes *detalhes) {
        QTableView *romaneios = detalhes->cxGridPedidosDBTableView;
        QTableView *pedidos = detalhes->cxGridPedidosDBTableView2;
        auto titulos = [](QTableView *g) {
            QStringList r;
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (!g->isColumnHidden(c))
                    r << g->model()->headerData(c, Qt::Horizontal).toString();
            return r;
        };
        EXPECT_EQ(titulos(romaneios),
                  (QStringList{u"Romaneio"_s, u"Cross Docking"_s, u"Data Saída"_s, u"Hora Saída"_s,
                               u"Placa"_s, u"Modelo"_s, u"Proprietário"_s}));
        EXPECT_EQ(titulos(pedidos),
                  (QStringList{u"Pedido"_s, u"Emissão"_s, u"Cliente"_s, u"Valor"_s, u"Ordem"_s}));
        // the first manifest's orders are shown; another manifest's follow the current row
        EXPECT_EQ(detalhes->linhaRomaneioAtual(), 0);
        EXPECT_EQ(pedidos->model()->rowCount(), 3);
        romaneios->setCurrentIndex(romaneios->model()->index(1, DetalhesRoteirizacao::cPlaca));
        ASSERT_EQ(pedidos->model()->rowCount(), 2);
        auto celula = [&](int linha, int coluna) {
            return pedidos->model()->index(linha, coluna).data().toString();
        };
        EXPECT_EQ(celula(1, DetalhesRoteirizacao::cPedido), u"1005"_s);
        EXPECT_EQ(celula(1, DetalhesRoteirizacao::cValor), u"1.234,50"_s);
        EXPECT_EQ(celula(1, DetalhesRoteirizacao::cEmissao), u"02/05/2024"_s);
        EXPECT_EQ(celula(1, DetalhesRoteirizacao::cOrdem), u"2"_s);
        EXPECT_EQ(romaneios->model()->index(1, DetalhesRoteirizacao::cDataSaida).data().toString(),
                  u"03/05/2024"_s);

        // on order 1005 of manifest 902: Space on the plate's cell ticks the manifest; its orders are
        // now loaded in delivery order and 1005 is still the current order, now first
        pedidos->setCurrentIndex(pedidos->model()->index(1, DetalhesRoteirizacao::cCliente));
        romaneios->setFocus();
        QTest::keyClick(romaneios, Qt::Key_Space);
        EXPECT_EQ(detalhes->qryRomaneios.romaneios()[1].cross_docking, 1);
        EXPECT_EQ(detalhes->linhaRomaneioAtual(), 1);
        EXPECT_EQ(romaneios->currentIndex().column(), DetalhesRoteirizacao::cPlaca);
        ASSERT_EQ(detalhes->linhaPedidoAtual(), 0);
        EXPECT_EQ(celula(0, DetalhesRoteirizacao::cPedido), u"1005"_s);
        // the buttons keep the position too
        detalhes->b_DesmarcarTodos->click();
        EXPECT_EQ(detalhes->linhaRomaneioAtual(), 1);
        EXPECT_EQ(celula(detalhes->linhaPedidoAtual(), DetalhesRoteirizacao::cPedido), u"1005"_s);
        EXPECT_TRUE(respostas.textos().isEmpty());

        // one Escape from the manifest grid closes the window
        QTest::keyClick(romaneios, Qt::Key_Escape);
        EXPECT_FALSE(detalhes->isVisible());
    });
    // "Desmarcar Todos" touched only 902, the manifest it unmarked (its sequence reversed back): 901,
    // never marked, keeps its loading sequence
    EXPECT_EQ(t.valor(u"SELECT string_agg(sequencial_pedido || ':' || ordem_carregamento, ' ' ORDER BY "
                      "sequencial_pedido) FROM kovra_ven.pedido WHERE sequencial_romaneio IN (901, 902)"_s)
                  .toString(),
              u"1001:1 1002:2 1003:3 1004:1 1005:2"_s);
}

// The map of the current manifest's route beside the grids: the deliveries with coordinates drawn and
// numbered, the others listed, the path in view; a click on a delivery chooses its order and the other way
// round; a path that cannot be read is said, not drawn; the route is written as GeoJSON and printed.
TEST_F(TelaDetalhes, MapaDaRotaDoRomaneio) {
    carregaFixture(t, u"sql/base_rota.sql"_s);
    QTemporaryDir pasta;
    RespostasPreDefinidas respostas;
    respostas.arquivos = {pasta.filePath(u"rota.geojson"_s)};
    abreDetalhes(respostas, [&](TF_RoteirizadosDetalhes *detalhes) {
        detalhes->resize(1300, 700);
        QApplication::processEvents();
        MapaRota *mapa = detalhes->mapaRota;
        ASSERT_EQ(mapa->rota().romaneio, 901);
        mapa->grab();
        const MapaRota::Desenho desenho = mapa->ultimoDesenho();
        EXPECT_EQ(desenho.marcadores, 2);
        EXPECT_TRUE(desenho.deposito);
        EXPECT_EQ(desenho.pontosCaminho, 2);
        EXPECT_TRUE(QRectF(mapa->rect()).contains(desenho.caixaCaminho)) << desenho.caixaCaminho.width();
        EXPECT_GT(desenho.caixaCaminho.width(), 20); // the whole route fills the map, not a dot
        EXPECT_TRUE(detalhes->lblSemCoordenadas->text().contains(u"3. pedido 1001"_s))
            << detalhes->lblSemCoordenadas->text().toStdString();

        // the map chooses the order, the grid chooses the delivery
        const auto ponto = mapa->posicaoNaTela(1002);
        ASSERT_TRUE(ponto.has_value());
        QTest::mouseClick(mapa, Qt::LeftButton, {}, ponto->toPoint());
        QTableView *pedidos = detalhes->cxGridPedidosDBTableView2;
        ASSERT_GE(detalhes->linhaPedidoAtual(), 0);
        EXPECT_EQ(pedidos->model()->index(detalhes->linhaPedidoAtual(), DetalhesRoteirizacao::cPedido).data(),
                  QVariant(1002));
        pedidos->setCurrentIndex(pedidos->model()->index(0, DetalhesRoteirizacao::cPedido));
        EXPECT_EQ(mapa->pedidoSelecionado(),
                  pedidos->model()->index(0, DetalhesRoteirizacao::cPedido).data().toLongLong());

        // zoom and back to the whole route from the keyboard
        const double inteira = mapa->vista().escala;
        QTest::keyClick(mapa, Qt::Key_Plus);
        EXPECT_GT(mapa->vista().escala, inteira);
        QTest::keyClick(mapa, Qt::Key_Home);
        EXPECT_DOUBLE_EQ(mapa->vista().escala, inteira);

        detalhes->btnExportarGeoJson->click();
        QFile geojson(pasta.filePath(u"rota.geojson"_s));
        ASSERT_TRUE(geojson.open(QIODevice::ReadOnly));
        EXPECT_TRUE(geojson.readAll().contains("\"pedido\":1002"));

        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(pasta.filePath(u"rota.pdf"_s));
        EXPECT_EQ(imprimeRota(*mapa, impressora), 1);
        QFile pdf(impressora.outputFileName());
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray impresso = pdf.readAll();
        EXPECT_TRUE(pdfMostra(impresso, u"Rota do romaneio 901"_s));
        EXPECT_TRUE(pdfMostra(impresso, u"sem coordenadas"_s));

        // the next manifest: its path cannot be read, so none is drawn and the map says why
        detalhes->cxGridPedidosDBTableView->setCurrentIndex(
            detalhes->cxGridPedidosDBTableView->model()->index(1, DetalhesRoteirizacao::cRomaneio));
        EXPECT_EQ(mapa->rota().romaneio, 902);
        EXPECT_TRUE(mapa->rota().caminhoIlegivel);
        mapa->grab();
        EXPECT_EQ(mapa->ultimoDesenho().pontosCaminho, 0);
    });
}

// The tiles of a tile server under the route: fetched in the background over TLS, drawn once arrived and
// kept on disk within the folder's limit; a map opened later draws them from the disk alone; a server that
// the certificate rules refuse gives the plain background. Without a tile server the settings give none.
TEST(FundoMapa, LadrilhosBaixadosGuardadosEDesenhados) {
    EXPECT_FALSE(ConfiguracaoLadrilhos::de(Configuracao(u"/nao/existe.ini"_s)).ativa());
    ServicoSimulado servico;
    QTemporaryDir pasta;
    ConfiguracaoLadrilhos configuracao;
    configuracao.modelo = servico.urlBase() + u"/mapa/{z}/{x}/{y}.png"_s;
    configuracao.atribuicao = u"Mapa de teste"_s;
    configuracao.pasta = pasta.path();
    configuracao.limiteBytes = 40 * 1024;
    RotaRomaneio rota;
    rota.romaneio = 1;
    rota.paradas.push_back({1, 10, 100, u"Cliente"_s, 1, PontoGeo{-23.55, -46.63}});
    rota.paradas.push_back({2, 11, 100, u"Cliente"_s, 1, PontoGeo{-23.60, -46.70}});

    auto desenha = [&](FundoLadrilhos &fundo, int esperados) {
        MapaRota mapa;
        mapa.resize(600, 400);
        mapa.defineFundo(fundo.fundo());
        mapa.mostra(rota);
        QSignalSpy chegadas(&fundo, &FundoLadrilhos::chegou);
        mapa.grab();
        for (int espera = 0; espera < 100 && fundo.pendentes() > 0; ++espera)
            chegadas.wait(100);
        mapa.grab();
        EXPECT_GE(fundo.desenhados(), esperados);
    };
    {
        FundoLadrilhos fundo(configuracao, ServicoSimulado::caCertificados());
        desenha(fundo, 4); // 600x400 pixels take at least four 256-pixel tiles
    }
    auto guardados = [&](qint64 &total) {
        total = 0;
        int n = 0;
        for (QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++n)
            total += QFileInfo(it.next()).size();
        return n;
    };
    qint64 total = 0;
    const int baixados = guardados(total);
    EXPECT_GE(baixados, 4);
    // the folder over its limit gives up its oldest tiles
    configuracao.limiteBytes = total / 2;
    LadrilhosMapa(configuracao).limitaPasta();
    const int restantes = guardados(total);
    EXPECT_LE(total, configuracao.limiteBytes);
    EXPECT_GE(restantes, 1);
    EXPECT_LT(restantes, baixados);
    {
        // the server gone: what is on the disk is drawn without the network
        ConfiguracaoLadrilhos semServidor = configuracao;
        semServidor.modelo = u"https://127.0.0.1:1/{z}/{x}/{y}.png"_s;
        FundoLadrilhos fundo(semServidor, ServicoSimulado::caCertificados());
        desenha(fundo, 1);
    }
    {
        // a server whose certificate the rules refuse: no tile, the plain background
        ServicoSimulado naoConfiavel({}, ServicoSimulado::Certificado::NaoConfiavel);
        ConfiguracaoLadrilhos outra = configuracao;
        outra.modelo = naoConfiavel.urlBase() + u"/mapa/{z}/{x}/{y}.png"_s;
        QTemporaryDir outraPasta;
        outra.pasta = outraPasta.path();
        FundoLadrilhos fundo(outra, ServicoSimulado::caCertificados());
        desenha(fundo, 0);
        EXPECT_EQ(fundo.desenhados(), 0);
    }
}

} // namespace
