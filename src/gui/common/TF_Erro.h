#pragma once

#include "common/bd/BancoDados.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

// "Mensagem": the one dialog that shows an error which reached the top of a command of the plug-in's
// screens. It shows the ERP's own text for the error and keeps the raw text as the technical message,
// which the user may copy. Errors of the host's online accounting are listed as accounting
// inconsistencies instead. One instance lives from library load to LibExit.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // The session the message function and the accounting routines run in (DBSync's).
    void defineSessao(const BancoDados &banco) { m_banco = banco; }

    // The handler of unhandled errors: only the error's text is used.
    void Translate(const QString &mensagem);

    QString sMensagemTecnica;
    QPlainTextEdit *Memo1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Copiarinformaestcnicas1 = nullptr;
    QAction *Fechar1 = nullptr;

    int exec() override;

private:
    void mostra(const QString &mensagem);
    void listaInconsistenciasContabeis();
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    BancoDados m_banco;
};
