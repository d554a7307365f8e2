#pragma once

#include "registration/ConsultaSefaz.h"

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TF_CEP;

// "Consulta Cadastro": the SEFAZ registration query of one document, shown to the user, who picks the
// state, sees the registered name and address and may take the address of the registered postal code
// instead. The query itself is ConsultaSefaz's; ConsultaCNPJ also serves without showing the dialog.
class TF_SEFAZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_SEFAZ(const BancoDados &banco, QWidget *parent = nullptr);
    ~TF_SEFAZ() override;

    // The query of the document in the state, without showing the dialog; fills XMLCadastro and the labels.
    int ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF);
    // Shows the dialog for the document and returns its result (_Resultado).
    int ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ);
    const TXMLCadastro &XMLCadastro() const { return m_consulta.XMLCadastro(); }

    int exec() override;

    double _CodigoEmpresa = 0;
    QString _Documento;
    int _Resultado = -1;
    TF_CEP *_F_CEP = nullptr;
    int v_Height = 0;

    QLabel *LTipoDocumento = nullptr;
    QLineEdit *edDocumento = nullptr;
    QComboBox *cmbUF = nullptr;
    QPushButton *cxButton1 = nullptr;
    QLabel *LProgresso = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *L_nome = nullptr;
    QRadioButton *R_endereco1 = nullptr;
    QLabel *L_cep = nullptr;
    QRadioButton *R_endereco2 = nullptr;
    QPushButton *b_confirmar = nullptr;

    void cxButton1Click();
    void b_confirmarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostraProgresso(const QString &texto);

    ConsultaSefaz m_consulta;
    bool m_mostrado = false;
};
