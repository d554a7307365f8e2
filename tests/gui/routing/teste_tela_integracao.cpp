// What only the integration screen does: controls by layout, company change, the selection buttons on
// what the grid shows, reload, the empty print message.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "Fixture.h"
#include "ServicoSimulado.h"
#include "common/GradeLista.h"
#include "common/ImpressaoGrade.h"
#include "common/InteracaoDialogos.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"
#include "routing/planejadores/roadnet/TF_ImportacaoRoadnetRotas.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Tipo = RespostasPreDefinidas::Tipo;

// Every test here starts from a database holding the base orders, opens the screen for one company
// through abre, and then works the widgets as an operator would: tabs, combo boxes, clicks and
// keys. Results are read back on both sides, from the screen's own lists and captions and from the
// tables by SQL. Where a dialog or message is expected, a RespostasPreDefinidas must exist before
// the click that raises it, since it supplies the answers and records the texts. The screens are
// locals of the tests, so they are destroyed before the fixture's members.
class TelaIntegracao : public ::testing::Test {
protected:
    BancoTeste t;
    void SetUp() override { carregaFixture(t, u"sql/base_pedidos.sql"_s); }

    // The session company is set before the screen is built, because the screen has to open on
    // that company. show() matters too: isVisible() is false for every child of a window that was
    // not shown, so the visibility checks would mean nothing without it. The caller owns the
    // screen.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> abre(int empresa) {
        DefineEmpresaSessao(t.banco(), empresa);
        auto tela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(t.banco());
        tela->show();
        return tela;
    }
};

// Asks for the tab's own flag instead of the page's isVisible(), which is false for any page that
// is not the current one even when its tab is there. A page that is not in the widget gives index
// -1 and therefore false.
bool abaVisivel(QTabWidget *abas, QWidget *aba) {
    return abas->isTabVisible(abas->indexOf(aba));
}

TEST_F(TelaIntegracao, ControlesPorLayout) {
    struct Caso {
        int empresa;
        QString titulo, gerar;
        // retorno is checked on both the button and the routed-orders tab. The last three are the
        // sub-tabs of "Carga Inicial" and are checked even when carga is false: company 1 expects
        // no such tab, yet its three sub-tabs still carry their visible flag.
        bool retorno, carga, produtos, veiculos, clientes;
    };
    const QString padrao = u"Integração Roteirização"_s;
    // One row per company, each with its own routing parameters. Company 4, for example, must show
    // the return and the initial load, but in the load only the vehicles, and its button reads
    // "Enviar" instead of "&Gerar".
    const Caso casos[] = {
        {1, u"Integração Pedidos Roteirizador"_s, u"&Gerar"_s, false, false, true, true, true},
        {2, u"Integração Pedidos - Visilog"_s, u"&Gerar"_s, true, false, true, true, true},
        {3, u"Integração Pedidos Pathfind"_s, u"&Gerar"_s, true, true, true, true, true},
        {4, u"Integração Pedidos Ravex 2.0"_s, u"Enviar"_s, true, true, false, true, false},
        {5, u"Integração Pedidos Roadnet"_s, u"&Gerar"_s, true, true, true, false, true},
        {6, padrao, u"&Gerar"_s, false, false, true, true, true}, // a value without a planner of its own
        {7, padrao, u"&Gerar"_s, false, false, true, true, true}, // no routing parameters at all
    };
    for (const Caso &c : casos) {
        auto tela = abre(c.empresa);
        // Adds the company number to any failure below, since the same checks run for every row of
        // the table.
        SCOPED_TRACE(c.empresa);
        EXPECT_EQ(tela->empresaEscolhida(), c.empresa);
        EXPECT_EQ(tela->windowTitle(), c.titulo);
        EXPECT_EQ(tela->B_Gerar->text(), c.gerar);
        EXPECT_EQ(tela->B_ProcessarRetorno->isVisible(), c.retorno);
        EXPECT_EQ(abaVisivel(tela->pgPedidos, tela->tabPedidoRoteirizado), c.retorno);
        EXPECT_EQ(abaVisivel(tela->pgPrincipal, tela->tbCargaInicial), c.carga);
        EXPECT_EQ(tela->pgPedidos->currentWidget(), tela->tabPedidoPendente);
        EXPECT_FALSE(tela->pnlProgressBar->isVisible());
        // Only a company that has the "Carga Inicial" tab is taken to it; for the others the
        // sub-tab flags are read with the outer tab still hidden.
        if (c.carga)
            tela->pgPrincipal->setCurrentWidget(tela->tbCargaInicial);
        EXPECT_EQ(abaVisivel(tela->pgCargaInicial, tela->tbProdutos), c.produtos);
        EXPECT_EQ(abaVisivel(tela->pgCargaInicial, tela->tbVeiculos), c.veiculos);
        EXPECT_EQ(abaVisivel(tela->pgCargaInicial, tela->tbCargaClientes), c.clientes);
        EXPECT_EQ(tela->colunaIdRavexVisivel(), c.empresa == 4);
        // The caption is compared for every company, including 5, whose vehicle sub-tab is hidden:
        // a button's text can be read whether or not it is on view.
        EXPECT_EQ(tela->btnCargaVeiculos->text(), c.empresa == 4 ? u"Enviar"_s : u"Gerar Carga"_s);
    }
}

TEST_F(TelaIntegracao, TrocaDeEmpresaMudaVisibilidadeELegendas) {
    auto tela = abre(1);
    // Today comes from the database server, not from the test machine, whose clock or time zone
    // could name another day. With a server date of 31 May the period must open as 1 May to 31
    // May.
    const QDate hoje = DataHoraServidor(t.banco()).date();
    EXPECT_EQ(tela->edtDataInicial->date(), hoje.addDays(-30));
    EXPECT_EQ(tela->edtDataFinal->date(), hoje);
    EXPECT_FALSE(tela->B_ProcessarRetorno->isVisible());

    tela->cmbEmpresa->setCurrentIndex(tela->cmbEmpresa->findData(4));
    // setCurrentIndex called from code does not emit activated, which Qt keeps for a choice made
    // by the user. The test emits it by hand, otherwise the company change would not be seen as
    // the operator's.
    Q_EMIT tela->cmbEmpresa->activated(tela->cmbEmpresa->currentIndex());
    EXPECT_TRUE(tela->B_ProcessarRetorno->isVisible());
    EXPECT_TRUE(abaVisivel(tela->pgPrincipal, tela->tbCargaInicial));
    // the captions follow the company chosen, and back
    EXPECT_EQ(tela->windowTitle(), u"Integração Pedidos Ravex 2.0"_s);
    EXPECT_EQ(tela->B_Gerar->text(), u"Enviar"_s);
    EXPECT_TRUE(tela->colunaIdRavexVisivel());
    // the company list shows each company as its two-digit code and name
    EXPECT_EQ(tela->cmbEmpresa->currentText(), u"04 - Ravex Alimentos"_s);
    // Going back to company 1 shows that the change works in both directions: a caption or column
    // set for company 4 and not reset would be caught here.
    tela->cmbEmpresa->setCurrentIndex(tela->cmbEmpresa->findData(1));
    Q_EMIT tela->cmbEmpresa->activated(tela->cmbEmpresa->currentIndex());
    EXPECT_EQ(tela->windowTitle(), u"Integração Pedidos Roteirizador"_s);
    EXPECT_EQ(tela->B_Gerar->text(), u"&Gerar"_s);
    EXPECT_EQ(tela->btnCargaVeiculos->text(), u"Gerar Carga"_s);
    EXPECT_FALSE(tela->colunaIdRavexVisivel());
}

TEST_F(TelaIntegracao, SelecionarTodosDepoisDoFiltroERecarga) {
    const QDate hoje = DataHoraServidor(t.banco()).date();
    // Orders 1 and 2 go to customer 100, orders 3 and 4 to customer 101, so a filter on the
    // customer's name splits the list in two halves. They are dated today to fall inside the
    // period the screen opens with.
    for (int p = 1; p <= 4; ++p)
        t.executa(
            u"SELECT teste.pedido(%1, 1, DATE '%2', p_cliente => %3); SELECT teste.item(%1, 1, 5);"_s.arg(p)
                .arg(hoje.toString(Qt::ISODate))
                .arg(p <= 2 ? 100 : 101));
    auto tela = abre(1);
    tela->B_Localizar->click();
    EXPECT_EQ(tela->Q_Pedidos.rowCount(), 4);

    GradeLista *grade = tela->cxGridPendentes;
    // The filter column is looked up by its caption, so the test does not depend on the column's
    // position.
    grade->colunaFiltro()->setCurrentIndex(grade->colunaFiltro()->findText(u"Razão Social"_s));
    grade->textoFiltro()->setText(u"mercado"_s);
    EXPECT_EQ(grade->tabela()->model()->rowCount(), 2);
    tela->b_SelecionarTodos->click();
    // The numbers are rows of Q_Pedidos, not order codes: rows 0 and 1 are the two the filter
    // leaves on view. Rows 2 and 3 are hidden and must stay without a tick.
    EXPECT_EQ(tela->Q_Pedidos.linhasSelecionadas(), (QVector<int>{0, 1}));
    tela->b_InverterSelecao->click();
    // Inverting also keeps to the rows on view. Rows 0 and 1 lose their ticks and nothing is left;
    // had the hidden rows been included, the result would be 2 and 3.
    EXPECT_TRUE(tela->Q_Pedidos.linhasSelecionadas().isEmpty());
    // Ticked once more so that the reload that follows has something to drop; with an empty
    // selection the next check would pass for nothing.
    tela->b_SelecionarTodos->click();

    tela->B_Localizar->click();
    EXPECT_TRUE(tela->Q_Pedidos.linhasSelecionadas().isEmpty());
    EXPECT_EQ(grade->tabela()->model()->rowCount(), 2); // the grid's filter stays

    // the grid shows the captions in order and hides the other columns
    QTableView *tabela = grade->tabela();
    QStringList titulos;
    for (int v = 0; v < tabela->horizontalHeader()->count(); ++v) {
        // The header is walked in visual order and each position turned into the model's column,
        // because the order on screen may differ from the order in the model. The first shown
        // column has no caption, hence the empty string that opens the expected list.
        const int c = tabela->horizontalHeader()->logicalIndex(v);
        if (!tabela->isColumnHidden(c))
            titulos << tabela->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titulos,
              (QStringList{QString(), u"Pedido"_s, u"Romaneio"_s, u"Razão Social"_s, u"Nome Fantasia"_s,
                           u"Bairro"_s, u"Cidade"_s, u"Vendedor"_s, u"Setor Entrega"_s, u"Emissão"_s,
                           u"Entrega"_s, u"Peso"_s, u"Volumes"_s, u"Região Venda"_s}));
}

// The keyboard of the screen: Enter and Tab leave a date of "Período" as one field, and Space ticks the
// current order whatever column the operator is on.
TEST_F(TelaIntegracao, TecladoPeriodoEMarcaDoPedido) {
    const QDate hoje = DataHoraServidor(t.banco()).date();
    for (int p = 1; p <= 2; ++p)
        t.executa(u"SELECT teste.pedido(%1, 1, DATE '%2'); SELECT teste.item(%1, 1, 5);"_s.arg(p).arg(
            hoje.toString(Qt::ISODate)));
    auto tela = abre(1);
    tela->show();
    // focusWidget() gives null while no window of the application is active, so the window is
    // activated before any focus is compared.
    QApplication::setActiveWindow(tela.get());
    tela->edtDataInicial->setFocus();
    QTest::keyClick(tela->edtDataInicial, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtDataFinal);
    QTest::keyClick(tela->edtDataFinal, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtDataInicial);
    // A plain QDateEdit uses Tab to go from day to month to year before it lets the focus go. A
    // single Tab must already land on the final date.
    QTest::keyClick(tela->edtDataInicial, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtDataFinal);
    QTest::keyClick(tela->edtDataFinal, Qt::Key_Tab);
    // Only leaving the last date is checked; which widget comes next in the tab order is left
    // open.
    EXPECT_NE(QApplication::focusWidget(), tela->edtDataFinal);

    tela->B_Localizar->click();
    QTableView *pendentes = tela->cxGridPendentes->tabela();
    ASSERT_EQ(pendentes->model()->rowCount(), 2);
    pendentes->setFocus();
    // The current cell is put on the customer's name in the second row, away from the tick column.
    // The first Space must tick row 1 and only that row, and the second must take the tick off
    // again.
    pendentes->setCurrentIndex(pendentes->model()->index(1, tela->Q_Pedidos.coluna(u"RAZAO_SOCIAL"_s)));
    QTest::keyClick(pendentes, Qt::Key_Space);
    EXPECT_EQ(tela->Q_Pedidos.linhasSelecionadas(), QVector<int>{1});
    QTest::keyClick(pendentes, Qt::Key_Space);
    EXPECT_TRUE(tela->Q_Pedidos.linhasSelecionadas().isEmpty());
}

TEST_F(TelaIntegracao, ImpressaoDosInconsistentesEmA4Paisagem) {
    const QDate hoje = DataHoraServidor(t.banco()).date();
    // The two letters passed to teste.pedido are what separate these orders from those of the
    // other tests: created without them, orders are listed in Q_Pedidos, while these 60 are
    // expected in Q_PedidosInconsistente.
    for (int p = 1; p <= 60; ++p)
        t.executa(
            u"SELECT teste.pedido(%1, 1, DATE '%2', 'L', 'B'); SELECT teste.item(%1, 1, 5);"_s.arg(p).arg(
                hoje.toString(Qt::ISODate)));
    auto tela = abre(1);
    // The tab is made current before the search, so that "Localizar" is pressed with the
    // inconsistent orders in front, as the operator would do it.
    tela->pgPedidos->setCurrentWidget(tela->tabPedidosInconsistente);
    tela->B_Localizar->click();
    ASSERT_EQ(tela->Q_PedidosInconsistente.rowCount(), 60);

    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(u"inconsistentes.pdf"_s));
    // The page layout is read only after this call, since it is the one that must give the printer
    // landscape, A4 and its margins.
    configuraImpressoraGrade(impressora);
    const QPageLayout pagina = impressora.pageLayout();
    EXPECT_EQ(pagina.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(pagina.pageSize().id(), QPageSize::A4);
    // 12.7 mm is half an inch (0.5 x 25.4). The tolerance allows for rounding between the
    // printer's units and millimetres.
    EXPECT_NEAR(pagina.margins(QPageLayout::Millimeter).left(), 12.7, 0.01);
    // 60 rows do not fit one landscape page: the grid goes on over more pages
    EXPECT_GE(imprimeGrade(*tela->cxGridInconsistentes->tabela(), u"Inconsistentes"_s, impressora), 2);
    // QFileInfo gives size 0 for a file that does not exist, so this fails both when nothing was
    // written and when the PDF came out empty.
    EXPECT_GT(QFileInfo(impressora.outputFileName()).size(), 1000);
}

TEST_F(TelaIntegracao, GerarExportaEMarcaOsPedidosQueAGradeMostra) {
    QTemporaryDir pasta;
    const QDate hoje = DataHoraServidor(t.banco()).date();
    t.executa(
        u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = 5"_s.arg(
            pasta.path()));
    // Orders 1 and 3 belong to customer 100 and order 2 to customer 101, so the order the filter
    // hides sits between two that it shows.
    for (int p = 1; p <= 3; ++p)
        t.executa(
            u"SELECT teste.pedido(%1, 5, DATE '%2', p_cliente => %3); SELECT teste.item(%1, 1, 5);"_s.arg(p)
                .arg(hoje.toString(Qt::ISODate))
                .arg(p == 2 ? 101 : 100));
    auto tela = abre(5);
    tela->B_Localizar->click();
    GradeLista *grade = tela->cxGridPendentes;
    grade->colunaFiltro()->setCurrentIndex(grade->colunaFiltro()->findText(u"Razão Social"_s));
    grade->textoFiltro()->setText(u"mercado"_s);
    tela->b_SelecionarTodos->click();
    grade->textoFiltro()->clear();
    // Row 1 is order 2. The filter was cleared, the row ticked and the filter put back, which
    // leaves all three orders ticked and only two on view. The export must take those both ticked
    // and shown, so 1 and 3; going by the ticks alone would mark 1, 2 and 3.
    tela->Q_Pedidos.aplicaSelecao({1}, ListaSelecionavel::Acao::Marcar); // ticked, then hidden again
    grade->textoFiltro()->setText(u"mercado"_s);

    RespostasPreDefinidas respostas;
    // The single true is the Yes to the confirmation that "Gerar" asks for before it writes.
    respostas.respostas = {true};
    tela->B_Gerar->click();
    EXPECT_TRUE(respostas.textos(Tipo::Informacao).contains(u"Arquivos gerados com sucesso!"_s))
        << respostas.textos().join(u"|"_s).toStdString();
    EXPECT_EQ(t.valor(u"SELECT string_agg(sequencial_pedido::text, ',' ORDER BY sequencial_pedido) FROM "
                      "kovra_ven.pedido_integracao"_s)
                  .toString(),
              u"1,3"_s);
    EXPECT_FALSE(tela->pnlProgressBar->isVisible());
    EXPECT_EQ(tela->Q_Pedidos.rowCount(), 1); // the list was reloaded: only order 2 is still pending
}

// Orders 1 to n of a company on today's date, its export folder a temporary one.
class TelaExportacao : public TelaIntegracao {
protected:
    QTemporaryDir pasta;
    // The folder is set without a WHERE, so every company that has parameters writes to the same
    // temporary folder and a file written under any of them would be found. The orders take the
    // server's date, which puts them in the period the screen opens with.
    void pedidos(int empresa, int n) {
        t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1'"_s.arg(pasta.path()));
        const QString hoje = DataHoraServidor(t.banco()).date().toString(Qt::ISODate);
        for (int p = 1; p <= n; ++p)
            t.executa(u"SELECT teste.pedido(%1, %2, DATE '%3'); SELECT teste.item(%1, 1, 5);"_s.arg(p)
                          .arg(empresa)
                          .arg(hoje));
    }
    // Searches before ticking, because "select all" works on the rows already in the grid. The
    // tests that use this leave the grid without a filter, so every pending order of the company
    // ends up ticked.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> abreComTodosMarcados(int empresa) {
        auto tela = abre(empresa);
        tela->B_Localizar->click();
        tela->b_SelecionarTodos->click();
        return tela;
    }
    // Counts the rows of all companies, so 0 means that no order at all was marked as exported.
    // The table name goes into the SQL as it is and has to be a plain name from the kovra_ven
    // schema.
    int marcados(const char *tabela = "pedido_integracao") {
        return t.valor(u"SELECT count(*) FROM kovra_ven."_s + QLatin1String(tabela)).toInt();
    }
};

// The company changed without "Localizar": the lists of the company left are emptied, and "Gerar" then
// has nothing to write or mark under the new company's folder and layout.
TEST_F(TelaExportacao, TrocaDeEmpresaEsvaziaAsListas) {
    pedidos(5, 3);
    auto tela = abreComTodosMarcados(5);
    // Makes sure there were ticked orders to lose; if the list had been empty from the start, the
    // checks after the company change would prove nothing.
    ASSERT_EQ(tela->Q_Pedidos.linhasSelecionadas().size(), 3);
    tela->cmbEmpresa->setCurrentIndex(tela->cmbEmpresa->findData(1));
    Q_EMIT tela->cmbEmpresa->activated(tela->cmbEmpresa->currentIndex());
    EXPECT_EQ(tela->Q_Pedidos.rowCount(), 0);

    RespostasPreDefinidas respostas;
    // Yes is ready in case a question comes up, so an export that still had orders would go ahead
    // and be caught by the two checks below.
    respostas.respostas = {true};
    tela->B_Gerar->click();
    EXPECT_EQ(marcados(), 0);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

// Visilog: workbooks of the same names exist already (another run's, in the same seconds): the new ones
// take "_1" and nothing of the others is touched or asked; the orders are marked with the new name.
TEST_F(TelaExportacao, PlanilhaDeMesmoNomeNaoESubstituida) {
    pedidos(2, 2);
    auto tela = abreComTodosMarcados(2);
    const QDateTime agora = DataHoraServidor(t.banco());
    QStringList existentes;
    // The file names carry a time stamp, and the second in which "Gerar" will run is not known
    // beforehand. Both workbooks are therefore created for the server's current second and the
    // seven after it, 16 files in all, so that a run within that span meets names already taken.
    for (int s = 0; s < 8; ++s)
        for (const QString &prefixo : {u"CLI"_s, u"PED"_s}) {
            QFile f(QDir(pasta.path()).filePath(prefixo + carimboArquivo(agora.addSecs(s), {}) + u".xls"_s));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("de outra estação");
            existentes << f.fileName();
        }
    RespostasPreDefinidas respostas;
    respostas.respostas = {true};
    tela->B_Gerar->click();
    // The only question is the confirmation of the export; a second one would mean that the user
    // was asked about replacing a file.
    EXPECT_EQ(respostas.textos(Tipo::Pergunta).size(), 1) << respostas.textos().join(u"|"_s).toStdString();
    EXPECT_TRUE(respostas.textos().contains(u"Arquivo gerado com sucesso!"_s));
    EXPECT_EQ(marcados(), 2);
    for (const QString &f : existentes) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        // The text written earlier serves as a mark: any workbook that had been overwritten or
        // appended to would no longer read the same.
        EXPECT_EQ(arquivo.readAll(), "de outra estação");
    }
    // The LIKE keeps to the name of the orders' workbook, and max reduces the rows of the two
    // orders to one value. That name must be the one with "_1" and must exist in the folder, so
    // the database points at the file really written.
    const QString nome =
        t.valor(u"SELECT max(nome_arquivo) FROM kovra_ven.pedido_integracao WHERE nome_arquivo LIKE 'PED%'"_s)
            .toString();
    EXPECT_TRUE(nome.endsWith(u"_1.xls"_s)) << nome.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta.path()).filePath(nome)));
    // No reservation, temporary file or journal is left behind.
    EXPECT_TRUE(QDir(pasta.path()).entryList({u".*"_s}, QDir::Hidden | QDir::Files).isEmpty());
}

// While "Gerar" runs (here: while its closing message is up), pressing it again, changing the company
// or closing the screen does nothing but tell the user to wait.
TEST_F(TelaExportacao, DuranteUmaExecucaoATelaNaoAceitaComandos) {
    pedidos(5, 3);
    auto tela = abreComTodosMarcados(5);
    RespostasPreDefinidas respostas;
    respostas.respostas = {true};
    bool tentou = false;
    // This runs inside the first "Gerar", when its success message is shown, so the commands below
    // reach the screen before that call has returned.
    respostas.aoMostrar = [&](const RespostasPreDefinidas::Mensagem &m) {
        if (m.texto != u"Arquivos gerados com sucesso!"_s || tentou)
            return;
        // Set before the nested click: if a second run did start, it would show the same message
        // and come back here, and the flag is what stops that from repeating without end.
        tentou = true;
        EXPECT_TRUE(tela->emExecucao());
        tela->B_Gerar->click();
        tela->cmbEmpresa->setCurrentIndex(tela->cmbEmpresa->findData(1));
        Q_EMIT tela->cmbEmpresa->activated(tela->cmbEmpresa->currentIndex());
        tela->close();
    };
    tela->B_Gerar->click();
    ASSERT_TRUE(tentou);
    // One question in total shows that the nested "Gerar" was turned away before its confirmation;
    // a run that had started would have asked again.
    EXPECT_EQ(respostas.textos(Tipo::Pergunta),
              QStringList{u"Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos "
                          "selecionados?"_s});
    // The one warning is about closing the screen. The second "Gerar" and the company change add
    // no message of their own.
    EXPECT_EQ(respostas.textos(Tipo::Aviso),
              QStringList{u"Aguarde o fim do processamento em andamento para fechar a tela."_s});
    EXPECT_TRUE(tela->isVisible());
    // The busy state has to end with the run, otherwise the screen would go on refusing commands
    // and could not be closed.
    EXPECT_FALSE(tela->emExecucao());
    EXPECT_EQ(marcados(), 3);
    EXPECT_EQ(QDir(pasta.path()).entryList({u"Pedido-*"_s}, QDir::Files).size(), 1);
    // the company change was not taken either: the screen's parameters are still the Roadnet company's
    EXPECT_EQ(tela->Q_Parametros.layout(), 5);
}

// Coming back from "Carga Inicial" brings "Pendentes" forward.
TEST_F(TelaIntegracao, VoltarDaCargaInicialMostraPendentes) {
    auto tela = abre(5);
    // The screen opens on "Pendentes", so another tab is chosen first; without this the final
    // check would hold even if coming back changed nothing.
    tela->pgPedidos->setCurrentWidget(tela->tabPedidoEnviado);
    tela->pgPrincipal->setCurrentWidget(tela->tbCargaInicial);
    tela->pgPrincipal->setCurrentWidget(tela->tabPedidos);
    EXPECT_EQ(tela->pgPedidos->currentWidget(), tela->tabPedidoPendente);
}

TEST_F(TelaIntegracao, ImprimirSemInconsistentes) {
    auto tela = abre(1);
    tela->pgPedidos->setCurrentWidget(tela->tabPedidosInconsistente);
    // No order was created for this test, so the search leaves the inconsistent list empty and the
    // print button has nothing to print.
    tela->B_Localizar->click();
    RespostasPreDefinidas respostas;
    tela->SpeedButton3->click();
    EXPECT_EQ(respostas.textos(Tipo::Aviso),
              QStringList{u"ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"_s});
    // The warning must be the only message, with no question or second notice around it.
    EXPECT_EQ(respostas.mensagens.size(), 1u);
}

// Visilog's return on the screen: the routes of the screen's period come from the route service, and the
// import window, under its own caption, lists what was not imported.
TEST_F(TelaIntegracao, ProcessarRetornoVisilogPedeAsRotasDoPeriodo) {
    VisilogDeTeste visilog(t);
    auto tela = abre(2);
    // A fixed period instead of the default one, so that the dates expected in the request are
    // known: 31 May 2024 must arrive there as 31/05/2024.
    tela->edtDataInicial->setDate(QDate(2024, 5, 1));
    tela->edtDataFinal->setDate(QDate(2024, 5, 31));

    RespostasPreDefinidas respostas;
    QString titulo;
    QStringList inconsistencias;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        titulo = janela.windowTitle();
        auto *importacao = qobject_cast<TF_ImportacaoRoadnetRotas *>(&janela);
        // A failed ASSERT inside a lambda leaves only the lambda, not the test. The list then
        // stays empty and the comparison after the click fails as well.
        ASSERT_NE(importacao, nullptr);
        const QAbstractItemModel *m = importacao->cxGridPendentes->model();
        for (int r = 0; r < m->rowCount(); ++r)
            inconsistencias << m->index(r, 0).data().toString() + u" "_s + m->index(r, 1).data().toString() +
                                   u" "_s + m->index(r, 2).data().toString();
        importacao->btnExportarExcel->click(); // the operator gives up choosing the workbook
    };
    respostas.respostas = {true};
    tela->B_ProcessarRetorno->click();
    EXPECT_EQ(titulo, u"Importação de Rotas Visilog"_s);
    EXPECT_EQ(inconsistencias, QStringList{u"1013 ABC1D23 O pedido está cancelado ou reprovado."_s});
    // One refused order does not hold back the rest: 1013 is listed as inconsistent while 1001 has
    // been given its manifest.
    EXPECT_EQ(
        t.valor(
             u"SELECT sequencial_romaneio IS NOT NULL FROM kovra_ven.pedido WHERE sequencial_pedido = 1001"_s)
            .toBool(),
        true);
    const auto pedidos = visilog.requisicoes();
    // The whole period is fetched in a single request, which makes front() the one to examine.
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(pedidos.front().corpo.contains("<tem:dateF>31/05/2024</tem:dateF>"))
        << pedidos.front().corpo.data();
}

TEST_F(TelaIntegracao, ProcessarRetornoVisualizarEDesfazer) {
    carregaFixture(t, u"sql/base_retorno.sql"_s);
    const QString pasta = pastaFixtures() + QStringLiteral("/retorno_roadnet/");
    auto tela = abre(5);
    tela->pgPedidos->setCurrentWidget(tela->tabPedidoRoteirizado);
    tela->B_Localizar->click();
    EXPECT_EQ(tela->qryRetorno.rowCount(), 0);

    // Yes to the questions, the file to the open dialog; the import window's rows are kept.
    RespostasPreDefinidas respostas;
    QStringList inconsistencias;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        auto *importacao = qobject_cast<TF_ImportacaoRoadnetRotas *>(&janela);
        ASSERT_NE(importacao, nullptr);
        // The import window has to be modal, so that the operator cannot use the screen behind it
        // while it is open.
        EXPECT_EQ(QApplication::activeModalWidget(), importacao);
        const QAbstractItemModel *m = importacao->cxGridPendentes->model();
        for (int r = 0; r < m->rowCount(); ++r)
            inconsistencias << m->index(r, 0).data().toString() + u" "_s + m->index(r, 1).data().toString() +
                                   u" "_s + m->index(r, 2).data().toString();
        importacao->btnExportarExcel->click(); // the operator gives up choosing the workbook
    };

    respostas.respostas = {true};
    // One file for two file dialogs: the first, for the return file, receives it, and the second,
    // for the workbook, finds none left, which counts as the operator giving up.
    respostas.arquivos = {pasta + u"pedido_duplicado.txt"_s};
    tela->B_ProcessarRetorno->click();
    EXPECT_EQ(inconsistencias, QStringList{u"1001 DEF-4567 O pedido já está vinculado ao romaneio 1001."_s});
    EXPECT_EQ(respostas.textos(),
              (QStringList{u"Deseja Confirmar o Processo de Retorno?"_s,
                           u"Os pedidos listados não foram importados, existe(m) inconsistência(s) nos "
                           "dados! Favor verique."_s}));
    EXPECT_EQ(tela->qryRetorno.rowCount(), 0);
    // the return file and the workbook of the inconsistencies were asked for in the company's export folder
    EXPECT_EQ(respostas.pastas, QStringList(2, tela->Q_Parametros.caminhoExportacao()));
    // Without this, the comparison above would also hold for two empty paths, which would say
    // nothing about the company's folder.
    EXPECT_FALSE(respostas.pastas.value(0).isEmpty());

    // a stored run: no import window, the list shows it and its file can be viewed
    respostas.mensagens.clear();
    // The window handler is still installed, so the list can only stay empty if no import window
    // with rows was opened.
    inconsistencias.clear();
    const QString arquivo = pasta + u"limpo.txt"_s;
    respostas.respostas = {true};
    respostas.arquivos = {arquivo};
    tela->B_ProcessarRetorno->click();
    EXPECT_TRUE(inconsistencias.isEmpty());
    EXPECT_EQ(respostas.textos().value(1), u"Arquivo importado com sucesso!"_s);
    ASSERT_EQ(tela->qryRetorno.rowCount(), 1);
    EXPECT_TRUE(tela->btnVisualizarArq->isEnabled());
    QString aberto;
    // Replaces the opening of the file, so that no outside program is started and the path handed
    // over can be checked.
    tela->abreArquivo = [&aberto](const QString &caminho) { aberto = caminho; };
    tela->btnVisualizarArq->click();
    EXPECT_EQ(aberto, QDir(QDir::tempPath()).filePath(u"limpo.txt"_s));
    QFile visto(aberto), original(arquivo);
    ASSERT_TRUE(visto.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // Compared byte for byte: the file shown to the operator is a copy in the system's temporary
    // folder, and it must equal the one imported.
    EXPECT_EQ(visto.readAll(), original.readAll());
    // The copy lies outside any folder the test cleans up by itself, so it is removed here.
    QFile::remove(aberto);

    // a run without its file (as the service runs are) beside it: the button follows the current row
    t.executa(u"INSERT INTO kovra_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
              "data_importacao, nome_arquivo, situacao, inconsistencias) SELECT id_retorno_roteirizador + 1, "
              "codigo_empresa, data_importacao, 'WSVisilog.txt', 'F', 'O romaneio 1234 já foi faturado e não "
              "pode ser desfeito; estorne a nota fiscal 5678 antes de desfazer a rota.' "
              "FROM kovra_ven.retorno_roteirizador"_s);
    tela->resize(1366, 700);
    tela->show();
    tela->B_Localizar->click();
    ASSERT_EQ(tela->qryRetorno.rowCount(), 2);
    QTableView *grade = tela->cxGridRota->tabela();
    // on a 1366-pixel screen the reason of a refused undo is read whole
    const int motivo = tela->qryRetorno.coluna(u"INCONSISTENCIAS"_s);
    const QString texto = grade->model()->index(1, motivo).data().toString();
    // The column must be wider than the bare text, because a cell also needs room for its margins;
    // an equal width would still cut the end off.
    EXPECT_GT(grade->columnWidth(motivo), grade->fontMetrics().horizontalAdvance(texto));
    // The rows are visited as 1, 0, 1 so that the button has to go on and off again with the
    // current row: disabled for the run without a file, enabled for the stored one, then disabled
    // once more.
    for (int linha : {1, 0, 1}) {
        // A table receives its mouse events on the viewport, and visualRect gives positions in the
        // viewport's coordinates, so the click is sent there and not to the table itself.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                          grade->visualRect(grade->model()->index(linha, 1)).center());
        EXPECT_EQ(tela->btnVisualizarArq->isEnabled(), linha == 0) << linha;
    }
    // Takes the added run away again, leaving only the imported one for the undo that follows.
    t.executa(u"DELETE FROM kovra_ven.retorno_roteirizador WHERE nome_arquivo = 'WSVisilog.txt'"_s);
    tela->B_Localizar->click();

    respostas.mensagens.clear();
    respostas.respostas = {true};
    tela->btnExcluirRota->click();
    EXPECT_EQ(respostas.textos(), (QStringList{u"Deseja desfazer a rota importada pelo sistema?"_s,
                                               u"Processo desfazer rota concluído."_s}));
    EXPECT_EQ(tela->qryRetorno.rowCount(), 0);
    // With the list empty there is no current row, so the button must not stay enabled from the
    // run just undone.
    EXPECT_FALSE(tela->btnVisualizarArq->isEnabled());
}

} // namespace

// "Carga Inicial": the ticks of the product grid, kept across sub-tab switches, and the refusal without
// a tick, which writes nothing.
TEST_F(TelaIntegracao, CargaInicialProdutosMarcasERecusa) {
    t.executa(uR"(INSERT INTO kovra_mat.familia (codigo_familia, descricao) VALUES (2, 'Embutidos');
INSERT INTO kovra_mat.grupo (codigo_familia, codigo_grupo, descricao) VALUES (1, 2, 'Iogurtes'),
 (2, 1, 'Presuntos'), (2, 2, 'Salames');)"_s);
    QTemporaryDir pasta;
    t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1'"_s.arg(pasta.path()));
    auto tela = abre(3);
    tela->pgPrincipal->setCurrentWidget(tela->tbCargaInicial);
    tela->pgCargaInicial->setCurrentWidget(tela->tbProdutos);
    ASSERT_EQ(tela->qryProdutos.rowCount(), 4);
    // Four rows allow a mixed selection: with 0 and 2 ticked, inverting has to give exactly 1 and
    // 3.
    tela->qryProdutos.aplicaSelecao({0, 2}, ListaSelecionavel::Acao::Marcar);
    tela->btnInverterSelecaoProdutos->click();
    EXPECT_EQ(tela->qryProdutos.linhasSelecionadas(), QVector<int>({1, 3}));
    EXPECT_FALSE(tela->pnlProgressBar->isVisible());

    // Leaves the product sub-tab and returns to it. A list loaded again on each visit would come
    // back without the ticks.
    tela->pgCargaInicial->setCurrentWidget(tela->tbVeiculos);
    tela->pgCargaInicial->setCurrentWidget(tela->tbProdutos);
    EXPECT_EQ(tela->qryProdutos.linhasSelecionadas(), QVector<int>({1, 3}));

    tela->btnDesmarcarTodosProdutos->click();
    RespostasPreDefinidas respostas;
    // The confirmation is answered with Yes, so the refusal comes after it: the question appears
    // first even when nothing is ticked, as the order of the expected messages shows.
    respostas.respostas = {true};
    tela->btnCargaProdutos->click();
    EXPECT_EQ(respostas.textos(),
              QStringList({u"Deseja gerar a carga inicial dos produtos selecionados?"_s,
                           u"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor "
                           "verifique."_s}));
    EXPECT_FALSE(tela->pnlProgressBar->isVisible());
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
}

// Ravex: each ticked vehicle is handed to the trip-monitoring screen's vehicle send, then the list is
// reloaded without ticks.
TEST_F(TelaIntegracao, CargaInicialVeiculosRavexEnviaCadaVeiculo) {
    t.executa(uR"(INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo)
VALUES (901, 'AAA1111', 'A'), (902, 'BBB2222', 'A'), (903, 'CCC3333', 'A');)"_s);
    auto tela = abre(4);
    tela->pgPrincipal->setCurrentWidget(tela->tbCargaInicial);
    tela->pgCargaInicial->setCurrentWidget(tela->tbVeiculos);
    // At least three, not exactly three, because the base data may bring vehicles of its own.
    ASSERT_GE(tela->qryVeiculos.rowCount(), 3);
    QVector<int> linhas;
    for (int l = 0; l < tela->qryVeiculos.rowCount(); ++l)
        if (tela->qryVeiculos.codigo(l) >= 901)
            linhas << l;
    tela->qryVeiculos.aplicaSelecao(linhas, ListaSelecionavel::Acao::Marcar);
    RespostasPreDefinidas respostas;
    respostas.respostas = {true};
    QString log;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        // The text is replaced each time a window opens, not added to, so the three
        // authentications counted below must all stand in the log of a single window. The field is
        // found by its object name because the window reaches the test only as a QDialog.
        log = janela.findChild<QTextEdit *>(u"memoRetorno"_s)->toPlainText();
    };
    tela->btnCargaVeiculos->click();
    EXPECT_EQ(log.count(u"Executando Autenticação"_s), 3) << log.toStdString();
    // The list must be open again after the sending, not just emptied, so that the operator can go
    // on with another selection.
    EXPECT_TRUE(tela->qryVeiculos.aberta());
    EXPECT_TRUE(tela->qryVeiculos.linhasSelecionadas().isEmpty());
}
