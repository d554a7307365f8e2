/*
 * Shows an error message in a modal window, or lists accounting inconsistencies when the message
 * is recognised as an online accounting error. Translate is the entry point and picks between the
 * two; if the accounting route fails with an Erro, that failure is shown in the window instead.
 * The session must be set with defineSessao beforehand, because both routes use m_banco. The raw
 * text is kept beside the displayed one so that the menu can copy both.
 */
#include "common/TF_Erro.h"

#include "common/Erros.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Global_Form5.h"
#include "common/bd/MensagemErro.h"
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::white);
    setPalette(paleta);

    auto *layout = new QHBoxLayout(this);
    auto *Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignTop);
    layout->addWidget(Image2);
    auto *direita = new QVBoxLayout();
    layout->addLayout(direita, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; }"));
    // Makes the memo emit customContextMenuRequested, which opens PopupMenu1 in place of the
    // standard edit menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    direita->addWidget(Memo1, 1);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setStyleSheet(TF_Global_Form5::estiloBotao());
    direita->addWidget(SpeedButton1, 0, Qt::AlignRight);
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    // The action must belong to the window as well as to the menu for Return to work while the
    // menu is closed.
    addAction(Fechar1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });
}

int TF_Erro::exec() {
    // QDialog::exec is named explicitly because a plain exec() would call this override again
    // without end.
    return executaJanelaModal(*this, [this] { return QDialog::exec(); });
}

void TF_Erro::Translate(const QString &mensagem) {
    if (!ErroContabilizacaoOnline(mensagem)) {
        mostra(mensagem);
        return;
    }
    try {
        listaInconsistenciasContabeis();
    } catch (const Erro &e) {
        // The accounting routines failed too: that failure is the one left to show.
        mostra(e.mensagem());
    }
}

// The technical text is stored before the window runs, since the copy command reads it while the
// window is open. exec blocks until the user closes it.
void TF_Erro::mostra(const QString &mensagem) {
    sMensagemTecnica = mensagem;
    Memo1->setPlainText(MensagemErroExibida(m_banco, mensagem));
    exec();
}

// Records the inconsistencies, lists them if there are any, and clears them again whether or not
// the listing fails. If the recording itself throws, nothing is cleared, as it stands outside the
// try block.
void TF_Erro::listaInconsistenciasContabeis() {
    GravaInconsistenciaContabil(m_banco);
    try {
        TF_ProcessarContabilizacaoInconsistencia lista(m_banco);
        lista.abreInconsistencias();
        if (lista.Q_Inconsistencia.rowCount() > 0)
            lista.exec();
    } catch (...) {
        // Clears the records, then passes the same exception on to Translate.
        ZeraInconsistenciaContabil(m_banco);
        throw;
    }
    // Kept outside the try block, so that a failure here doesn't run the clearing a second time
    // through the handler.
    ZeraInconsistenciaContabil(m_banco);
}

// Serves both the OK button and the Fechar action; accept ends the exec started in mostra.
void TF_Erro::SpeedButton1Click() {
    accept();
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QGuiApplication::clipboard()->setText(InformacoesTecnicas(Memo1->toPlainText(), sMensagemTecnica));
}
