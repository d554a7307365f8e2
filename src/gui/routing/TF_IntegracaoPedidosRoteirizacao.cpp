/*
 * Builds and drives the screen that exports orders to a route planner and brings the planned
 * routes back. The constructor lays out the widgets; FormShow then loads the companies, the
 * parameters of the chosen one and the default periods, and the planner behind Q_Parametros
 * settles which tabs, captions and buttons apply. User commands run through comando, one at a time
 * with the controls disabled, and hand the real work to ExportacaoPedidos, RetornoRoteirizacao and
 * CargaInicial. Those commands read the same lists the grids display, so the order, return and
 * client lists must belong to the chosen company: cmbEmpresaCloseUp empties them when it changes.
 */
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"

#include "routing/TF_RoteirizadosDetalhes.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/ExportaGridExcel.h"
#include "common/GradeLista.h"
#include "common/ImpressaoGrade.h"
#include "common/bd/BancoDados.h"
#include "common/bd/RotinasBanco.h"
#include "monitoring/TF_IntegracaoMonitoramentoViagens.h"
#include "registration/TF_ConsultaClienteSefazMultiSelecao.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/RetornoRoteirizacao.h"
#include "routing/planejadores/roadnet/TF_ImportacaoRoadnetRotas.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QPushButton *botao(QWidget *pai, const char *nome, const QString &texto) {
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    // Inside a dialog a QPushButton is auto-default, so Enter pressed in a date field could start
    // one of these commands. Turning it off leaves them to a deliberate click.
    b->setAutoDefault(false);
    return b;
}

QDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    // Fixes day, month and year in this order whatever the locale of the workstation.
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TF_IntegracaoPedidosRoteirizacao::TF_IntegracaoPedidosRoteirizacao(const BancoDados &banco, QWidget *parent)
    : TF_Single_Form5(parent), m_banco(banco), m_interacao(this) {
    setObjectName(QStringLiteral("F_IntegracaoPedidosRoteirizacao"));
    setWindowTitle(QStringLiteral("Integração Roteirização"));
    resize(1200, 720);
    // Has to come before FormCreate, which selects a tab that only exists once montaTela has run.
    // Companies and parameters are not read yet; that waits for FormShow.
    montaTela();
    FormCreate();
}

TF_IntegracaoPedidosRoteirizacao::~TF_IntegracaoPedidosRoteirizacao() {
    FormDestroy();
}

// The order of the calls matters: montaCabecalhoPedidos creates pgPedidos, to which the four order
// tabs add themselves, and the sequence of those calls is the sequence of the tabs. The progress
// panel is added last so that it sits below the pages.
void TF_IntegracaoPedidosRoteirizacao::montaTela() {
    montaBarraFerramentas();
    pgPrincipal = new QTabWidget(this);
    pgPrincipal->setObjectName(QStringLiteral("pgPrincipal"));
    layoutConteudo()->addWidget(pgPrincipal, 1);
    montaCabecalhoPedidos();
    montaAbaPendentes();
    montaAbaInconsistentes();
    montaAbaEnviados();
    montaAbaRoteirizados();
    montaCargaInicial();
    // Connected once both main tabs exist, so that adding them runs no command.
    connect(pgPrincipal, &QTabWidget::currentChanged, this, [this] {
        comando([this] {
            pgPrincipalChange();
            if (pgPrincipal->currentWidget() == tabPedidos)
                tabPedidosShow();
        });
    });
    montaPainelProgresso();
}

void TF_IntegracaoPedidosRoteirizacao::montaBarraFerramentas() {
    B_Localizar = adicionaBotao(QStringLiteral("B_Localizar"), QStringLiteral("&Localizar"),
                                QStringLiteral("Localizar Pedidos"));
    B_Localizar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    B_Gerar = adicionaBotao(QStringLiteral("B_Gerar"), QStringLiteral("&Gerar"),
                            QStringLiteral("Gerar Arquivo Exportação"));
    B_Gerar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    B_ProcessarRetorno =
        adicionaBotao(QStringLiteral("B_ProcessarRetorno"), QStringLiteral("&Processar Retorno"),
                      QStringLiteral("Processar Arquivo de Retorno"));
    B_ProcessarRetorno->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // The outer lambda runs on the click and passes the inner one to comando, so the handler
    // itself never starts while another command is at work. Handlers that need another handler's
    // work call it directly, because a nested comando would be refused.
    connect(B_Localizar, &QToolButton::clicked, this, [this] { comando([this] { B_LocalizarClick(); }); });
    connect(B_ProcessarRetorno, &QToolButton::clicked, this,
            [this] { comando([this] { B_ProcessarRetornoClick(); }); });
    connect(B_Gerar, &QToolButton::clicked, this, [this] { comando([this] { B_GerarClick(); }); });
}

void TF_IntegracaoPedidosRoteirizacao::montaCabecalhoPedidos() {
    // "Pedidos": company, period and the order tabs.
    tabPedidos = new QWidget(pgPrincipal);
    tabPedidos->setObjectName(QStringLiteral("tabPedidos"));
    pgPrincipal->addTab(tabPedidos, QStringLiteral("Pedidos"));
    auto *layoutPedidos = new QVBoxLayout(tabPedidos);
    pnlTop = new QFrame(tabPedidos);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *topo = new QHBoxLayout(pnlTop);
    topo->setContentsMargins(0, 0, 0, 0);
    cmbEmpresa = new QComboBox(pnlTop);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(420);
    edtDataInicial = campoData(pnlTop, "edtDataInicial");
    edtDataFinal = campoData(pnlTop, "edtDataFinal");
    topo->addWidget(new QLabel(QStringLiteral("Empresa"), pnlTop));
    topo->addWidget(cmbEmpresa);
    topo->addSpacing(16);
    topo->addWidget(new QLabel(QStringLiteral("Período"), pnlTop));
    topo->addWidget(edtDataInicial);
    topo->addWidget(new QLabel(QStringLiteral("a"), pnlTop));
    topo->addWidget(edtDataFinal);
    topo->addStretch(1);
    layoutPedidos->addWidget(pnlTop);
    // The activated signal comes only from a choice made by the user, so filling the combo in
    // FormShow does not fire it and FormShow opens the parameters itself. It also fires when the
    // same company is picked again.
    connect(cmbEmpresa, &QComboBox::activated, this, [this] { comando([this] { cmbEmpresaCloseUp(); }); });

    pgPedidos = new QTabWidget(tabPedidos);
    pgPedidos->setObjectName(QStringLiteral("pgPedidos"));
    layoutPedidos->addWidget(pgPedidos, 1);
}

// Adds one order tab with its grid and hands both back through the reference parameters. The
// layout is returned so that the caller can append its own row of buttons under the grid.
QVBoxLayout *TF_IntegracaoPedidosRoteirizacao::montaAbaLista(QWidget *&aba, const char *nome,
                                                             const QString &titulo, ListaPedidos &lista,
                                                             GradeLista *&grade, const char *nomeGrade) {
    aba = new QWidget(pgPedidos);
    aba->setObjectName(QLatin1String(nome));
    pgPedidos->addTab(aba, titulo);
    // The columns follow the kind of list, so the three order tabs share this method and still
    // show different columns.
    grade = new GradeLista(&lista, colunasVisiveis(lista.tipo()), QLatin1String(nomeGrade), aba);
    auto *layout = new QVBoxLayout(aba);
    layout->addWidget(grade, 1);
    return layout;
}

// Adds the Excel button to the row built by montaBotoesMarcacao. The grid pointer arrives by
// value, so montaAbaLista must already have filled it in; the click handlers keep that copy.
void TF_IntegracaoPedidosRoteirizacao::montaBotoesSelecao(QVBoxLayout *layout, QWidget *aba,
                                                          GradeLista *grade, QPushButton *&todos,
                                                          const char *nTodos, QPushButton *&desmarca,
                                                          const char *nDesmarca, QPushButton *&inverte,
                                                          const char *nInverte, QPushButton *&excel,
                                                          const char *nExcel) {
    QHBoxLayout *linha =
        montaBotoesMarcacao(layout, aba, todos, nTodos, desmarca, nDesmarca, inverte, nInverte,
                            [grade](ListaSelecionavel::Acao acao) { grade->filtro()->aplicaSelecao(acao); });
    // Lands at the right edge of the row, since montaBotoesMarcacao has already closed its three
    // buttons with a stretch.
    excel = botao(aba, nExcel, QStringLiteral("Gerar arquivo de Conferência no Excel"));
    linha->addWidget(excel);
    connect(excel, &QPushButton::clicked, this,
            [this, grade] { comando([this, grade] { exportaGrade(grade); }); });
}

// Builds the three marking buttons and leaves the marking itself to the marca callback. The order
// tabs apply it straight to the grid's filter, while the initial load tabs pass
// marcaSelecaoCargaInicial, which adds progress and error messages.
QHBoxLayout *TF_IntegracaoPedidosRoteirizacao::montaBotoesMarcacao(
    QVBoxLayout *layout, QWidget *aba, QPushButton *&todos, const char *nTodos, QPushButton *&desmarca,
    const char *nDesmarca, QPushButton *&inverte, const char *nInverte,
    const std::function<void(ListaSelecionavel::Acao)> &marca) {
    auto *linha = new QHBoxLayout();
    todos = botao(aba, nTodos, QStringLiteral("Selecionar Todos"));
    desmarca = botao(aba, nDesmarca, QStringLiteral("Desmarcar Todos"));
    inverte = botao(aba, nInverte, QStringLiteral("Inverter Seleção"));
    for (QPushButton *b : {todos, desmarca, inverte})
        linha->addWidget(b);
    linha->addStretch(1);
    layout->addLayout(linha);
    // Makes one click handler per action. Each handler holds its own copies of marca and acao,
    // because both are locals that are gone by the time the user clicks.
    auto selecao = [this, marca](ListaSelecionavel::Acao acao) {
        return [this, marca, acao] { comando([marca, acao] { marca(acao); }); };
    };
    connect(todos, &QPushButton::clicked, this, selecao(ListaSelecionavel::Acao::Marcar));
    connect(desmarca, &QPushButton::clicked, this, selecao(ListaSelecionavel::Acao::Desmarcar));
    connect(inverte, &QPushButton::clicked, this, selecao(ListaSelecionavel::Acao::Inverter));
    return linha;
}

void TF_IntegracaoPedidosRoteirizacao::montaAbaPendentes() {
    QVBoxLayout *l = montaAbaLista(tabPedidoPendente, "tabPedidoPendente", QStringLiteral("Pendentes"),
                                   Q_Pedidos, cxGridPendentes, "cxGridPendentes");
    montaBotoesSelecao(l, tabPedidoPendente, cxGridPendentes, b_SelecionarTodos, "b_SelecionarTodos",
                       b_DesmarcarTodos, "b_DesmarcarTodos", b_InverterSelecao, "b_InverterSelecao",
                       btnExportaExcel, "btnExportaExcel");
}

// Unlike the pending and sent tabs, this one gets a print button instead of the marking and Excel
// row.
void TF_IntegracaoPedidosRoteirizacao::montaAbaInconsistentes() {
    QVBoxLayout *l =
        montaAbaLista(tabPedidosInconsistente, "tabPedidosInconsistente", QStringLiteral("Inconsistentes"),
                      Q_PedidosInconsistente, cxGridInconsistentes, "cxGridInconsistentes");
    auto *linhaImprimir = new QHBoxLayout();
    SpeedButton3 = botao(tabPedidosInconsistente, "SpeedButton3", QStringLiteral("Imprimir"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    linhaImprimir->addStretch(1);
    linhaImprimir->addWidget(SpeedButton3);
    l->addLayout(linhaImprimir);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { comando([this] { SpeedButton3Click(); }); });
}

void TF_IntegracaoPedidosRoteirizacao::montaAbaEnviados() {
    QVBoxLayout *l = montaAbaLista(tabPedidoEnviado, "tabPedidoEnviado", QStringLiteral("Enviados"),
                                   Q_PedidosEnviados, cxGridEnviados, "cxGridEnviados");
    montaBotoesSelecao(l, tabPedidoEnviado, cxGridEnviados, b_SelecionarTodosEnviados,
                       "b_SelecionarTodosEnviados", b_DesmarcarTodosEnviados, "b_DesmarcarTodosEnviados",
                       b_InverterSelecaoEnviados, "b_InverterSelecaoEnviados", SpeedButton1, "SpeedButton1");
}

void TF_IntegracaoPedidosRoteirizacao::montaAbaRoteirizados() {
    // "Roteirizados": the imported routes, with a narrow column of commands beside the grid.
    tabPedidoRoteirizado = new QWidget(pgPedidos);
    tabPedidoRoteirizado->setObjectName(QStringLiteral("tabPedidoRoteirizado"));
    pgPedidos->addTab(tabPedidoRoteirizado, QStringLiteral("Roteirizados"));
    // Laid out by hand rather than with montaAbaLista, because the commands stand beside the grid
    // and not below it.
    auto *layoutRota = new QHBoxLayout(tabPedidoRoteirizado);
    cxGridRota = new GradeLista(&qryRetorno, ListaRetornos::colunasVisiveis(), QStringLiteral("cxGridRota"),
                                tabPedidoRoteirizado);
    // Double-clicking a row opens its details, so it must not open a cell editor as well.
    cxGridRota->tabela()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The reason of a refused undo is read, not searched: it is left out of the grid's filter.
    cxGridRota->colunaFiltro()->removeItem(
        cxGridRota->colunaFiltro()->findData(QStringLiteral("INCONSISTENCIAS")));
    layoutRota->addWidget(cxGridRota, 1);
    auto *colunaRota = new QVBoxLayout();
    auto botaoRota = [this](const char *nome, QStyle::StandardPixmap icone, const QString &dica) {
        QPushButton *b = botao(tabPedidoRoteirizado, nome, QString());
        b->setIcon(style()->standardIcon(icone));
        b->setToolTip(dica);
        return b;
    };
    btnDetalhesRota = botaoRota("btnDetalhesRota", QStyle::SP_FileDialogDetailedView,
                                QStringLiteral("Visualizar Detalhes"));
    btnExcluirRota = botaoRota("btnExcluirRota", QStyle::SP_TrashIcon, QStringLiteral("Excluir Rota"));
    btnVisualizarArq =
        botaoRota("btnVisualizarArq", QStyle::SP_FileIcon, QStringLiteral("Visualizar Arquivo de Retorno"));
    for (QPushButton *b : {btnDetalhesRota, btnExcluirRota, btnVisualizarArq})
        colunaRota->addWidget(b);
    colunaRota->addStretch(1);
    layoutRota->addLayout(colunaRota);
    connect(btnDetalhesRota, &QPushButton::clicked, this,
            [this] { comando([this] { btnDetalhesRotaClick(); }); });
    // Goes through the button instead of calling the handler: a disabled button ignores click(),
    // and the call still passes through comando like any other command.
    connect(cxGridRota->tabela(), &QTableView::doubleClicked, btnDetalhesRota, &QPushButton::click);
    connect(btnExcluirRota, &QPushButton::clicked, this,
            [this] { comando([this] { btnExcluirRotaClick(); }); });
    connect(btnVisualizarArq, &QPushButton::clicked, this,
            [this] { comando([this] { btnVisualizarArqClick(); }); });
    // The current return can change by moving in the grid, by reloading the list or by a new
    // layout of the filter, so all three signals refresh the buttons. Qt creates a new selection
    // model whenever a view is given another model, so this connection must be made again if the
    // table's model is ever replaced.
    connect(cxGridRota->tabela()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { atualizaBotoesRota(); });
    connect(&qryRetorno, &QAbstractItemModel::modelReset, this, [this] { atualizaBotoesRota(); });
    connect(cxGridRota->filtro(), &QAbstractItemModel::layoutChanged, this, [this] { atualizaBotoesRota(); });
    // First call, while the list is still unopened: no row is found and both buttons that depend
    // on one start disabled.
    atualizaBotoesRota();
    // Kept in a replaceable function so that opening the file is separate from writing it;
    // btnVisualizarArqClick checks that it is set. QUrl::fromLocalFile is needed because a plain
    // path with a drive letter would be parsed as a URL scheme.
    abreArquivo = [](const QString &caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
}

// Builds a sub-tab with the command row on top and the grid below. The row must remain the first
// item of the returned layout, because montaCargaInicial reaches it with itemAt(0) to add the
// client period.
QVBoxLayout *TF_IntegracaoPedidosRoteirizacao::montaSubAbaCarga(
    QWidget *&aba, const char *nome, const QString &titulo, QPushButton *&comandoCarga,
    const char *nomeComando, GradeLista *&grade, ListaSelecionavel &lista,
    const std::vector<ColunaVisivel> &colunas, const char *nomeGrade) {
    aba = new QWidget(pgCargaInicial);
    aba->setObjectName(QLatin1String(nome));
    pgCargaInicial->addTab(aba, titulo);
    auto *layout = new QVBoxLayout(aba);
    auto *linha = new QHBoxLayout();
    comandoCarga = botao(aba, nomeComando, QStringLiteral("Gerar Carga"));
    linha->addWidget(comandoCarga);
    linha->addStretch(1);
    layout->addLayout(linha);
    grade = new GradeLista(&lista, colunas, QLatin1String(nomeGrade), aba);
    layout->addWidget(grade, 1);
    return layout;
}

void TF_IntegracaoPedidosRoteirizacao::montaCargaInicial() {
    // "Carga Inicial": products, vehicles and clients for the planner's master data.
    tbCargaInicial = new QWidget(pgPrincipal);
    tbCargaInicial->setObjectName(QStringLiteral("tbCargaInicial"));
    pgPrincipal->addTab(tbCargaInicial, QStringLiteral("Carga Inicial"));
    auto *layoutCarga = new QVBoxLayout(tbCargaInicial);
    pgCargaInicial = new QTabWidget(tbCargaInicial);
    pgCargaInicial->setObjectName(QStringLiteral("pgCargaInicial"));
    layoutCarga->addWidget(pgCargaInicial);
    QVBoxLayout *produtos = montaSubAbaCarga(
        tbProdutos, "tbProdutos", QStringLiteral("Produtos"), btnCargaProdutos, "btnCargaProdutos",
        cxGridCargaProduto, qryProdutos, ListaGruposProdutos::colunasVisiveis(), "cxGridCargaProduto");
    // Must follow montaSubAbaCarga, which sets tbProdutos and cxGridCargaProduto. The lambda
    // copies the grid pointer at this moment, so with the calls swapped it would keep a pointer
    // not yet assigned.
    montaBotoesMarcacao(produtos, tbProdutos, btnSelecionarTodosProdutos, "btnSelecionarTodosProdutos",
                        btnDesmarcarTodosProdutos, "btnDesmarcarTodosProdutos", btnInverterSelecaoProdutos,
                        "btnInverterSelecaoProdutos",
                        [this, grade = cxGridCargaProduto](ListaSelecionavel::Acao acao) {
                            marcaSelecaoCargaInicial(grade, acao);
                        });
    QVBoxLayout *veiculos = montaSubAbaCarga(
        tbVeiculos, "tbVeiculos", QStringLiteral("Veículos"), btnCargaVeiculos, "btnCargaVeiculos",
        cxGridCargaVeiculo, qryVeiculos, ListaVeiculosCarga::colunasVisiveis(), "cxGridCargaVeiculo");
    montaBotoesMarcacao(veiculos, tbVeiculos, btnSelecionarTodosVeiculos, "btnSelecionarTodosVeiculos",
                        btnDesmarcarTodosVeiculos, "btnDesmarcarTodosVeiculos", btnInverterSelecaoVeiculos,
                        "btnInverterSelecaoVeiculos",
                        [this, grade = cxGridCargaVeiculo](ListaSelecionavel::Acao acao) {
                            marcaSelecaoCargaInicial(grade, acao);
                        });
    QVBoxLayout *clientes =
        montaSubAbaCarga(tbCargaClientes, "tbCargaClientes", QStringLiteral("Clientes"), SpeedButton2,
                         "SpeedButton2", cxGridCargaCliente, Q_CargaIinicialCliente,
                         ListaClientesCarga::colunasVisiveis(), "cxGridCargaCliente");
    // The clients are exported by billing period and not by ticks, which is why this grid is
    // read-only and has no marking buttons.
    cxGridCargaCliente->tabela()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxDtInicialCargaDados = campoData(tbCargaClientes, "cxDtInicialCargaDados");
    cxDtFinalCargaDados = campoData(tbCargaClientes, "cxDtFinalCargaDados");
    // Item 0 is the command row of montaSubAbaCarga, and the cast relies on it being a
    // QHBoxLayout. The label and the two dates go in at positions 0, 1 and 2, which moves the
    // button to position 3.
    auto *linhaClientes = static_cast<QHBoxLayout *>(clientes->itemAt(0)->layout());
    linhaClientes->insertWidget(0,
                                new QLabel(QStringLiteral("Clientes com Fatramento entre"), tbCargaClientes));
    linhaClientes->insertWidget(1, cxDtInicialCargaDados);
    linhaClientes->insertWidget(2, cxDtFinalCargaDados);
    // Hidden until a company's parameters are open; Q_ParametrosAfterOpen then shows it if the
    // planner asks for it.
    cxGridCargaVeiculo->mostraColuna(QStringLiteral("ID_INTEGRACAO_RAVEX"), false);
    // Sub-tabs are also hidden and shown from inside running commands. A page change caused that
    // way is dropped by comando, so pgPrincipalChange has to call pgCargaInicialChange itself to
    // load the sub-tab left in view.
    connect(pgCargaInicial, &QTabWidget::currentChanged, this,
            [this] { comando([this] { pgCargaInicialChange(); }); });
    connect(btnCargaProdutos, &QPushButton::clicked, this,
            [this] { comando([this] { btnCargaProdutosClick(); }); });
    // Keeps the original caption before any company replaces it. After a company whose button
    // reads "Enviar", one that works with files gets "Gerar Carga" back from here.
    m_legendaCargaVeiculos = btnCargaVeiculos->text();
    connect(btnCargaVeiculos, &QPushButton::clicked, this,
            [this] { comando([this] { btnCargaVeiculosClick(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { comando([this] { SpeedButton2Click(); }); });
}

void TF_IntegracaoPedidosRoteirizacao::montaPainelProgresso() {
    // Progress panel, shown only while a run works.
    pnlProgressBar = new QFrame(this);
    pnlProgressBar->setObjectName(QStringLiteral("pnlProgressBar"));
    auto *progresso = new QVBoxLayout(pnlProgressBar);
    cxLblProgressBar = new QLabel(pnlProgressBar);
    cxLblProgressBar->setObjectName(QStringLiteral("cxLblProgressBar"));
    cxLblProgressBar->setAlignment(Qt::AlignCenter);
    cxLblProgressBar->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    cxProgressBar = new QProgressBar(pnlProgressBar);
    cxProgressBar->setObjectName(QStringLiteral("cxProgressBar"));
    progresso->addWidget(cxLblProgressBar);
    progresso->addWidget(cxProgressBar);
    // Added to the form and not to a page, so the panel stays visible whichever tab is active and
    // is not greyed out when comando disables pgPrincipal.
    layoutConteudo()->addWidget(pnlProgressBar);
    pnlProgressBar->hide();
    m_interacao.defineProgresso(pnlProgressBar, cxProgressBar, cxLblProgressBar);
}

void TF_IntegracaoPedidosRoteirizacao::comando(const std::function<void()> &acao) {
    // One command at a time: a run repaints the screen while it works, and nothing the user does in the
    // meantime may start another command on it, change its company or close it.
    if (m_emExecucao)
        return;
    // Set before the controls are disabled and cleared only after they are enabled again, so a
    // signal that arrives in between, even one not sent by the user, still meets the guard above.
    m_emExecucao = true;
    // Disabling pgPrincipal also disables everything inside it: company, dates, grids and their
    // buttons. Only the toolbar buttons have to be listed separately.
    const QList<QWidget *> controles{B_Localizar, B_Gerar, B_ProcessarRetorno, B_Sair, pgPrincipal};
    for (QWidget *c : controles)
        c->setEnabled(false);
    executaComando(m_interacao, acao);
    // Input that waited for the run reaches the disabled controls now, and is dropped there.
    QCoreApplication::processEvents();
    for (QWidget *c : controles)
        c->setEnabled(true);
    m_emExecucao = false;
}

// Shared by closeEvent and done. It warns the user only when a command is running, so a normal
// close passes without a message.
bool TF_IntegracaoPedidosRoteirizacao::fechamentoRecusado() {
    if (!m_emExecucao)
        return false;
    m_interacao.aviso(QStringLiteral("Aguarde o fim do processamento em andamento para fechar a tela."));
    return true;
}

void TF_IntegracaoPedidosRoteirizacao::closeEvent(QCloseEvent *evento) {
    if (fechamentoRecusado()) {
        // A close event is accepted unless told otherwise, so returning without ignore() would
        // still close the window under the running command.
        evento->ignore();
        return;
    }
    TF_Single_Form5::closeEvent(evento);
}

// In a Qt dialog, Escape as well as accept and reject end in done without a close event, so the
// check in closeEvent alone would not hold the screen open.
void TF_IntegracaoPedidosRoteirizacao::done(int resultado) {
    if (fechamentoRecusado())
        return;
    TF_Single_Form5::done(resultado);
}

void TF_IntegracaoPedidosRoteirizacao::FormCreate() {
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::FormDestroy() {}

void TF_IntegracaoPedidosRoteirizacao::FormShow() {
    TF_Single_Form5::FormShow();
    // The base class runs on every show, but the loading below happens once: showing the screen
    // again keeps the company and the dates the user had chosen.
    if (m_mostrada)
        return;
    // Set before the loading starts, so a load that fails is not repeated on the next show.
    m_mostrada = true;
    comando([this] {
        Q_Empresa = listaEmpresas(m_banco);
        cmbEmpresa->clear();
        // Each entry carries the company code as its data, which empresaEscolhida reads back; the
        // position in the combo has no meaning of its own.
        for (const EmpresaRoteirizacao &e : Q_Empresa)
            cmbEmpresa->addItem(e.razaoSocial, e.codigo);
        const QVariant empresa = EmpresaSessao(m_banco);
        // If the session's company is not in the list, findData gives -1, nothing is selected and
        // empresaEscolhida returns 0.
        cmbEmpresa->setCurrentIndex(cmbEmpresa->findData(empresa.toInt()));
        Q_Parametros.abre(m_banco, empresaEscolhida());
        Q_ParametrosAfterOpen();
        // Records the company the lists stand for, so that choosing this same company again in the
        // combo does not empty them.
        m_empresaListas = empresaEscolhida();

        // The server's date is used, so the default periods do not depend on the workstation's
        // clock. Orders go back 30 days, which on the 31st of a month gives the 1st, and the
        // client billing period goes back 360 days.
        const QDate hoje = DataHoraServidor(m_banco).date();
        edtDataInicial->setDate(hoje.addDays(-30));
        edtDataFinal->setDate(hoje);
        cxDtInicialCargaDados->setDate(hoje.addDays(-360));
        cxDtFinalCargaDados->setDate(hoje);
    });
    // Placed after the command on purpose: if this changes the page, the handler of currentChanged
    // can run its own command, which it could not do inside the one above.
    pgPrincipal->setCurrentWidget(tabPedidos);
    pgPedidos->setCurrentWidget(tabPedidoPendente);
    pnlProgressBar->hide();
}

// Returns 0 when no company is selected, because the empty data of the combo converts to zero.
int TF_IntegracaoPedidosRoteirizacao::empresaEscolhida() const {
    return cmbEmpresa->currentData().toInt();
}

// Fits the screen to the planner of the parameters just opened, so it has to follow each
// Q_Parametros.abre. Every setting is assigned for both cases, shown or hidden, so nothing is left
// over from the previous company.
void TF_IntegracaoPedidosRoteirizacao::Q_ParametrosAfterOpen() {
    const AparenciaLayout aparencia = Q_Parametros.planejador().aparencia();
    // The captions follow the company chosen: another company's planner has its own.
    setWindowTitle(aparencia.legendaTela.isEmpty() ? QStringLiteral("Integração Roteirização")
                                                   : aparencia.legendaTela);
    const bool enviar = aparencia.gerarComoEnviar;
    // Only the initial state of these two sub-tabs: on entering "Carga Inicial", pgPrincipalChange
    // sets them again from cargaProdutos and cargaClientes.
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbProdutos), !enviar);
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbCargaClientes), !enviar);
    m_colunaIdRavex = aparencia.colunaIdRavex;
    cxGridCargaVeiculo->mostraColuna(QStringLiteral("ID_INTEGRACAO_RAVEX"), m_colunaIdRavex);
    B_Gerar->setText(enviar ? QStringLiteral("Enviar") : QStringLiteral("&Gerar"));
    btnCargaVeiculos->setText(enviar ? QStringLiteral("Enviar") : m_legendaCargaVeiculos);
    mostraBotao(B_ProcessarRetorno, aparencia.retornoVisivel);
    // Hiding a tab does not remove its page, so indexOf still finds it when another company needs
    // it shown again. The tab and the button that feeds it always appear and disappear together.
    pgPedidos->setTabVisible(pgPedidos->indexOf(tabPedidoRoteirizado), aparencia.retornoVisivel);
    pgPrincipal->setTabVisible(pgPrincipal->indexOf(tbCargaInicial), aparencia.cargaInicialVisivel);
    // An export of this company's folder whose program died (on this workstation or another) is settled
    // before anything is shown: its files take their names when its orders were marked.
    recuperaExportacoes(m_banco, Q_Parametros.caminhoExportacao());
}

void TF_IntegracaoPedidosRoteirizacao::cmbEmpresaCloseUp() {
    // Read again even if the company is the same, which picks up parameters changed since the last
    // time. The lists are emptied only for a different one: with lists of company 3, choosing 3
    // keeps the ticks and choosing 5 clears them.
    Q_Parametros.abre(m_banco, empresaEscolhida());
    Q_ParametrosAfterOpen();
    // The lists hold the previous company's orders, and "Gerar" writes under the chosen company's folder
    // and layout: they are emptied, so that no order is ever exported or marked under another company.
    if (empresaEscolhida() != m_empresaListas) {
        for (ListaPedidos *lista : {&Q_Pedidos, &Q_PedidosInconsistente, &Q_PedidosEnviados})
            lista->fecha();
        qryRetorno.fecha();
        // The product and vehicle lists stay open, since they are loaded without a company and
        // hold for any of them.
        Q_CargaIinicialCliente.fecha();
        m_empresaListas = empresaEscolhida();
    }
}

// Applies the planner's choice of sub-tabs when the user enters "Carga Inicial", then loads the
// one in view. The page's own signal cannot do that here, because a command is already running.
void TF_IntegracaoPedidosRoteirizacao::pgPrincipalChange() {
    if (pgPrincipal->currentWidget() != tbCargaInicial)
        return;
    const AparenciaLayout aparencia = Q_Parametros.planejador().aparencia();
    if (!aparencia.cargaInicialVisivel)
        return;
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbCargaClientes), aparencia.cargaClientes);
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbProdutos), aparencia.cargaProdutos);
    pgCargaInicial->setTabVisible(pgCargaInicial->indexOf(tbVeiculos), aparencia.cargaVeiculos);
    pgCargaInicialChange();
}

// The client sub-tab is not loaded on entry: its list needs a billing period and waits for
// B_LocalizarClick.
void TF_IntegracaoPedidosRoteirizacao::pgCargaInicialChange() {
    // An open list is left as it is: its ticks stay while the user moves between the sub-tabs.
    if (pgCargaInicial->currentWidget() == tbProdutos && !qryProdutos.aberta())
        qryProdutos.abre(m_banco);
    if (pgCargaInicial->currentWidget() == tbVeiculos && !qryVeiculos.aberta())
        qryVeiculos.abre(m_banco);
}

// Reloads with the dates now in the fields. The list remembers that period, and SpeedButton2Click
// exports by it.
void TF_IntegracaoPedidosRoteirizacao::carregaClientesCargaInicial() {
    Q_CargaIinicialCliente.fecha();
    Q_CargaIinicialCliente.abre(m_banco, empresaEscolhida(), cxDtInicialCargaDados->date(),
                                cxDtFinalCargaDados->date());
}

void TF_IntegracaoPedidosRoteirizacao::marcaSelecaoCargaInicial(GradeLista *grade,
                                                                ListaSelecionavel::Acao acao) {
    // Indexed by the numeric value of the action, so the captions must keep the order of the
    // values of ListaSelecionavel::Acao; a new action needs its caption at the matching position.
    static const QString rotulos[] = {QStringLiteral("Desmarcando registros..."),
                                      QStringLiteral("Selecionando registros..."),
                                      QStringLiteral("Invertendo seleção de registros...")};
    try {
        // The top of the range is the last row index, held at zero for an empty grid: 10 rows give
        // 9, and 0 rows give 0 instead of -1.
        m_interacao.progresso(0, std::max(0, int(grade->filtro()->rowCount()) - 1), rotulos[int(acao)]);
        grade->tabela()->clearFocus();
        grade->filtro()->aplicaSelecao(acao);
        m_interacao.ocultaProgresso();
    } catch (const Erro &e) {
        // The panel is hidden before the message so that it does not stay on screen while the user
        // reads it. Only Erro is handled here; any other exception passes on to executaComando.
        m_interacao.ocultaProgresso();
        m_interacao.erro(QStringLiteral("Ocorreu o seguinte erro: ") + QString::fromUtf8(e.what()));
    }
}

// Made anew for each command, so that the company and the parameters are those in force at the
// click and not those of an earlier one.
CargaInicial TF_IntegracaoPedidosRoteirizacao::cargaInicial() {
    return CargaInicial(m_banco, m_interacao, Q_Parametros, empresaEscolhida(), Configuracao().regional());
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaProdutosClick() {
    if (!m_interacao.pergunta(QStringLiteral("Deseja gerar a carga inicial dos produtos selecionados?"),
                              windowTitle()))
        return;
    cargaInicial().geraCargaProdutos(qryProdutos);
}

void TF_IntegracaoPedidosRoteirizacao::btnCargaVeiculosClick() {
    if (!m_interacao.pergunta(QStringLiteral("Deseja gerar a carga inicial dos veículos selecionados?"),
                              windowTitle()))
        return;
    // Two ways out: planners that work with files get the ticked vehicles in one call, while the
    // others need one call per vehicle through the monitoring screen below.
    if (!Q_Parametros.planejador().aparencia().gerarComoEnviar) {
        cargaInicial().geraCargaVeiculos(qryVeiculos);
        return;
    }
    // Ravex: each ticked vehicle is registered by the trip-monitoring screen, whose log the user reads
    // once every vehicle has been sent.
    CargaInicial carga = cargaInicial();
    TF_IntegracaoMonitoramentoViagens monitoramento(m_banco, this);
    monitoramento.monitoramento().vCodigoEmpresa = empresaEscolhida();
    if (qryVeiculos.linhasSelecionadas().isEmpty()) {
        carga.enviaVeiculos(qryVeiculos, {}); // refused before the screen opens
        return;
    }
    // Both lambdas hold references to local objects, so they must be finished before this method
    // returns. The vehicle code has to be set before each btnEnviaCargaClick, which reads no
    // argument and works on the code stored in the monitoring object.
    monitoramento.executaEmSegundoPlano([&] {
        carga.enviaVeiculos(qryVeiculos, [&](int codigo) {
            monitoramento.monitoramento().vCodigoEquipamento = codigo;
            monitoramento.btnEnviaCargaClick();
        });
    });
    // Reloaded explicitly, because pgCargaInicialChange leaves a list that is already open
    // untouched and would keep showing the rows from before the sending.
    qryVeiculos.fecha();
    qryVeiculos.abre(m_banco);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton2Click() {
    // The file holds the clients the list shows: the period it was last loaded with.
    cargaInicial().geraCargaClientes(Q_CargaIinicialCliente.faturamentoInicial(),
                                     Q_CargaIinicialCliente.faturamentoFinal());
    pnlProgressBar->hide();
    // Uses the dates in the fields, which may have changed since the list was loaded. If January
    // was loaded and the fields now say February, the file holds January and the list then moves
    // on to February.
    carregaClientesCargaInicial();
}

void TF_IntegracaoPedidosRoteirizacao::tabPedidosShow() {
    pgPedidos->setCurrentWidget(tabPedidoPendente);
}

void TF_IntegracaoPedidosRoteirizacao::recarrega(ListaPedidos &lista) {
    lista.fecha();
    lista.abre(m_banco, empresaEscolhida(), edtDataInicial->date(), edtDataFinal->date());
}

// Queries again only the order list of the tab in view, together with the returns; the other order
// lists keep their rows until they are located from their own tabs. Under "Carga Inicial" it
// reloads the clients instead. Other handlers call it directly to refresh the screen after their
// work.
void TF_IntegracaoPedidosRoteirizacao::B_LocalizarClick() {
    if (pgPrincipal->currentWidget() != tbCargaInicial) {
        QWidget *aba = pgPedidos->currentWidget();
        if (aba == tabPedidoPendente)
            recarrega(Q_Pedidos);
        else if (aba == tabPedidoEnviado)
            recarrega(Q_PedidosEnviados);
        else if (aba == tabPedidosInconsistente)
            recarrega(Q_PedidosInconsistente);
        reabreRetornos();
    } else {
        carregaClientesCargaInicial();
    }
    pnlProgressBar->hide();
    // Called in the middle of a run too: repaint, but take no input until the run is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_IntegracaoPedidosRoteirizacao::SpeedButton3Click() {
    // What is printed is what the grid shows: with nothing visible there is nothing to print.
    if (cxGridInconsistentes->filtro()->rowCount() == 0) {
        m_interacao.aviso(
            QStringLiteral("ATENÇÃO! Não existem dados inconsistentes visíveis para a impressão"));
        return;
    }
    visualizaImpressaoGrade(*cxGridInconsistentes->tabela(),
                            windowTitle() + QStringLiteral(" - Pedidos Inconsistentes"), this);
}

// An empty list produces no file and no message.
void TF_IntegracaoPedidosRoteirizacao::exportaGrade(GradeLista *grade) {
    if (grade->lista()->rowCount() > 0)
        ExportaGridExcel(grade->tabela(), m_interacao, Q_Parametros.caminhoExportacao());
}

void TF_IntegracaoPedidosRoteirizacao::reabreRetornos() {
    qryRetorno.fecha();
    qryRetorno.abre(m_banco, empresaEscolhida(), edtDataInicial->date(), edtDataFinal->date());
}

// Gives the row in qryRetorno, not the row on screen, since filter and sorting make them differ.
// With no current row the first visible one counts: if the grid shows source rows 4 and 7 in that
// order, the result is 4. With nothing visible it is -1, which callers must check before using it.
int TF_IntegracaoPedidosRoteirizacao::linhaRetornoAtual() const {
    const FiltroLista *filtro = cxGridRota->filtro();
    if (filtro->rowCount() == 0)
        return -1;
    QModelIndex atual = cxGridRota->tabela()->currentIndex();
    if (!atual.isValid())
        atual = filtro->index(0, 0);
    return filtro->mapToSource(atual).row();
}

// Details need only a row, while the file button also needs a return that has a file. When called
// during a command the buttons stay grey with their page, and the state set here shows once
// comando enables it again.
void TF_IntegracaoPedidosRoteirizacao::atualizaBotoesRota() {
    const int linha = linhaRetornoAtual();
    btnVisualizarArq->setEnabled(linha >= 0 && qryRetorno.possuiArquivo(linha));
    btnDetalhesRota->setEnabled(linha >= 0);
}

void TF_IntegracaoPedidosRoteirizacao::B_GerarClick() {
    m_interacao.progresso(0, 0, QString());
    // Every end of the command, a refusal or an error included, hides the progress panel.
    struct OcultaProgresso {
        QWidget *painel;
        ~OcultaProgresso() { painel->hide(); }
    } oculta{pnlProgressBar};

    // Declared after the panel guard and therefore destroyed before it, so the panel is hidden
    // last, even when an exception leaves this method.
    ExportacaoPedidos exportacao(m_banco, m_interacao, Q_Parametros, empresaEscolhida(),
                                 Configuracao().regional());
    // Calls B_LocalizarClick directly: through comando it would be refused, because this command
    // is still running.
    exportacao.atualizaListas = [this] { B_LocalizarClick(); };
    // The planner of the company the lists were loaded for decides: a service takes every ticked
    // pending order ("Enviar"), whatever tab is active.
    if (exportacao.planejador().enviaPorServico()) {
        // The monitoring form in its background mode sends the orders; its log stays up until the user
        // closes it, then the lists show what was sent.
        exportacao.enviaPedidosServico = [this](int pedidoAtual) {
            // The order under the cursor replaces the number received, and without a current row
            // that number stands. The grid's row is mapped back first, since under a filter or
            // sorting it is not the row of Q_Pedidos.
            const QModelIndex atual = cxGridPendentes->tabela()->currentIndex();
            if (atual.isValid())
                pedidoAtual = Q_Pedidos
                                  .valor(cxGridPendentes->filtro()->mapToSource(atual).row(),
                                         QStringLiteral("SEQUENCIAL_PEDIDO"))
                                  .toInt();
            TF_IntegracaoMonitoramentoViagens monitoramento(m_banco, this);
            monitoramento.monitoramento().vCodigoEmpresa = empresaEscolhida();
            monitoramento.monitoramento().vSequencialPedido = pedidoAtual;
            monitoramento.executaEmSegundoPlano(&TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick);
        };
        // Takes the whole list, whereas the file branches below also pass the rows visible in the
        // grid.
        exportacao.enviaPedidos(Q_Pedidos);
        return;
    }
    // For planners that work with files the active tab decides: pending orders are exported, sent
    // ones are exported again, and on the other tabs the command ends without doing anything.
    if (pgPedidos->currentWidget() == tabPedidoPendente) {
        // A folder the files cannot go to ends the command before any client is queried.
        exportacao.confirmaPastaExportacao();
        {
            // The block destroys the consultation window before the export starts. The visible
            // rows are read after it, so the export works with the grid as the consultation left
            // it.
            TF_ConsultaClienteSefazMultiSelecao consulta(m_banco, fabricaConsultaCadastro, this);
            consulta.gerenciaConsultaClienteSefaz(Q_Pedidos);
        }
        exportacao.exportaPedidosPendentes(Q_Pedidos, cxGridPendentes->filtro()->linhasVisiveis());
        B_LocalizarClick();
    } else if (pgPedidos->currentWidget() == tabPedidoEnviado) {
        exportacao.reenviaPedidosEnviados(Q_PedidosEnviados, cxGridEnviados->filtro()->linhasVisiveis());
    }
}

void TF_IntegracaoPedidosRoteirizacao::B_ProcessarRetornoClick() {
    RetornoRoteirizacao retorno(m_banco, m_interacao);
    // Ravex: the trip-monitoring screen fetches the routes in background mode and stays open for its log.
    retorno.retornoPorServico = [this](int empresa) {
        TF_IntegracaoMonitoramentoViagens monitoramento(m_banco, this);
        monitoramento.monitoramento().vCodigoEmpresa = empresa;
        return monitoramento.executaEmSegundoPlano(
            &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick);
    };
    const QString legenda = Q_Parametros.planejador().aparencia().legendaImportacao;
    const auto resultado = retorno.processaRetorno(
        empresaEscolhida(), Q_Parametros.planejador(),
        [this, &legenda](const ImportacaoRotas &importacao) {
            // exec() holds the callback until the user closes this window, so the caller goes on
            // only after the inconsistencies were seen. The planner's caption replaces the
            // window's own title only when it has one.
            TF_ImportacaoRoadnetRotas janela(this);
            janela.pastaExportacao = Q_Parametros.caminhoExportacao();
            if (!legenda.isEmpty())
                janela.setWindowTitle(legenda);
            janela.mostraInconsistencias(importacao);
            janela.exec();
        },
        QString(), edtDataInicial->date(), edtDataFinal->date());
    using Situacao = RetornoRoteirizacao::ResultadoProcessamento::Situacao;
    if (resultado.situacao == Situacao::SemEmpresa && cmbEmpresa->isVisible() && cmbEmpresa->isEnabled())
        cmbEmpresa->setFocus();
    // An import changes the returns, so only they are read again; other results, apart from the
    // service case below, leave the lists as they are.
    if (resultado.situacao == Situacao::Importado)
        reabreRetornos();
    // The retrieval linked orders to new manifests: every list changes.
    if (resultado.situacao == Situacao::PorServico)
        B_LocalizarClick();
}

void TF_IntegracaoPedidosRoteirizacao::btnDetalhesRotaClick() {
    const int linha = linhaRetornoAtual();
    if (linha < 0)
        return;
    TF_RoteirizadosDetalhes janela(m_banco, this);
    janela.pastaExportacao = Q_Parametros.caminhoExportacao();
    // The crossdocking view is on only when the parameter is exactly 1; a missing or non-numeric
    // value converts to 0 and leaves it off.
    janela.mostraRetorno(qryRetorno.idRetorno(linha), Q_Parametros.planejador(),
                         Q_Parametros.valor(QStringLiteral("ROTEIRIZACAO_CROSSDOCKING")).toInt() == 1);
    // Adds the maximized flag to the current state instead of overwriting it, so other state flags
    // survive.
    janela.setWindowState(janela.windowState() | Qt::WindowMaximized);
    janela.exec();
}

void TF_IntegracaoPedidosRoteirizacao::btnExcluirRotaClick() {
    const int linha = linhaRetornoAtual();
    if (linha < 0)
        return;
    // The id is taken before anything is reloaded, because row numbers may shift when the list is
    // read again. The callback below therefore keeps the id and not the row.
    const int id = qryRetorno.idRetorno(linha);
    RetornoRoteirizacao retorno(m_banco, m_interacao);
    retorno.desfazRota(id, Q_Parametros.planejador(), windowTitle(), [this, id] {
        reabreRetornos();
        // A return that is still listed, as after a refused undo, gets the cursor back so that its
        // reason is in view. One that is gone gives a negative row and the cursor is left alone.
        const int restante = qryRetorno.linhaDoRetorno(id);
        if (restante >= 0)
            cxGridRota->tabela()->setCurrentIndex(cxGridRota->filtro()->mapFromSource(
                qryRetorno.index(restante, qryRetorno.coluna(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")))));
    });
}

void TF_IntegracaoPedidosRoteirizacao::btnVisualizarArqClick() {
    const int linha = linhaRetornoAtual();
    if (linha < 0)
        return;
    RetornoRoteirizacao retorno(m_banco, m_interacao);
    // The file goes to the temporary folder, away from the planner's export folder, and an empty
    // path means there is nothing to open.
    const QString caminho = retorno.gravaArquivo(qryRetorno.idRetorno(linha), QDir::tempPath());
    // The function is tested as well, since calling an empty std::function throws.
    if (!caminho.isEmpty() && abreArquivo)
        abreArquivo(caminho);
}
