/*
 * Shows one import run as two linked grids and a map: choosing a manifest row decides which orders
 * are listed and which route is drawn. Both grids read the same tree model, the lower one through
 * a flat table that exposes the children of a single manifest row. A change of current row in the
 * upper grid leads to mostraPedidosDoRomaneio, which refreshes the order table, the map and the
 * captions together. Cross-docking changes go through altera, which remembers the current manifest
 * and order by key, runs the change and then finds their rows again. The constructor builds
 * everything empty, and mostraRetorno must be called to load a run.
 */
#include "routing/TF_RoteirizadosDetalhes.h"

#include "common/Configuracao.h"
#include "routing/FundoLadrilhos.h"
#include "routing/MapaRota.h"
#include "routing/Planejador.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Common setup of both levels: read-only grids where a click selects one whole row.
QTableView *grade(QWidget *pai, const char *nome) {
    auto *g = new QTableView(pai);
    g->setObjectName(QLatin1String(nome));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid rows are used directly as positions in romaneios() and in the order table, so the view
    // must keep the model's own order.
    g->setSortingEnabled(false);
    g->setAlternatingRowColors(true);
    g->setWordWrap(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionsMovable(false);
    g->horizontalHeader()->setHighlightSections(false);
    return g;
}

} // namespace

// The orders of one manifest of the run as a flat table under the order columns' own titles; no manifest,
// no rows. It follows the run's tree: a reset or a change there is a reset here.
class PedidosDoRomaneio : public QAbstractTableModel {
public:
    // Holds no orders of its own: each call is forwarded to the children of row m_linha in the
    // run's tree. The two connections wrap the tree's reset in a reset of this table, so the order
    // grid drops its old indexes before the rows behind them go away.
    explicit PedidosDoRomaneio(const DetalhesRoteirizacao &detalhes, QObject *parent)
        : QAbstractTableModel(parent), m_detalhes(detalhes) {
        connect(&detalhes, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(&detalhes, &QAbstractItemModel::modelReset, this, [this] {
            // The row number survives a reset only while it still exists: with 3 manifests left,
            // row 2 stays and row 4 becomes -1. A surviving number may now stand for another
            // manifest, which is why altera looks its manifest up again by key.
            if (m_linha >= m_detalhes.rowCount())
                m_linha = -1;
            endResetModel();
        });
    }
    // Switches the table to another manifest row, -1 for none. The row is not checked against the
    // tree, so callers pass a row of the manifest grid. Asking for the row already shown does
    // nothing, since data is read through on each call and nothing here can be stale.
    void mostra(int linhaRomaneio) {
        if (linhaRomaneio == m_linha)
            return;
        beginResetModel();
        m_linha = linhaRomaneio;
        endResetModel();
    }
    int linha() const { return m_linha; }
    // Maps a cell of this table to the same row and column under the manifest's node; column 0 of
    // the manifest row is the parent of its orders. Without a manifest the index is invalid, and
    // its data is an empty QVariant.
    QModelIndex origem(int row, int column) const {
        return m_linha < 0 ? QModelIndex() : m_detalhes.index(row, column, m_detalhes.index(m_linha, 0));
    }
    int rowCount(const QModelIndex &parent = {}) const override {
        // A valid parent is a cell of this flat table, which has no children, so the count is 0
        // there as well as when no manifest is chosen.
        return parent.isValid() || m_linha < 0 ? 0 : m_detalhes.rowCount(m_detalhes.index(m_linha, 0));
    }
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : DetalhesRoteirizacao::kColunasPedido;
    }
    QVariant data(const QModelIndex &index, int role) const override {
        return origem(index.row(), index.column()).data(role);
    }
    // Only the horizontal captions are replaced; other roles and the vertical header keep Qt's
    // defaults.
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override {
        if (orientacao == Qt::Horizontal && papel == Qt::DisplayRole)
            return DetalhesRoteirizacao::tituloPedido(secao);
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    }

private:
    const DetalhesRoteirizacao &m_detalhes;
    // Row in the run's tree, not a manifest number; -1 means no manifest and an empty table.
    int m_linha = -1;
};

// Builds the widgets first and connects them afterwards. The order matters in two places: each
// grid gets its model before its selectionModel() is connected, because setModel installs a new
// selection model, and the closing call that shows the empty state needs the labels, the map and
// the order table to exist.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(const BancoDados &banco, QWidget *parent)
    : TF_Single_Form5(parent), qryRomaneios(banco, m_interacao), m_banco(banco), m_interacao(this) {
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(QStringLiteral("Pedidos Detalhes"));
    resize(1100, 640);
    // Read once here and used twice: for the regional formats of the grids and for the map's tile
    // settings.
    const Configuracao configuracao;
    qryRomaneios.defineRegional(configuracao.regional());

    lblRetorno = new QLabel(this);
    lblRetorno->setObjectName(QStringLiteral("lblRetorno"));
    cxGridPedidos = new QSplitter(Qt::Vertical, this);
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidos->setChildrenCollapsible(false);
    cxGridPedidosDBTableView = grade(cxGridPedidos, "cxGridPedidosDBTableView");
    cxGridPedidosDBTableView->setModel(&qryRomaneios);
    auto *nivelPedidos = new QWidget(cxGridPedidos);
    auto *layoutPedidos = new QVBoxLayout(nivelPedidos);
    layoutPedidos->setContentsMargins(0, 4, 0, 0);
    lblPedidos = new QLabel(nivelPedidos);
    lblPedidos->setObjectName(QStringLiteral("lblPedidos"));
    cxGridPedidosDBTableView2 = grade(nivelPedidos, "cxGridPedidosDBTableView2");
    layoutPedidos->addWidget(lblPedidos);
    layoutPedidos->addWidget(cxGridPedidosDBTableView2, 1);
    m_pedidos = new PedidosDoRomaneio(qryRomaneios, this);
    cxGridPedidosDBTableView2->setModel(m_pedidos);
    cxGridPedidos->addWidget(cxGridPedidosDBTableView);
    cxGridPedidos->addWidget(nivelPedidos);
    cxGridPedidos->setStretchFactor(0, 2);
    cxGridPedidos->setStretchFactor(1, 3);

    pnlBotoesSelecao = new QWidget(this);
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto *botoes = new QHBoxLayout(pnlBotoesSelecao);
    const auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, pnlBotoesSelecao);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao("b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    botoes->addStretch();

    pnlMapa = new QWidget(this);
    pnlMapa->setObjectName(QStringLiteral("pnlMapa"));
    auto *layoutMapa = new QVBoxLayout(pnlMapa);
    layoutMapa->setContentsMargins(0, 0, 0, 0);
    auto *comandosMapa = new QHBoxLayout();
    btnImprimirRota = new QPushButton(QStringLiteral("Imprimir Rota"), pnlMapa);
    btnImprimirRota->setObjectName(QStringLiteral("btnImprimirRota"));
    btnExportarGeoJson = new QPushButton(QStringLiteral("Exportar GeoJSON"), pnlMapa);
    btnExportarGeoJson->setObjectName(QStringLiteral("btnExportarGeoJson"));
    btnExportarGeoJson->setToolTip(QStringLiteral("Grava a rota do romaneio em GeoJSON, para qualquer GIS"));
    comandosMapa->addWidget(btnImprimirRota);
    comandosMapa->addWidget(btnExportarGeoJson);
    comandosMapa->addStretch(1);
    mapaRota = new MapaRota(pnlMapa);
    mapaRota->setToolTip(
        QStringLiteral("Roda do mouse ou + e -: zoom; arrastar ou setas: mover; Home: a rota "
                       "inteira; clique numa entrega: o pedido"));
    // The map's background of tiles, only when the settings name a tile server.
    if (const ConfiguracaoLadrilhos ladrilhos = ConfiguracaoLadrilhos::de(configuracao); ladrilhos.ativa()) {
        auto *fundo = new FundoLadrilhos(ladrilhos, QString(), this);
        // Tiles arrive after the map has been painted, so each arrival asks for a repaint.
        // QWidget::update is overloaded, and qOverload<>() picks the version without arguments.
        connect(fundo, &FundoLadrilhos::chegou, mapaRota, qOverload<>(&QWidget::update));
        mapaRota->defineFundo(fundo->fundo());
    }
    lblSemCoordenadas = new QLabel(pnlMapa);
    lblSemCoordenadas->setObjectName(QStringLiteral("lblSemCoordenadas"));
    lblSemCoordenadas->setWordWrap(true);
    layoutMapa->addLayout(comandosMapa);
    layoutMapa->addWidget(mapaRota, 1);
    layoutMapa->addWidget(lblSemCoordenadas);

    pnlRota = new QSplitter(Qt::Horizontal, this);
    pnlRota->setObjectName(QStringLiteral("pnlRota"));
    pnlRota->setChildrenCollapsible(false);
    pnlRota->addWidget(cxGridPedidos);
    pnlRota->addWidget(pnlMapa);
    pnlRota->setStretchFactor(0, 3);
    pnlRota->setStretchFactor(1, 2);

    // QSplitter emits this when the handle is moved, not when setSizes is called, so the automatic
    // division in eventFilter does not switch itself off.
    connect(pnlRota, &QSplitter::splitterMoved, this, [this] { m_divisaoMovida = true; });
    pnlRota->installEventFilter(this);

    layoutConteudo()->addWidget(lblRetorno);
    layoutConteudo()->addWidget(pnlRota, 1);
    layoutConteudo()->addWidget(pnlBotoesSelecao);

    // The three buttons go through altera like a single tick does, so the operator's manifest and
    // order are restored after a change to the whole run.
    connect(b_SelecionarTodos, &QPushButton::clicked, this,
            [this] { altera([this] { qryRomaneios.selecionaTodosCrossDocking(1); }); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this,
            [this] { altera([this] { qryRomaneios.selecionaTodosCrossDocking(0); }); });
    connect(b_InverterSelecao, &QPushButton::clicked, this,
            [this] { altera([this] { qryRomaneios.inverteSelecaoCrossDocking(); }); });
    // The tick of a manifest: a click on its box; Space on the row ticks it from any column.
    connect(cxGridPedidosDBTableView, &QTableView::clicked, this, [this](const QModelIndex &indice) {
        // Clicks on other columns only choose the row; the change of orders and map comes from
        // currentRowChanged.
        if (indice.isValid() && indice.column() == DetalhesRoteirizacao::cCrossDocking)
            alternaRomaneio(indice.row());
    });
    cxGridPedidosDBTableView->installEventFilter(this);
    // The map and the order grid choose the same delivery.
    connect(mapaRota, &MapaRota::pedidoEscolhido, this, [this](qint64 pedido) {
        // The map reports an order number, which is turned into a row of the current manifest. An
        // order not found there gives a negative row and leaves the grid as it is.
        const int linha = qryRomaneios.linhaPedido(linhaRomaneioAtual(), pedido);
        if (linha >= 0)
            cxGridPedidosDBTableView2->setCurrentIndex(
                m_pedidos->index(linha, DetalhesRoteirizacao::cPedido));
    });
    connect(cxGridPedidosDBTableView2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                // The other direction: the order grid tells the map which delivery to highlight,
                // with 0 when no order is current. A click on the map also comes through here once
                // the grid's row has changed.
                mapaRota->selecionaPedido(
                    atual.isValid()
                        ? m_pedidos->index(atual.row(), DetalhesRoteirizacao::cPedido).data().toLongLong()
                        : 0);
            });
    connect(btnImprimirRota, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { visualizaImpressaoRota(*mapaRota, this); }); });
    connect(btnExportarGeoJson, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { exportaGeoJson(); }); });
    connect(
        cxGridPedidosDBTableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,

        [this](const QModelIndex &atual) { mostraPedidosDoRomaneio(atual.isValid() ? atual.row() : -1); });
    mostraPedidosDoRomaneio(-1);
}

// Loads the run, then sets which columns show, then chooses the first manifest. Choosing it fires
// currentRowChanged, which fills the orders and the map; a run without manifests fires nothing, so
// the empty state is set by hand.
void TF_RoteirizadosDetalhes::mostraRetorno(int idRetorno, const Planejador &planejador, bool crossDocking) {
    lblRetorno->setText(QStringLiteral("Retorno: ") + QString::number(idRetorno));
    executaComando(m_interacao, [&] { qryRomaneios.abre(idRetorno); });
    const bool idRavex = planejador.aparencia().colunaIdRavex;
    cxGridPedidosDBTableView->setColumnHidden(DetalhesRoteirizacao::cIdRavex, !idRavex);
    cxGridPedidosDBTableView2->setColumnHidden(DetalhesRoteirizacao::cPedidoIdRavex, !idRavex);
    // Besides the display, this hidden state is what alternaRomaneio checks before it changes a
    // manifest, so the column and the permission to tick go together.
    cxGridPedidosDBTableView->setColumnHidden(DetalhesRoteirizacao::cCrossDocking, !crossDocking);
    pnlBotoesSelecao->setVisible(crossDocking);
    if (qryRomaneios.rowCount() > 0)
        cxGridPedidosDBTableView->setCurrentIndex(qryRomaneios.index(0, DetalhesRoteirizacao::cRomaneio));
    else
        mostraPedidosDoRomaneio(-1);
    ajustaColunas();
    cxGridPedidosDBTableView->setFocus();
}

int TF_RoteirizadosDetalhes::linhaRomaneioAtual() const {
    const QModelIndex atual = cxGridPedidosDBTableView->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

// The row counts within the current manifest's orders, not across the run, so it has a meaning
// only together with linhaRomaneioAtual().
int TF_RoteirizadosDetalhes::linhaPedidoAtual() const {
    const QModelIndex atual = cxGridPedidosDBTableView2->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

TF_RoteirizadosDetalhes::~TF_RoteirizadosDetalhes() = default;

// Draws the route of a manifest row, reading it from the database only when the manifest differs
// from the one on the map. The comparison uses the manifest's number, not its row, because rows
// can shift when the run is read again.
void TF_RoteirizadosDetalhes::mostraRota(int linhaRomaneio) {
    const auto &romaneios = qryRomaneios.romaneios();
    if (linhaRomaneio < 0 || linhaRomaneio >= static_cast<int>(romaneios.size())) {
        // No manifest chosen for a moment (the list read again): the map waits for the next one, unless
        // the run has none left.
        if (romaneios.empty()) {
            mapaRota->limpa();
            lblSemCoordenadas->clear();
        }
        return;
    }
    const qint64 romaneio = romaneios[static_cast<size_t>(linhaRomaneio)].sequencial_romaneio;
    // The same manifest after a cross-docking change: its places and delivery order are the same, and the
    // operator keeps the part of the map being looked at.
    if (mapaRota->rota().romaneio == romaneio)
        return;
    // The route is read before the map is touched, so a failed read leaves the map with the route
    // it had.
    executaComando(m_interacao, [&] { mapaRota->mostra(leRotaRomaneio(m_banco, romaneio)); });
    QStringList sem;
    // Gives, for example, "2. pedido 1045 (Mercado)". The client's name is filled in last, so a
    // name containing "%1" stays plain text instead of being taken as a placeholder.
    for (const ParadaMapa &p : mapaRota->rota().paradasSemPosicao())
        sem << QStringLiteral("%1. pedido %2 (%3)").arg(p.sequencia).arg(p.pedido).arg(p.cliente);
    lblSemCoordenadas->setText(sem.isEmpty() ? QString()
                                             : QStringLiteral("Entregas sem coordenadas, fora do mapa: ") +
                                                   sem.join(QStringLiteral("; ")));
}

// Exports the route the map holds, not the grid's current row, so the file matches what is on
// screen. It ends quietly when the map has no manifest (number 0) or when no file name is chosen.
void TF_RoteirizadosDetalhes::exportaGeoJson() {
    const qint64 romaneio = mapaRota->rota().romaneio;
    if (romaneio == 0)
        return;
    const QString arquivo = m_interacao.arquivoParaSalvar(
        QStringLiteral("Exportar rota em GeoJSON"), {QStringLiteral("GeoJSON (*.geojson)")}, pastaExportacao);
    if (arquivo.isEmpty())
        return;
    gravaGeoJsonRota(mapaRota->rota(), arquivo);
    m_interacao.informacao(QStringLiteral("Rota do romaneio %1 gravada em %2.").arg(romaneio).arg(arquivo));
}

// Single point where the order table, map, caption and column widths change together. It may be
// called twice for the same row: the table and the map both return early when nothing changed. A
// row outside the list gives the plain caption.
void TF_RoteirizadosDetalhes::mostraPedidosDoRomaneio(int linhaRomaneio) {
    m_pedidos->mostra(linhaRomaneio);
    mostraRota(linhaRomaneio);

    const auto &romaneios = qryRomaneios.romaneios();
    lblPedidos->setText(linhaRomaneio >= 0 && linhaRomaneio < static_cast<int>(romaneios.size())
                            ? QStringLiteral("Pedidos do romaneio %1 na ordem de carregamento")
                                  .arg(romaneios[static_cast<size_t>(linhaRomaneio)].sequencial_romaneio)
                            : QStringLiteral("Pedidos"));
    // Widths are computed from the rows present at the moment of the call, so they are fitted
    // again for each manifest's orders.
    cxGridPedidosDBTableView2->resizeColumnsToContents();
}

void TF_RoteirizadosDetalhes::ajustaColunas() {
    // Columns as wide as their contents; the client's name (and the vehicle's owner) takes what is left.
    cxGridPedidosDBTableView->resizeColumnsToContents();
    cxGridPedidosDBTableView->horizontalHeader()->setStretchLastSection(true);
    cxGridPedidosDBTableView2->resizeColumnsToContents();
    cxGridPedidosDBTableView2->horizontalHeader()->setSectionResizeMode(DetalhesRoteirizacao::cCliente,
                                                                        QHeaderView::Stretch);
}

// Runs a change between saving and restoring the operator's place. Row numbers taken before the
// action must not be used after it; only the two keys carry over, with 0 standing for no manifest
// or no order.
void TF_RoteirizadosDetalhes::altera(const std::function<void()> &acao) {
    // Kept by key: the orders are read again, and their rows move with the loading sequence.
    const int linhaRomaneio = linhaRomaneioAtual();
    const qint64 romaneio =
        linhaRomaneio >= 0 ? qryRomaneios.romaneios()[static_cast<size_t>(linhaRomaneio)].sequencial_romaneio
                           : 0;
    const int linhaPedido = linhaPedidoAtual();
    const qint64 pedido =
        linhaPedido >= 0 ? m_pedidos->index(linhaPedido, DetalhesRoteirizacao::cPedido).data().toLongLong()
                         : 0;
    // An invalid index has column -1; max turns that into column 0, so the index built later is
    // valid.
    const int colunaRomaneio = std::max(0, cxGridPedidosDBTableView->currentIndex().column());
    executaComando(m_interacao, acao);

    const int novoRomaneio = qryRomaneios.linhaRomaneio(romaneio);
    if (novoRomaneio < 0) {
        // The manifest is no longer in the run or none was current, so the screen follows whatever
        // the grid now points at; an invalid index has row -1, which empties the orders.
        mostraPedidosDoRomaneio(cxGridPedidosDBTableView->currentIndex().row());
        return;
    }
    cxGridPedidosDBTableView->setCurrentIndex(qryRomaneios.index(novoRomaneio, colunaRomaneio));
    // Called explicitly because setCurrentIndex emits currentRowChanged only when the row differs.
    // The order table must already show this manifest before the order is looked up and chosen
    // below.
    mostraPedidosDoRomaneio(novoRomaneio);
    const int novoPedido = qryRomaneios.linhaPedido(novoRomaneio, pedido);
    if (novoPedido >= 0)
        cxGridPedidosDBTableView2->setCurrentIndex(
            m_pedidos->index(novoPedido, DetalhesRoteirizacao::cPedido));
}

// Flips one manifest: a cross_docking of 0 becomes marked, any other value unmarked. The new state
// is decided before altera runs, from the row as it is now. The hidden-column check keeps the
// keyboard from ticking when the company has no cross docking.
void TF_RoteirizadosDetalhes::alternaRomaneio(int linha) {
    if (linha < 0 || cxGridPedidosDBTableView->isColumnHidden(DetalhesRoteirizacao::cCrossDocking))
        return;
    const bool marcar = qryRomaneios.romaneios()[static_cast<size_t>(linha)].cross_docking == 0;
    altera([this, linha, marcar] { qryRomaneios.alteraCrossDocking(linha, marcar); });
}

bool TF_RoteirizadosDetalhes::eventFilter(QObject *objeto, QEvent *evento) {
    // Until the operator moves the divider, the grids take three fifths of the width and the map the rest.
    // Set once the divider has laid itself out for its new width.
    if (objeto == pnlRota && evento->type() == QEvent::Resize && !m_divisaoMovida)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The second part is what remains after the integer division, so no pixel is lost:
                // a width of 1001 gives 600 and 401. The width is read when the queued call runs,
                // so it is the latest one.
                const int largura = pnlRota->width();
                pnlRota->setSizes({largura * 3 / 5, largura - largura * 3 / 5});
            },
            Qt::QueuedConnection);
    // Returning true consumes the key, so the grid does not also act on it. With no current
    // manifest the row is -1 and alternaRomaneio ignores it.
    if (objeto == cxGridPedidosDBTableView && teclaMarcaLinha(evento)) {
        alternaRomaneio(linhaRomaneioAtual());
        return true;
    }
    return TF_Single_Form5::eventFilter(objeto, evento);
}
