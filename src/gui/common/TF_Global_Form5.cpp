/*
 * Builds the white tool-bar strip that screens and dialogs share, and holds the keyboard rules
 * that let Enter and Tab walk between fields. A form's event filter passes its events to
 * filtraEnter, which sends an Enter to aplicaConvencaoEnter and a Tab in a date field to
 * vaiParaCampo; a true result tells the filter to swallow the key. The rules are free functions
 * that take the form as a parameter, so a dialog not derived from TF_Global_Form5 can use them
 * too. They keep no state between calls.
 */
#include "common/TF_Global_Form5.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Tall enough for the glyph above the caption of the tool-bar buttons.
    const FaixaFerramentas faixa = criaFaixaFerramentas(this, layout, 52);
    // The struct only carries the pointers out of the function; the widgets belong to their Qt
    // parents and need no delete here.
    Panel_ToolBar = faixa.Panel_ToolBar;
    Panel_TopToolBar = faixa.Panel_TopToolBar;
    ToolBar1 = faixa.ToolBar1;
    Bevel_Panel = faixa.Bevel_Panel;
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(16, 16));
    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(4);

    m_conteudo = new QVBoxLayout();
    m_conteudo->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(m_conteudo, 1);
}

// The addWidget order gives the order on screen: band, tool bar, line. The strip is appended to
// `layout`, so it has to be created before the content is added to end up on top. `altura` is the
// whole height: of 52 pixels, 5 go to the band and the rest to the tool bar and the line.
FaixaFerramentas criaFaixaFerramentas(QWidget *dono, QVBoxLayout *layout, int altura) {
    FaixaFerramentas f;
    f.Panel_ToolBar = new QFrame(dono);
    f.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    f.Panel_ToolBar->setFixedHeight(altura);
    f.Panel_ToolBar->setAutoFillBackground(true);
    // The object-name selector keeps this rule to the strip; a bare background rule would pass
    // down to the child widgets.
    f.Panel_ToolBar->setStyleSheet(QStringLiteral("#Panel_ToolBar { background: white; }"));
    auto *barra = new QVBoxLayout(f.Panel_ToolBar);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(0);

    f.Panel_TopToolBar = new QFrame(f.Panel_ToolBar);
    f.Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    f.Panel_TopToolBar->setFixedHeight(5);
    barra->addWidget(f.Panel_TopToolBar);

    f.ToolBar1 = new QToolBar(f.Panel_ToolBar);
    f.ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    f.ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    barra->addWidget(f.ToolBar1);

    f.Bevel_Panel = new QFrame(f.Panel_ToolBar);
    f.Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    f.Bevel_Panel->setFrameShape(QFrame::HLine);
    f.Bevel_Panel->setFrameShadow(QFrame::Sunken);
    barra->addWidget(f.Bevel_Panel);
    layout->addWidget(f.Panel_ToolBar);
    return f;
}

// TFilter narrows its buttons by replacing the text "70px" in this string, so a new width here
// would leave that replacement without a match.
QString TF_Global_Form5::estiloBotao() {
    return QStringLiteral("QToolButton { color: navy; font-weight: bold; border: none; min-width: 70px; "
                          "min-height: 38px; } QToolButton:hover { background: #e8eef8; }");
}

void TF_Global_Form5::keyPressEvent(QKeyEvent *evento) {
    // Enter never presses a default button on these screens: it belongs to the Enter convention.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        evento->ignore();
        return;
    }
    // Other keys keep QDialog's handling, such as Escape, which rejects the dialog.
    QDialog::keyPressEvent(evento);
}

// False leaves the key to the focused widget: that is how a text box gets its line break and how a
// grid still sees the Enter after its column has moved.
bool aplicaConvencaoEnter(QWidget *formulario) {
    QWidget *foco = QApplication::focusWidget();
    if (!foco || foco->window() != formulario)
        return false;
    if (qobject_cast<QPlainTextEdit *>(foco) || qobject_cast<QTextEdit *>(foco))
        return false;
    if (auto *grade = qobject_cast<QAbstractItemView *>(foco)) {
        QAbstractItemModel *modelo = grade->model();
        const QModelIndex atual = grade->currentIndex();
        if (modelo && atual.isValid()) {
            auto *tabela = qobject_cast<QTableView *>(grade);
            const int colunas = modelo->columnCount(atual.parent());
            int coluna = atual.column();
            // Tries each column at most once, wrapping by the modulo. With 4 columns, the current
            // one 3 and column 0 hidden, it tries 0 and stops at 1. With all of them hidden it
            // ends on the starting column. A view that is not a QTableView takes the very next
            // column.
            for (int passo = 0; passo < colunas; ++passo) {
                coluna = (coluna + 1) % colunas;
                if (!tabela || !tabela->isColumnHidden(coluna))
                    break;
            }
            grade->setCurrentIndex(modelo->index(atual.row(), coluna, atual.parent()));
        }
        return false;
    }
    vaiParaCampo(formulario, foco, true);
    return true;
}

// Walks Qt's circular focus chain until a widget passes the whole test or the walk is back at
// `foco`, which must not be null. If no other field qualifies, `foco` just receives the focus
// again.
void vaiParaCampo(QWidget *formulario, QWidget *foco, bool adiante) {
    // A field's own parts (the text of a date or number field) and widgets that hand their focus to
    // another are not fields of their own: stopping there would leave the focus where it was.
    QWidget *proximo = foco;
    // The step comes before the test because `proximo` starts equal to `foco`; testing first would
    // end the walk at once.
    do {
        proximo = adiante ? proximo->nextInFocusChain() : proximo->previousInFocusChain();
    } while (proximo != foco && !(proximo->window() == formulario && proximo->isVisible() &&
                                  proximo->isEnabled() && (proximo->focusPolicy() & Qt::TabFocus) &&
                                  !proximo->focusProxy() && !foco->isAncestorOf(proximo)));
    // The Tab reasons make the move look like a typed Tab. TF_ExpedicaoLogin's filter depends on
    // this to treat an Enter as the user leaving the field.
    proximo->setFocus(adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool teclaMarcaLinha(const QEvent *evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    // The cast is valid only after the type check above.
    const auto *tecla = static_cast<const QKeyEvent *>(evento);
    return tecla->key() == Qt::Key_Space && tecla->modifiers() == Qt::NoModifier;
}

bool filtraEnter(QWidget *formulario, QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    auto *widget = qobject_cast<QWidget *>(objeto);
    // An unaccepted key is offered to the parent widgets in turn, and an application-wide filter
    // sees each of those deliveries. Acting only on the focused widget keeps one Enter from moving
    // a grid's column several times.
    if (!widget || widget->window() != formulario || widget != QApplication::focusWidget())
        return false;
    if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)
        return aplicaConvencaoEnter(formulario);
    // Tab leaves a date field as one field; moving between day, month and year is left to the arrows.
    const bool tab = tecla->key() == Qt::Key_Tab && !(tecla->modifiers() & Qt::ShiftModifier);
    // Qt reports Shift+Tab as Key_Backtab, so `tab` is false for it and also serves as the
    // direction of the walk.
    if ((tab || tecla->key() == Qt::Key_Backtab) && qobject_cast<QDateTimeEdit *>(widget)) {
        vaiParaCampo(formulario, widget, tab);
        return true;
    }
    return false;
}
