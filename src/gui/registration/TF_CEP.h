#pragma once

#include "common/TF_Single_Form5.h"
#include "registration/PesquisaCep.h"

class QLineEdit;
class QSpinBox;
class QStandardItemModel;
class QTableView;

// "Pesquisa CEP": resolves a postal code (Consulta, used by the registration dialog) or lets the user search
// postal codes by address and pick one (Pesquisa). The lookup itself, and the cities and postal codes it
// keeps, are PesquisaCep's.
class TF_CEP : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_CEP(const BancoDados &banco, QWidget *parent = nullptr);

    // 0 found, -1 not found, 9 the service failed; see PesquisaCep::Consulta.
    int Consulta(const QString &pCEP) { return m_pesquisa.Consulta(pCEP); }
    // Shows the dialog; the chosen row's postal code resolved as Consulta does, -2 without a choice.
    int Pesquisa();
    const TDadosCEP &Dados() const { return m_pesquisa.Dados(); }

    QLineEdit *edtEnd = nullptr;
    QLineEdit *edtBairro = nullptr;
    QLineEdit *edtMunic = nullptr;
    QLineEdit *edtUf = nullptr;
    QSpinBox *spnLimite = nullptr;
    QTableView *cxGrid1DBTableView1 = nullptr;
    QStandardItemModel *CDS = nullptr;
    QToolButton *B_OK = nullptr;
    QToolButton *B_Cancela = nullptr;
    QToolButton *B_Localiza = nullptr;

    void B_LocalizaClick();
    void B_OKClick();
    void B_CancelaClick();

private:
    PesquisaCep m_pesquisa;
};
