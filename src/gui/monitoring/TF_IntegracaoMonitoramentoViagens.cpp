/*
 * Offers the commands of a manifest's trip monitoring and shows the manifest's data with a log of
 * progress. The button handlers all go through comando, which lets one command run at a time,
 * keeps its outcome in m_ultimoResultado and then reloads the manifest. FormShow opens the
 * monitoring and the route planning on the first showing, which has to happen before a command
 * runs. Code elsewhere uses executaEmSegundoPlano, which shows only the log, runs the commands and
 * then keeps the window open modally. m_executando blocks both a second command and closing while
 * one is under way.
 */
#include "monitoring/TF_IntegracaoMonitoramentoViagens.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The button belongs to dono but is put in no layout; placing or hiding it is left to the caller.
QPushButton *botao(QWidget *dono, const char *nome, const QString &texto) {
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Without a text this makes an empty value label, which mostraRomaneio fills later.
QLabel *rotulo(QWidget *dono, const char *nome, const QString &texto = QString()) {
    auto *l = new QLabel(texto, dono);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

// m_monitoramento receives m_interacao, so m_interacao has to be declared before it in the class:
// members are built in the order of declaration, not in the order written here.
TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(const BancoDados &banco, QWidget *parent)
    : TF_Single_Form5(parent), m_interacao(this), m_monitoramento(banco, m_interacao) {
    setObjectName(QStringLiteral("F_IntegracaoMonitoramentoViagens"));
    setWindowTitle(QStringLiteral("Integração Monioramento de Viagem"));
    resize(760, 520);

    pnlRomaneio = new QGroupBox(this);
    pnlRomaneio->setObjectName(QStringLiteral("pnlRomaneio"));
    auto *grade = new QGridLayout(pnlRomaneio);
    lblRomaneio = rotulo(pnlRomaneio, "lblRomaneio", QStringLiteral("Romaneio:"));
    edtRomaneio = rotulo(pnlRomaneio, "edtRomaneio");
    lblTransportador = rotulo(pnlRomaneio, "lblTransportador", QStringLiteral("Transportador:"));
    edtCodigoTransportador = rotulo(pnlRomaneio, "edtCodigoTransportador");
    edtNomeTransportador = rotulo(pnlRomaneio, "edtNomeTransportador");
    lblPlaca = rotulo(pnlRomaneio, "lblPlaca", QStringLiteral("Placa:"));
    edtPlaca = rotulo(pnlRomaneio, "edtPlaca");
    lblSMP = rotulo(pnlRomaneio, "lblSMP", QStringLiteral("SMP:"));
    edtSMP = rotulo(pnlRomaneio, "edtSMP");
    // The values are labels, so they cannot be edited, but the user can still select and copy
    // their text.
    for (QLabel *valor : {edtRomaneio, edtCodigoTransportador, edtNomeTransportador, edtPlaca, edtSMP}) {
        valor->setFrameShape(QFrame::StyledPanel);
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    grade->addWidget(lblRomaneio, 0, 0);
    grade->addWidget(edtRomaneio, 0, 1);
    grade->addWidget(lblTransportador, 1, 0);
    grade->addWidget(edtCodigoTransportador, 1, 1);
    grade->addWidget(edtNomeTransportador, 1, 2);
    grade->addWidget(lblPlaca, 2, 0);
    grade->addWidget(edtPlaca, 2, 1);
    grade->addWidget(lblSMP, 3, 0);
    grade->addWidget(edtSMP, 3, 1);
    grade->setColumnStretch(2, 1);

    pnlOperacoes = new QGroupBox(QStringLiteral("Operações"), this);
    pnlOperacoes->setObjectName(QStringLiteral("pnlOperacoes"));
    auto *linha = new QHBoxLayout(pnlOperacoes);
    btn_Envia = botao(pnlOperacoes, "btn_Envia", QStringLiteral("Envia"));
    btnCorrige = botao(pnlOperacoes, "btnCorrige", QStringLiteral("Resolve"));
    btnCancela = botao(pnlOperacoes, "btnCancela", QStringLiteral("Cancela"));
    linha->addWidget(btn_Envia);
    linha->addWidget(btnCorrige);
    linha->addWidget(btnCancela);
    linha->addStretch();
    // The hidden commands have no place on the screen: the route-planning screen runs them by code.
    btnEnviaCarga = botao(pnlOperacoes, "btnEnviaCarga", QStringLiteral("Envia Carga"));
    btnEnviaPedidos = botao(pnlOperacoes, "btnEnviaPedidos", QStringLiteral("Envia Pedidos"));
    btnProcessaRetorno = botao(pnlOperacoes, "btnProcessaRetorno", QStringLiteral("Processa Retorno"));
    // The explicit hide keeps them hidden when their group is shown; otherwise they would appear
    // over the other controls, since no layout places them.
    for (QPushButton *oculto : {btnEnviaCarga, btnEnviaPedidos, btnProcessaRetorno})
        oculto->hide();

    grpProgresso = new QGroupBox(QStringLiteral("Progresso"), this);
    grpProgresso->setObjectName(QStringLiteral("grpProgresso"));
    auto *caixa = new QVBoxLayout(grpProgresso);
    memoRetorno = new QTextEdit(grpProgresso);
    memoRetorno->setObjectName(QStringLiteral("memoRetorno"));
    memoRetorno->setReadOnly(true);
    memoRetorno->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    caixa->addWidget(memoRetorno);

    layoutConteudo()->addWidget(pnlRomaneio);
    layoutConteudo()->addWidget(pnlOperacoes);
    layoutConteudo()->addWidget(grpProgresso, 1);
    // The log is handed over once it exists and before FormShow runs its first command through
    // m_interacao.
    m_interacao.defineRegistro(memoRetorno);

    connect(btn_Envia, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btn_EnviaClick);
    connect(btnCorrige, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btnCorrigeClick);
    connect(btnCancela, &QPushButton::clicked, this, &TF_IntegracaoMonitoramentoViagens::btnCancelaClick);
    connect(btnEnviaCarga, &QPushButton::clicked, this,
            &TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick);
    connect(btnEnviaPedidos, &QPushButton::clicked, this,
            &TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick);
    connect(btnProcessaRetorno, &QPushButton::clicked, this,
            &TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick);
}

TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() = default;

void TF_IntegracaoMonitoramentoViagens::FormShow() {
    TF_Single_Form5::FormShow();
    // Shown again modally after a background command: the parameters and the log stay as they are.
    if (m_aberto)
        return;
    // Set before the opening is tried, so a later showing does not repeat it, whether it succeeded
    // or not.
    m_aberto = true;
    // The order matters: the route planning opens with the database and company of the monitoring,
    // and only then can its planner supply what definePlanejamento needs.
    executaComando(m_interacao, [this] {
        m_monitoramento.abre();
        m_roteirizacao.abre(m_monitoramento.banco(), m_monitoramento.vCodigoEmpresa);
        m_monitoramento.definePlanejamento(m_roteirizacao.planejador().planejamentoPorServico());
    });
    setWindowTitle(m_monitoramento.titulo());
    mostraRomaneio();
}

// Runs after the opening and again after each command, so the labels follow the state that was
// last loaded.
void TF_IntegracaoMonitoramentoViagens::mostraRomaneio() {
    const PainelRomaneio painel = m_monitoramento.painel();
    edtRomaneio->setText(painel.romaneio);
    edtCodigoTransportador->setText(painel.codigoTransportador);
    edtNomeTransportador->setText(painel.nomeTransportador);
    edtPlaca->setText(painel.placa);
    // Only Apisul trips have an SMP.
    const bool apisul = m_monitoramento.layout() == QLatin1String("A");
    lblSMP->setVisible(apisul);
    edtSMP->setVisible(apisul);
    edtSMP->setText(painel.smp);
}

void TF_IntegracaoMonitoramentoViagens::comando(MonitoramentoViagens::Acao acao) {
    // A request that arrives while another command runs is dropped, not queued.
    if (m_executando)
        return;
    m_executando = true;
    // Only the visible buttons are disabled; commands started by code are held back by
    // m_executando alone.
    for (QPushButton *b : {btn_Envia, btnCorrige, btnCancela})
        b->setEnabled(false);
    // Cleared first, so a command that fails before giving its result counts as unsuccessful
    // instead of keeping the previous outcome.
    m_ultimoResultado = false;
    executaComando(m_interacao, [&] { m_ultimoResultado = m_monitoramento.executa(acao); });
    // The manifest's state may have moved.
    executaComando(m_interacao, [this] {
        // The reload has its own executaComando, separate from the command's, so the screen is
        // brought up to date after a failed command too.
        m_monitoramento.CarregaDadosRomaneio(m_monitoramento.vCodigoEmpresa,
                                             m_monitoramento.vSequencialRomaneio);
    });
    mostraRomaneio();
    for (QPushButton *b : {btn_Envia, btnCorrige, btnCancela})
        b->setEnabled(true);
    m_executando = false;
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick() {
    comando(MonitoramentoViagens::Acao::Envia);
}
void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick() {
    comando(MonitoramentoViagens::Acao::Resolve);
}
void TF_IntegracaoMonitoramentoViagens::btnCancelaClick() {
    comando(MonitoramentoViagens::Acao::Cancela);
}
void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick() {
    comando(MonitoramentoViagens::Acao::EnviaCarga);
}
void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick() {
    comando(MonitoramentoViagens::Acao::EnviaPedido);
}
void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick() {
    comando(MonitoramentoViagens::Acao::ProcessaRetorno);
}

// Accepts a handler without parameters, such as btnEnviaCargaClick, and passes it on as a function
// to the overload below.
bool TF_IntegracaoMonitoramentoViagens::executaEmSegundoPlano(
    void (TF_IntegracaoMonitoramentoViagens::*acao)()) {
    return executaEmSegundoPlano([this, acao] { (this->*acao)(); });
}

// Returns the outcome of the last command that comandos ran; when it runs several, the earlier
// outcomes are overwritten. The two panels are not shown again here, so this form remains a log
// window afterwards.
bool TF_IntegracaoMonitoramentoViagens::executaEmSegundoPlano(const std::function<void()> &comandos) {
    pnlRomaneio->hide();
    pnlOperacoes->hide();
    // Shown before the commands run, because the first showing opens the monitoring they use and
    // the log should be visible while they work.
    show();
    comandos();
    // Copied before exec, whose event loop runs until the user closes the window, so nothing that
    // happens meanwhile alters the answer.
    const bool resultado = m_ultimoResultado;
    // A window already visible does not become modal, so it is hidden before exec shows it again.
    hide();
    exec();
    return resultado;
}

void TF_IntegracaoMonitoramentoViagens::closeEvent(QCloseEvent *evento) {
    // A command under way keeps its screen: it still writes the log and the manifest's state.
    if (m_executando) {
        evento->ignore();
        return;
    }
    TF_Single_Form5::closeEvent(evento);
}

void TF_IntegracaoMonitoramentoViagens::done(int resultado) {
    // Escape and the accept and reject calls end a QDialog through done without passing
    // closeEvent, so the same guard is needed here.
    if (m_executando)
        return;
    TF_Single_Form5::done(resultado);
}
