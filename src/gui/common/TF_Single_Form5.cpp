/*
 * Gives the screens their window frame, exit command, context menu and a way to add tool-bar
 * buttons. The ways out meet in one place: Escape and the menu trigger Sair1, which clicks B_Sair,
 * whose handler closes the window. The screen filters the events of the whole application from
 * constructor to destructor, so filtraEnter sees a key before the focused control does.
 */
#include "common/TF_Single_Form5.h"

#include "common/InteracaoDialogos.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // B_Sair is still null during this call, so adicionaBotao finds no exit action and appends the
    // button; later ones go before it.
    B_Sair =
        adicionaBotao(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    connect(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);
    PopupMenu3->addAction(Sair1);
    // A popup menu that is not attached to the window does not make its shortcuts work; the action
    // must be on the form itself for Escape to fire.
    addAction(Sair1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu3->popup(mapToGlobal(p)); });

    qApp->installEventFilter(this);
    // Inside a constructor the virtual call stops at this class, so an override in a derived
    // screen is not reached.
    FormCreate();
}

TF_Single_Form5::~TF_Single_Form5() {
    qApp->removeEventFilter(this);
    TF_Single_Form5::FormDestroy();
}

// A button that is not on ToolBar1 matches no action and nothing changes.
void TF_Single_Form5::mostraBotao(QToolButton *botao, bool visivel) {
    // A widget of a tool bar is shown and hidden through its action: the tool bar's layout shows it
    // again whenever it lays itself out.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == botao)
            a->setVisible(visivel);
}

QToolButton *TF_Single_Form5::adicionaBotao(const QString &nome, const QString &texto, const QString &dica) {
    auto *botao = new QToolButton(ToolBar1);
    botao->setObjectName(nome);
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setStyleSheet(estiloBotao());
    // The exit command stays the last one of the strip.
    QAction *acaoSair = nullptr;
    for (QAction *a : ToolBar1->actions())
        if (B_Sair && ToolBar1->widgetForAction(a) == B_Sair)
            acaoSair = a;
    // A null action makes insertWidget append.
    ToolBar1->insertWidget(acaoSair, botao);
    return botao;
}

int TF_Single_Form5::exec() {
    return executaJanelaModal(*this, [this] { return TF_Global_Form5::exec(); });
}

void TF_Single_Form5::FormCreate() {
    QCoreApplication::processEvents();
}
void TF_Single_Form5::FormShow() {}
void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::B_SairClick() {
    close();
}
void TF_Single_Form5::Sair1Click() {
    // click() does nothing on a disabled button, so disabling B_Sair also stops Escape and the
    // menu item.
    B_Sair->click();
}

void TF_Single_Form5::showEvent(QShowEvent *evento) {
    TF_Global_Form5::showEvent(evento);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window, and must not run FormShow again.
    if (!evento->spontaneous())
        FormShow();
}

bool TF_Single_Form5::eventFilter(QObject *objeto, QEvent *evento) {
    if (filtraEnter(this, objeto, evento))
        return true;
    return TF_Global_Form5::eventFilter(objeto, evento);
}
