#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TFilter.h"
#include "dialogs/LoginExpedicao.h"

class BancoDados;
class QLabel;
class QLineEdit;

// "Login": a user confirms an operation with their database user name and password, proved by a
// session of their own on the same database. Conectou is the answer the caller reads.
class TF_ExpedicaoLogin : public TFilter {
    Q_OBJECT
public:
    // `servidor`: where the proof connects; empty for the setting or the session's own server.
    explicit TF_ExpedicaoLogin(const BancoDados &banco, QWidget *parent = nullptr,
                               const QString &servidor = {});
    ~TF_ExpedicaoLogin() override;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblUsuario = nullptr;
    QLabel *lblSenha = nullptr;
    QLineEdit *Usuario = nullptr;
    QLineEdit *Senha = nullptr;

    bool Conectou = false;
    QString Current_User;
    int Codigo_User = 0;

    int exec() override;

protected:
    void FormShow();
    void UsuarioExit();
    void SenhaExit();
    void B_OKClick() override;
    void B_CancelaClick() override;
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    const BancoDados &m_banco;
    InteracaoDialogos m_interacao;
    LoginExpedicao Database_Login;
    bool m_entrando = false;
};
