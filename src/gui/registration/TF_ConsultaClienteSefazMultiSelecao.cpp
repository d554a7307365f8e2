/*
 * Runs a registration check over a list of orders and shows its progress and one coloured row per
 * answer. gerenciaConsultaClienteSefaz keeps a pointer to the caller's list while the dialog is
 * modal; FormShow clears the last run and starts the check. The check object then reports back
 * through the two callbacks of AcompanhamentoConsulta, which move the bar and append rows to
 * memPedidos. The list pointer is valid only during that modal call and also tells FormShow
 * whether there is anything to run.
 */
#include "registration/TF_ConsultaClienteSefazMultiSelecao.h"

#include "dialogs/TF_ExpedicaoLogin.h"
#include "orders/ListaSelecionavel.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Turns the colour word of a result into the row's text colour. Surrounding spaces are ignored but
// case counts: " Green " gives dark green, while "green" or an empty word falls through to black.
QColor corDaPalavra(const QString &cor) {
    const QString palavra = cor.trimmed();
    if (palavra == QLatin1String("Green"))
        return Qt::darkGreen;
    if (palavra == QLatin1String("Red"))
        return Qt::red;
    return Qt::black;
}

} // namespace

// An empty factory selects the ConsultaClienteSefaz constructor that takes the database alone, so
// the check's own default applies. The factory is tested before it is moved from.
TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(
    const BancoDados &banco, ConsultaClienteSefaz::FabricaConsulta fabrica, QWidget *parent)
    : TF_Single_Form5(parent), m_banco(banco), m_interacao(this),
      m_consulta(fabrica ? ConsultaClienteSefaz(banco, std::move(fabrica)) : ConsultaClienteSefaz(banco)) {
    setObjectName(QStringLiteral("F_ConsultaClienteSefazMultiSelecao"));
    setWindowTitle(QStringLiteral("Consulta Cliente Sefaz"));
    // A fixed dialog border: the result grid is read, never resized.
    setSizeGripEnabled(false);
    // Set before the dialog is shown, because changing the flags of a visible window hides it.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    resize(760, 460);

    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *topo = new QVBoxLayout(pnlTop);
    lblConsultandoPedido = new QLabel(QStringLiteral("Consultando Pedido..."), pnlTop);
    lblConsultandoPedido->setObjectName(QStringLiteral("lblConsultandoPedido"));
    lblConsultandoPedido->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    barraProgressoConsulta = new QProgressBar(pnlTop);
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    topo->addWidget(lblConsultandoPedido);
    topo->addWidget(barraProgressoConsulta);

    pnlCenter = new QFrame(this);
    pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
    auto *centro = new QVBoxLayout(pnlCenter);
    centro->setContentsMargins(15, 15, 15, 15);
    memPedidos.setColumnCount(kColunas);
    memPedidos.setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Cliente"),
                                          QStringLiteral("Situação Sefaz"), QStringLiteral("Bloqueado"),
                                          QStringLiteral("COR")});
    cxGridConsulta = new QTableView(pnlCenter);
    cxGridConsulta->setObjectName(QStringLiteral("cxGridConsulta"));
    // The model already has its columns here. Hiding the colour column and setting the resize
    // modes below address header sections by index, so those sections must exist first.
    cxGridConsulta->setModel(&memPedidos);
    cxGridConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridConsulta->setColumnHidden(cCor, true);
    cxGridConsulta->verticalHeader()->hide();
    // The client and its state read whole; the order and "Bloqueado" take what they need.
    QHeaderView *cabecalho = cxGridConsulta->horizontalHeader();
    cabecalho->setStretchLastSection(false);
    cabecalho->setSectionResizeMode(cPedido, QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(cCliente, QHeaderView::Stretch);
    cabecalho->setSectionResizeMode(cSituacao, QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(cBloqueado, QHeaderView::ResizeToContents);
    centro->addWidget(cxGridConsulta);
    lblBloqueados = new QLabel(pnlCenter);
    lblBloqueados->setObjectName(QStringLiteral("lblBloqueados"));
    centro->addWidget(lblBloqueados);

    layoutConteudo()->addWidget(pnlTop);
    layoutConteudo()->addWidget(pnlCenter, 1);

    // Registers this dialog to receive the check's callbacks. The base is private, so the
    // conversion to it works only inside this class.
    m_consulta.acompanhaCom(this);
}

// The maximum is set before the value because a progress bar ignores a value outside its range:
// going from a maximum of 5 to position 12 of 20, the reverse order would lose the 12. An empty
// label keeps the text already shown.
void TF_ConsultaClienteSefazMultiSelecao::consultaAvancou(int posicao, int maximo, const QString &rotulo) {
    barraProgressoConsulta->setMaximum(maximo);
    barraProgressoConsulta->setValue(posicao);
    if (!rotulo.isEmpty())
        lblConsultandoPedido->setText(rotulo);
    // Each query blocks: the texts repaint between orders without taking user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TF_ConsultaClienteSefazMultiSelecao::~TF_ConsultaClienteSefazMultiSelecao() = default;

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz(ListaSelecionavel &pedidos) {
    if (!ConsultaClienteSefaz::existePedidoParaConsulta(pedidos))
        return;
    // exec blocks until the dialog closes, so the caller's list outlives the pointer. Resetting it
    // afterwards keeps a later plain show from running the check on a list that may be gone.
    m_pedidos = &pedidos;
    exec();
    m_pedidos = nullptr;
}

bool TF_ConsultaClienteSefazMultiSelecao::validarPedidosSemConsulta() {
    // The leading :: is needed because this method hides the free function of the same name. The
    // lambda supplies the proof of permission: it runs the login modally and reads Conectou once
    // that has closed.
    return ::validarPedidosSemConsulta(m_banco, m_interacao, [this] {
        TF_ExpedicaoLogin login(m_banco, this);
        login.exec();
        return login.Conectou;
    });
}

// Without a list the dialog just opens empty.
void TF_ConsultaClienteSefazMultiSelecao::FormShow() {
    TF_Single_Form5::FormShow();
    limpaConsulta();
    if (m_pedidos)
        executaComando(m_interacao, [this] { consultarDadosSefaz(); });
}

void TF_ConsultaClienteSefazMultiSelecao::limpaConsulta() {
    // Removing the rows keeps the column count and headers, which clear() on the model would drop
    // along with the header setup made in the constructor.
    memPedidos.removeRows(0, memPedidos.rowCount());
    m_bloqueados = 0;
    lblBloqueados->setText(QStringLiteral("Pedidos bloqueados: 0"));
    barraProgressoConsulta->setValue(0);
    lblConsultandoPedido->setText(QString());
}

// Uses m_pedidos without a null test; FormShow, its caller, has already made that test.
void TF_ConsultaClienteSefazMultiSelecao::consultarDadosSefaz() {
    if (m_pedidos->rowCount() == 0)
        return;
    m_consulta.consultarDadosSefaz(*m_pedidos);
}

void TF_ConsultaClienteSefazMultiSelecao::adicionaResultado(const ResultadoConsultaCliente &r) {
    QList<QStandardItem *> linha;
    const QColor cor = corDaPalavra(r.cor);
    // Format 'f' with no decimals writes the order number in full: 1234567 stays "1234567", where
    // the default format would give "1.23457e+06". The texts follow the order of the Coluna enum.
    for (const QString &texto :
         {QString::number(r.pedido, 'f', 0), r.cliente, r.situacao, r.bloqueado, r.cor}) {
        auto *item = new QStandardItem(texto);
        item->setEditable(false);
        item->setForeground(cor);
        linha << item;
    }
    linha[cPedido]->setData(r.pedido, Qt::EditRole);
    linha[cPedido]->setData(QString::number(r.pedido, 'f', 0), Qt::DisplayRole);
    memPedidos.appendRow(linha);
    // Only the exact text "SIM" counts as blocked. The total builds up row by row from the zero
    // set in limpaConsulta.
    if (r.bloqueado == QStringLiteral("SIM"))
        ++m_bloqueados;
    lblBloqueados->setText(QStringLiteral("Pedidos bloqueados: %1").arg(m_bloqueados));
}
