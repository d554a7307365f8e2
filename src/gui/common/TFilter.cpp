/*
 * Lays out a small dialog as a strip with two buttons above an empty content layout for derived
 * dialogs to fill. A click reaches B_OKClick or B_CancelaClick through a virtual call, so an
 * override can check the input before the dialog ends. An application-wide event filter, set in
 * the constructor and removed in the destructor, offers keys to filtraEnter first.
 */
#include "common/TFilter.h"

#include "common/TF_Global_Form5.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFilter::TFilter(QWidget *parent) : QDialog(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const FaixaFerramentas faixa = criaFaixaFerramentas(this, layout, 37);
    Panel_ToolBar = faixa.Panel_ToolBar;
    Panel_TopToolBar = faixa.Panel_TopToolBar;
    ToolBar1 = faixa.ToolBar1;
    Bevel_Panel = faixa.Bevel_Panel;

    auto botao = [this](const char *nome, const QString &texto) {
        auto *b = new QToolButton(ToolBar1);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setAutoRaise(true);
        // Only the minimum width changes, from 70 to 67 pixels; the 38-pixel minimum height does
        // not match the text and stays.
        b->setStyleSheet(
            TF_Global_Form5::estiloBotao().replace(QLatin1String("70px"), QLatin1String("67px")));
        ToolBar1->addWidget(b);
        return b;
    };
    B_OK = botao("B_OK", QStringLiteral("&OK"));
    B_Cancela = botao("B_Cancela", QStringLiteral("&Cancela"));
    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { B_CancelaClick(); });

    m_conteudo = new QVBoxLayout();
    layout->addLayout(m_conteudo, 1);
    qApp->installEventFilter(this);
}

TFilter::~TFilter() {
    qApp->removeEventFilter(this);
}

void TFilter::B_OKClick() {
    accept();
}
void TFilter::B_CancelaClick() {
    reject();
}

void TFilter::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Returning here skips QDialog's handler, which would click a default button.
        evento->ignore();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TFilter::eventFilter(QObject *objeto, QEvent *evento) {
    if (filtraEnter(this, objeto, evento))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
