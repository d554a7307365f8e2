/*
 * Asks for a user name and password and proves them by connecting Database_Login, leaving the
 * answer in Conectou. FormShow prepares the fields each time the dialog is shown. Leaving a filled
 * password field counts as OK: the base filter turns Enter into a focus move with a Tab reason,
 * eventFilter sees the FocusOut, and SenhaExit calls B_OKClick. m_entrando and Conectou stop the
 * focus changes of an attempt from starting another one.
 */
#include "dialogs/TF_ExpedicaoLogin.h"

#include "common/bd/RotinasBanco.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>

// The dialog keeps a reference to `banco`, which must outlive it.
TF_ExpedicaoLogin::TF_ExpedicaoLogin(const BancoDados &banco, QWidget *parent, const QString &servidor)
    : TFilter(parent), m_banco(banco), m_interacao(this), Database_Login(banco, servidor) {
    setObjectName(QStringLiteral("F_ExpedicaoLogin"));
    setWindowTitle(QStringLiteral("Login"));

    // The question, the labels and the fields with room between them, on a dialog wide enough for a
    // user name.
    auto *painel = new QWidget(this);
    auto *corpo = new QHBoxLayout(painel);
    corpo->setContentsMargins(16, 14, 16, 14);
    corpo->setSpacing(14);
    setMinimumWidth(360);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    corpo->addWidget(Image1);

    auto *campos = new QFormLayout();
    campos->setHorizontalSpacing(10);
    campos->setVerticalSpacing(8);
    campos->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    campos->addRow(Label1);
    Usuario = new QLineEdit(this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    // The password field takes lower case only, as typed passwords are agreed.
    connect(Senha, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (texto != texto.toLower()) {
            // setText puts the cursor at the end, so the position is saved and restored: a "B"
            // typed into "ac" after the "a" gives "abc" with the cursor still at 2. setText does
            // not emit textEdited, so this handler does not call itself.
            const int posicao = Senha->cursorPosition();
            Senha->setText(texto.toLower());
            Senha->setCursorPosition(posicao);
        }
    });
    lblUsuario = new QLabel(QStringLiteral("&Usuário"), this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblUsuario->setBuddy(Usuario);
    lblSenha = new QLabel(QStringLiteral("&Senha"), this);
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    lblSenha->setBuddy(Senha);
    campos->addRow(lblUsuario, Usuario);
    campos->addRow(lblSenha, Senha);
    corpo->addLayout(campos, 1);
    layoutConteudo()->addWidget(painel);
}

TF_ExpedicaoLogin::~TF_ExpedicaoLogin() = default;

int TF_ExpedicaoLogin::exec() {
    return executaJanelaModal(*this, [this] { return TFilter::exec(); });
}

void TF_ExpedicaoLogin::showEvent(QShowEvent *evento) {
    TFilter::showEvent(evento);
    // A show that comes from the window system must not reset the name and Conectou halfway
    // through a login.
    if (!evento->spontaneous())
        FormShow();
}

void TF_ExpedicaoLogin::FormShow() {
    Usuario->setText(UsuarioBanco(m_banco));
    UsuarioExit();
    Senha->setFocus();
    // Needed when the dialog is shown again after a success: B_OKClick returns at once while
    // Conectou is true.
    Conectou = false;
}

void TF_ExpedicaoLogin::UsuarioExit() {
    Usuario->setText(Usuario->text().toUpper());
}

void TF_ExpedicaoLogin::SenhaExit() {
    // An empty password starts no attempt, so the user can Tab past the field.
    if (!Senha->text().isEmpty())
        B_OKClick();
}

void TF_ExpedicaoLogin::B_OKClick() {
    // The error box takes the focus from the password field: that is no user leaving it.
    if (m_entrando || Conectou)
        return;
    // Set before the connection and held until the error box is closed and the focus is back in
    // Senha, so a focus change in between cannot start a second attempt.
    m_entrando = true;
    UsuarioExit();
    Conectou = Database_Login.conecta(Usuario->text(), Senha->text());
    if (Conectou) {
        Current_User = UsuarioBanco(m_banco);
        Codigo_User = CodigoUsuarioBanco(m_banco);
        // Conectou is true by now and takes over as the guard while accept() closes the dialog and
        // the focus moves.
        m_entrando = false;
        accept();
        return;
    }
    m_interacao.erro(QStringLiteral("Senha e usuário não combinam !"));
    Current_User.clear();
    // setFocus without a reason counts as OtherFocusReason, which eventFilter does not take for
    // the user leaving a field.
    Senha->setFocus();
    m_entrando = false;
}

void TF_ExpedicaoLogin::B_CancelaClick() {
    Conectou = false;
    reject();
}

void TF_ExpedicaoLogin::keyPressEvent(QKeyEvent *evento) {
    // Escape goes through the button so that B_CancelaClick clears Conectou; QDialog's own
    // handling would reject without reaching it.
    if (evento->key() == Qt::Key_Escape) {
        B_Cancela->click();
        return;
    }
    TFilter::keyPressEvent(evento);
}

bool TF_ExpedicaoLogin::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::FocusOut && (objeto == Usuario || objeto == Senha)) {
        // Only the user moving on (Tab, a click elsewhere) leaves a field; a box or another window taking
        // the focus does not.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
        // An Enter arrives here as TabFocusReason, set by vaiParaCampo, and so leaves the field
        // just as Tab does.
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason ||
            motivo == Qt::MouseFocusReason) {
            if (objeto == Usuario)
                UsuarioExit();
            else
                SenhaExit();
        }
    }
    // The event goes on to the base filter in either case, so the field still gets its own
    // FocusOut.
    return TFilter::eventFilter(objeto, evento);
}
