/*
 * Searches postal codes by address and turns the row the user picks into a resolved code. Pesquisa
 * runs the dialog modally; meanwhile B_LocalizaClick queries m_pesquisa with the four address
 * fields and the limit, and refills the CDS model behind the grid. The grid's current row is the
 * only record of the choice: B_OKClick accepts just when there is one, and Pesquisa then reads its
 * code and passes it to Consulta. The resolved address stays in m_pesquisa, where Dados reads it.
 */
#include "registration/TF_CEP.h"

#include "common/InteracaoDialogos.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {

// Builds a line edit that upper-cases what the user types. textEdited is emitted for user edits
// but not for setText, so the handler does not trigger itself.
QLineEdit *campoMaiusculo(QWidget *pai, const QString &nome) {
    auto *campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString &texto) {
        // setText moves the cursor to the end, so the position is saved and put back; otherwise a
        // letter typed in the middle of a word would throw the cursor to its end.
        const int cursor = campo->cursorPosition();
        campo->setText(texto.toUpper());
        campo->setCursorPosition(cursor);
    });
    return campo;
}

} // namespace

TF_CEP::TF_CEP(const BancoDados &banco, QWidget *parent) : TF_Single_Form5(parent), m_pesquisa(banco) {
    setObjectName(QStringLiteral("F_CEP"));
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    mostraBotao(B_Sair, false);
    B_OK = adicionaBotao(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_Cancela = adicionaBotao(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    B_Localiza = adicionaBotao(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), QString());

    auto *campos = new QFormLayout;
    edtEnd = campoMaiusculo(this, QStringLiteral("edtEnd"));
    edtBairro = campoMaiusculo(this, QStringLiteral("edtBairro"));
    edtMunic = campoMaiusculo(this, QStringLiteral("edtMunic"));
    edtUf = campoMaiusculo(this, QStringLiteral("edtUf"));
    edtUf->setMaxLength(2);
    campos->addRow(QStringLiteral("Endereço"), edtEnd);
    campos->addRow(QStringLiteral("Bairro"), edtBairro);
    campos->addRow(QStringLiteral("Município"), edtMunic);
    campos->addRow(QStringLiteral("UF"), edtUf);
    spnLimite = new QSpinBox(this);
    spnLimite->setObjectName(QStringLiteral("spnLimite"));
    // The minimum of 1 keeps the limit handed to the search from being zero or negative.
    spnLimite->setRange(1, 9999);
    spnLimite->setValue(30);
    auto *limite = new QHBoxLayout;
    limite->addWidget(spnLimite);
    limite->addWidget(new QLabel(QStringLiteral("Resultados"), this));
    limite->addStretch();
    campos->addRow(QStringLiteral("Limitar ao máximo"), limite);
    layoutConteudo()->addLayout(campos);

    // The column order is shared with B_LocalizaClick, which appends its values in this order, and
    // with Pesquisa, which reads the postal code from column 0.
    CDS = new QStandardItemModel(0, 5, this);
    CDS->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereco"),
                                    QStringLiteral("Bairro"), QStringLiteral("Municipio"),
                                    QStringLiteral("UF")});
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(CDS);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    layoutConteudo()->addWidget(cxGrid1DBTableView1, 1);

    // The grid's menu: F3 searches, Enter picks the row, Escape leaves.
    auto *menu = new QMenu(this);
    // Puts one action both in the menu and on the grid. The shortcut context limits its key to
    // when the focus is in the grid, so Return pressed in an address field does not trigger this
    // OK action.
    const auto acao = [this, menu](const QString &texto, const QKeySequence &tecla, void (TF_CEP::*slot)()) {
        auto *a = new QAction(texto, this);
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        cxGrid1DBTableView1->addAction(a);
    };
    acao(QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3), &TF_CEP::B_LocalizaClick);
    acao(QStringLiteral("OK"), QKeySequence(Qt::Key_Return), &TF_CEP::B_OKClick);
    acao(QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape), &TF_CEP::B_CancelaClick);
    cxGrid1DBTableView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports the menu position in viewport coordinates, so the viewport does the
    // mapping; mapping through the view itself would shift the menu by the size of the headers.
    connect(cxGrid1DBTableView1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &p) { menu->popup(cxGrid1DBTableView1->viewport()->mapToGlobal(p)); });
    auto *f3 = new QAction(this);
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    connect(f3, &QAction::triggered, this, &TF_CEP::B_LocalizaClick);
    addAction(f3);

    connect(cxGrid1DBTableView1, &QTableView::doubleClicked, this, &TF_CEP::B_OKClick);
    connect(B_OK, &QToolButton::clicked, this, &TF_CEP::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &TF_CEP::B_CancelaClick);
    connect(B_Localiza, &QToolButton::clicked, this, &TF_CEP::B_LocalizaClick);
    resize(640, 420);
}

// Rows and address fields are not cleared between calls, so a second call on the same object opens
// with the previous search. An accepted choice can still return a not-found or service-failure
// code, since it is looked up again.
int TF_CEP::Pesquisa() {
    if (exec() != QDialog::Accepted)
        return ResultadoConsultaCep::Cancelado;
    const QModelIndex atual = cxGrid1DBTableView1->currentIndex();
    return Consulta(CDS->index(atual.row(), 0).data().toString());
}

void TF_CEP::B_LocalizaClick() {
    InteracaoDialogos interacao(this);
    executaComando(interacao, [this] {
        const CepStructArray lista = m_pesquisa.ConsultaEndereco(
            edtEnd->text(), edtBairro->text(), edtMunic->text(), edtUf->text(), spnLimite->value());
        // The old rows go only after the query has returned, so a query that throws leaves the
        // previous list on screen.
        CDS->removeRows(0, CDS->rowCount());
        for (const CepStruct &c : lista) {
            QList<QStandardItem *> linha;
            for (const QString &valor : {c.cep, c.endereco, c.bairro, c.nome_munic, c.uf})
                linha << new QStandardItem(valor);
            CDS->appendRow(linha);
        }
        // Making the first row current lets OK work at once. With no rows there is no current
        // index, and B_OKClick does nothing.
        if (CDS->rowCount() > 0)
            cxGrid1DBTableView1->setCurrentIndex(CDS->index(0, 0));
        else
            InteracaoDialogos(this).informacao(
                QStringLiteral("Nenhum CEP encontrado para o endereço informado."));
        // Moves the focus into the grid, where the Return shortcut picks the current row.
        cxGrid1DBTableView1->setFocus();
    });
}

void TF_CEP::B_OKClick() {
    if (cxGrid1DBTableView1->currentIndex().isValid())
        accept();
}

void TF_CEP::B_CancelaClick() {
    reject();
}
