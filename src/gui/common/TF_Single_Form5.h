#pragma once

#include "common/TF_Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

// Base of the plug-in's screens: resizable, with the exit command "Sair" (Escape closes through its menu
// shortcut) and the Enter convention seen before any control (key preview).
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);
    ~TF_Single_Form5() override;

    QToolButton *B_Sair = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Sair1 = nullptr;

    // Adds a tool-bar command with the screen's button look.
    QToolButton *adicionaBotao(const QString &nome, const QString &texto, const QString &dica);
    // Shows or hides a tool-bar command.
    void mostraBotao(QToolButton *botao, bool visivel);

    // Modal run of the screen. While RespostasPreDefinidas answers for the user, the screen is shown
    // modal and handed to its window hook in place of the event loop, then closed.
    int exec() override;

protected:
    // Hooks that derived screens call first in their own handlers of the same names. The base runs its
    // FormCreate from its constructor and its FormDestroy from its destructor; a derived screen runs
    // its own from its constructor and destructor.
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormDestroy();
    void B_SairClick();
    void Sair1Click();

    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};
