/*
 * Asks for a state, queries a company's registration there and lets the user choose between the
 * registered address and the one its postal code resolves to. ConsultaNovoCNPJ stores the company
 * and document, then runs the dialog modally; cxButton1Click makes the query, checks the postal
 * code through the TF_CEP child and opens the answer panel or offers another try. b_confirmarClick
 * writes the chosen address into the record held by m_consulta. _Resultado carries the outcome
 * across these steps and is what the caller gets back.
 */
#include "registration/TF_SEFAZ.h"

#include "common/InteracaoDialogos.h"
#include "registration/TF_CEP.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

// The progress callback writes to LProgresso, which is created further down, so it must not be
// called before the constructor body has built the label.
TF_SEFAZ::TF_SEFAZ(const BancoDados &banco, QWidget *parent)
    : QDialog(parent), m_consulta(banco, [this](const QString &texto) { mostraProgresso(texto); }) {
    setObjectName(QStringLiteral("F_SEFAZ"));
    setWindowTitle(QStringLiteral("Consulta Cadastro"));

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QGridLayout;
    LTipoDocumento = new QLabel(this);
    edDocumento = new QLineEdit(this);
    edDocumento->setObjectName(QStringLiteral("edDocumento"));
    edDocumento->setReadOnly(true);
    cmbUF = new QComboBox(this);
    cmbUF->setObjectName(QStringLiteral("cmbUF"));
    cmbUF->addItems({QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                     QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                     QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                     QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                     QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                     QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                     QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")});
    // Filling an empty combo box selects its first entry. Resetting the index leaves the text
    // empty, which is how cxButton1Click knows that no state has been chosen.
    cmbUF->setCurrentIndex(-1);
    // The state is chosen from the list only: typing never picks one.
    cmbUF->installEventFilter(this);
    cxButton1 = new QPushButton(QStringLiteral("&Prosseguir"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    topo->addWidget(LTipoDocumento, 0, 0);
    topo->addWidget(edDocumento, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("UF"), this), 0, 2);
    topo->addWidget(cmbUF, 0, 3);
    topo->addWidget(cxButton1, 0, 4);
    layout->addLayout(topo);
    LProgresso = new QLabel(
        QStringLiteral("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\"."), this);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    LProgresso->setStyleSheet(QStringLiteral("color: blue;"));
    layout->addWidget(LProgresso);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *painel = new QGridLayout(Panel1);
    L_nome = new QLabel(Panel1);
    L_nome->setObjectName(QStringLiteral("L_nome"));
    R_endereco1 = new QRadioButton(Panel1);
    R_endereco1->setObjectName(QStringLiteral("R_endereco1"));
    // The registered address is the default. Both radio buttons have Panel1 as parent, so checking
    // one unchecks the other.
    R_endereco1->setChecked(true);
    L_cep = new QLabel(QStringLiteral("00000-000"), Panel1);
    L_cep->setObjectName(QStringLiteral("L_cep"));
    R_endereco2 = new QRadioButton(Panel1);
    R_endereco2->setObjectName(QStringLiteral("R_endereco2"));
    b_confirmar = new QPushButton(QStringLiteral("C&onfirmar"), Panel1);
    b_confirmar->setObjectName(QStringLiteral("b_confirmar"));
    painel->addWidget(new QLabel(QStringLiteral("Nome:"), Panel1), 0, 0);
    painel->addWidget(L_nome, 0, 1);
    painel->addWidget(new QLabel(QStringLiteral("Endereço:"), Panel1), 1, 0);
    painel->addWidget(R_endereco1, 1, 1);
    painel->addWidget(new QLabel(QStringLiteral("Endereço referente ao CEP:"), Panel1), 2, 0);
    auto *cep = new QHBoxLayout;
    cep->addWidget(L_cep);
    cep->addWidget(R_endereco2, 1);
    painel->addLayout(cep, 2, 1);
    painel->addWidget(b_confirmar, 3, 1, Qt::AlignRight);
    layout->addWidget(Panel1);

    connect(cxButton1, &QPushButton::clicked, this, &TF_SEFAZ::cxButton1Click);
    connect(b_confirmar, &QPushButton::clicked, this, &TF_SEFAZ::b_confirmarClick);

    // FormCreate: the full height, and the postal-code search the address choice uses.
    adjustSize();
    // Measured while the panel is still part of the layout. showEvent subtracts the panel from
    // this height and cxButton1Click restores it. The TF_CEP created next is a child of this
    // dialog and is deleted with it.
    v_Height = height();
    _F_CEP = new TF_CEP(banco, this);
}

TF_SEFAZ::~TF_SEFAZ() = default;

// Repaints the label while a blocking query holds the event loop. User input is excluded, so a
// second click on the button cannot start another query inside the running one.
void TF_SEFAZ::mostraProgresso(const QString &texto) {
    LProgresso->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Returning true swallows the key press before the combo box sees it. Other events pass on, so the
// mouse can still open the list.
bool TF_SEFAZ::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == cmbUF && evento->type() == QEvent::KeyPress)
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void TF_SEFAZ::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    // The setup below runs on the first show only; a later show keeps the size and panel as they
    // are.
    if (m_mostrado)
        return;
    m_mostrado = true;
    // FormShow: the document, and the form without the answer's panel until there is one.
    LTipoDocumento->setText(m_consulta.NomeDocumento());
    edDocumento->setText(_Documento);
    Panel1->hide();
    // With a full height of 300 and a panel hint of 120, the form opens at 180 and grows back to
    // 300 when there is an answer.
    resize(width(), v_Height - Panel1->sizeHint().height());
    if (const QScreen *tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}

// Replaces QDialog::exec so that each modal run goes through executaJanelaModal. The lambda names
// the base class explicitly; a plain exec() there would call this method again.
int TF_SEFAZ::exec() {
    return executaJanelaModal(*this, [this] { return QDialog::exec(); });
}

// Runs the query and copies its labels into the panel whatever the result, so the panel's texts
// belong to the latest query. It does not show the dialog.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF) {
    const int resultado = m_consulta.ConsultaCNPJ(CodigoEmpresa, CNPJ, UF);
    L_nome->setText(m_consulta.rotulos().nome);
    R_endereco1->setText(m_consulta.rotulos().endereco);
    L_cep->setText(m_consulta.rotulos().cep);
    return resultado;
}

int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ) {
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    // -1 is what the caller gets if the dialog is closed before any query. The document must be
    // set before exec, since showEvent copies it into the field.
    _Resultado = -1;
    exec();
    return _Resultado;
}

void TF_SEFAZ::cxButton1Click() {
    // Without a state there is nothing to ask the fiscal server: the query would fail after its wait.
    if (cmbUF->currentText().isEmpty()) {
        InteracaoDialogos(this).aviso(QStringLiteral("Selecione a UF do cadastro que deseja consultar."));
        cmbUF->setFocus();
        return;
    }
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->currentText());
    // Read after the query, which is what fills the record. The postal code is looked up only when
    // the query ended in one of the two registration states below and the record has a code;
    // otherwise the result goes straight to the last switch.
    const QString cep = m_consulta.XMLCadastro().CEP;
    if ((_Resultado == ResultadoConsultaSefaz::Habilitado ||
         _Resultado == ResultadoConsultaSefaz::NaoHabilitado) &&
        !cep.isEmpty()) {
        mostraProgresso(QStringLiteral("Validando CEP..."));
        // Besides returning a code, the lookup leaves the address in _F_CEP, where
        // b_confirmarClick reads it again if the user picks it.
        switch (_F_CEP->Consulta(cep)) {
        case ResultadoConsultaCep::NaoEncontrado:
            LProgresso->setText(QStringLiteral("CEP não encontrado!"));
            R_endereco2->setText(QStringLiteral("CEP não encontrado!"));
            R_endereco2->setEnabled(false);
            // Replaces the query's result, so the caller can tell that the postal code was not
            // found. The panel still opens for 3, with the second address disabled.
            _Resultado = 3;
            break;
        case ResultadoConsultaCep::Encontrado: {
            const TDadosCEP &d = _F_CEP->Dados();
            LProgresso->setText(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            // Street, district and city are joined by spaces and the state by a hyphen, as in "RUA
            // A CENTRO SANTOS-SP".
            R_endereco2->setText(d.Endereco + QLatin1Char(' ') + d.Bairro + QLatin1Char(' ') + d.Municipio +
                                 QLatin1Char('-') + d.UF);
            // An earlier query in the same session may have disabled this option.
            R_endereco2->setEnabled(true);
            // The address found says nothing of the registration: the query's result stands, so a
            // registration that is not enabled is never returned as an enabled one.
            break;
        }
        case ResultadoConsultaCep::FalhaServico:
            LProgresso->setText(
                QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua conexão "
                               "com a Internet e tente consultar novamente."));
            // Sends a failed lookup to the branch below that offers a new query, even though the
            // registration itself was answered.
            _Resultado = ResultadoConsultaSefaz::NaoConsultado;
            break;
        default:
            break;
        }
    }
    // Decides on the final result, after the postal code may have changed it. The first group
    // opens the panel for confirmation. The second asks whether to try again: yes leaves the
    // dialog open at the state list, no rejects it and the caller receives the result that led
    // here.
    switch (_Resultado) {
    case 0:
    case 1:
    case 3:
        resize(width(), v_Height);
        Panel1->show();
        b_confirmar->setEnabled(true);
        break;
    case -1:
    case 2:
    case ResultadoConsultaSefaz::NaoConsultado: {
        InteracaoDialogos interacao(this);
        if (interacao.pergunta(QStringLiteral("Deseja efetuar nova consulta?")))
            cmbUF->setFocus();
        else
            reject();
        break;
    }
    default:
        break;
    }
}

// With the first option checked the record stays as the query filled it. With the second, the
// looked-up address replaces the registered one, and the number is cleared because it belonged to
// the address just overwritten. The record's postal code is kept, since the new address was found
// from it.
void TF_SEFAZ::b_confirmarClick() {
    if (R_endereco2->isChecked()) {
        const TDadosCEP &d = _F_CEP->Dados();
        TXMLCadastro &x = m_consulta.XMLCadastro();
        x.Endereco = d.Endereco;
        x.Bairro = d.Bairro;
        x.Cidade = d.Municipio;
        x.UF = d.UF;
        x.Numero.clear();
    }
    // Ends the modal run; ConsultaNovoCNPJ then returns the _Resultado set by the last query,
    // which confirming does not change.
    accept();
}
