#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// Base of the small dialogs: the white strip with "OK" and "Cancela", and the Enter convention.
class TFilter : public QDialog {
    Q_OBJECT
public:
    explicit TFilter(QWidget *parent = nullptr);
    ~TFilter() override;

    QFrame *Panel_ToolBar = nullptr;
    QFrame *Panel_TopToolBar = nullptr;
    QFrame *Bevel_Panel = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;

    QVBoxLayout *layoutConteudo() const { return m_conteudo; }

protected:
    // Both close the dialog; a derived dialog decides the result.
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QVBoxLayout *m_conteudo = nullptr;
};
