#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QVBoxLayout;

// Look shared by the plug-in's screens: a white tool-bar strip at the top with flat, navy, bold buttons.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QFrame *Panel_Separator_1 = nullptr;
    QFrame *Bevel_Panel = nullptr;

    // Where a derived screen puts its own controls, under the tool-bar strip.
    QVBoxLayout *layoutConteudo() const { return m_conteudo; }

    // Style of the tool-bar buttons (flat, navy, bold, glyph above the caption).
    static QString estiloBotao();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QVBoxLayout *m_conteudo = nullptr;
};

// The white strip at the top of a screen or dialog: a 5-pixel top band, the tool bar and a line under it,
// added to the form's layout.
struct FaixaFerramentas {
    QFrame *Panel_ToolBar, *Panel_TopToolBar, *Bevel_Panel;
    QToolBar *ToolBar1;
};
FaixaFerramentas criaFaixaFerramentas(QWidget *dono, QVBoxLayout *layout, int altura);

// Enter moves to the next field; in a grid it moves the current column one to the right (back to the
// first from the last) and goes on to the grid; in a multi-line text box it inserts a line break.
// Returns true when the key was swallowed.
bool aplicaConvencaoEnter(QWidget *formulario);
// Moves the focus from `foco` to the next (or previous) field of the form that takes the focus by Tab.
void vaiParaCampo(QWidget *formulario, QWidget *foco, bool adiante);
// Space alone: the key that ticks or unticks the current row of a grid with ticks, whatever its column.
bool teclaMarcaLinha(const QEvent *evento);
// Key preview of a form: applies the Enter convention to an Enter key meant for a control of the form,
// and makes Tab (Shift+Tab) leave a date field as a whole.
bool filtraEnter(QWidget *formulario, QObject *objeto, QEvent *evento);
