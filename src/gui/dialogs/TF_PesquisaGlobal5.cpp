/*
 * Shows the rows of a query in a grid, lets the user narrow them by field, operator and text, and
 * returns one field of the chosen row. Open runs the wrapped statement, prepares the search panel
 * and waits in exec; meanwhile the search button and the title clicks change the same Query and
 * refresh the grid through QueryAfterOpen. The dynamic property tag, set in Open before the dialog
 * appears, tells pesquisa and showEvent whether searching is offered. The Variante given to the
 * constructor decides the button, the operators and three behaviours.
 */
#include "dialogs/TF_PesquisaGlobal5.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : TF_PesquisaGlobal5(Variante{QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                  operadoresPesquisa5(), true, true, true},
                         parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(const Variante &variante, QWidget *parent)
    : PesquisaDialogo(parent), m_variante(variante) {
    B_Localiza = adicionaBotao(m_variante.nomeBotao, m_variante.textoBotao);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { comando([this] { B_LocalizaClick(); }); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *linha = new QHBoxLayout(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(m_variante.operadores);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    m_textoPesquisa = Word_Search;
    // The text searched for stays readable beside the field, operator and case choices.
    Word_Search->setMinimumWidth(220);
    auto *caixa = new QGroupBox(Panel1);
    auto *modos = new QHBoxLayout(caixa);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), caixa);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), caixa);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), caixa);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    RadioMaiuscula->setChecked(true);
    for (QRadioButton *r : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        modos->addWidget(r);
    linha->addWidget(ComboBox1);
    linha->addWidget(ComboBox2);
    linha->addWidget(Word_Search, 1);
    linha->addWidget(caixa);
    layoutConteudo()->insertWidget(0, Panel1);

    // textChanged fires only when the text changes, so the field that starts empty needs its
    // button disabled by hand.
    if (m_variante.localizaSoComTexto) {
        // Word_SearchChange
        B_Localiza->setEnabled(false);
        connect(Word_Search, &QLineEdit::textChanged, this,
                [this](const QString &texto) { B_Localiza->setEnabled(!texto.isEmpty()); });
    }
}

ModoCaixa TF_PesquisaGlobal5::modoCaixa() const {
    if (RadioMinuscula->isChecked())
        return ModoCaixa::Minusculas;
    if (RadioIdentico->isChecked())
        return ModoCaixa::Identico;
    return ModoCaixa::Maiusculas;
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField) {
    Query.fecha();
    Query.abre(PesquisaGlobal::envolve(SQL, OrderField));
    QueryAfterOpen();
    const bool comPesquisa = Style == pgWordSearch;
    B_Localiza->setVisible(comPesquisa);
    Panel1->setVisible(comPesquisa);
    Localizar1->setEnabled(comPesquisa);
    setProperty("tag", comPesquisa ? 1 : 0);
    if (comPesquisa)
        preencheCampos(DefaultField, DefaultOperator);

    const bool ok = exec() == QDialog::Accepted;
    QVariant resultado;
    if (ok) {
        // Accepting without a current row gives an empty text, which the caller can tell from the
        // invalid QVariant of a cancel. The value is read before Query.fecha closes the result;
        // ResultField 1 reads column 0.
        const int linha = linhaAtual();
        resultado = linha < 0 ? QVariant(QString()) : Query.resultado().valor(linha, ResultField - 1);
    }
    Query.fecha();
    return resultado;
}

void TF_PesquisaGlobal5::preencheCampos(int DefaultField, int DefaultOperator) {
    ComboBox1->clear();
    ComboBox1->addItems(Query.resultado().campos());
    // The default counts the query's own fields, so it is applied while ROWID is still in the
    // list.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    if (m_variante.ocultaRowid) {
        // Removing entries shifts the positions, so the choice is remembered by text. With ROWID,
        // CODIGO, NOME and DefaultField 3, NOME is at index 2 before the removal and is found
        // again at index 1. If ROWID itself was the default, findText gives -1 and the first field
        // is taken.
        const QString escolhido = ComboBox1->currentText();
        // Going backwards keeps the indexes still to be visited valid after a removal.
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).toUpper() == QLatin1String("ROWID"))
                ComboBox1->removeItem(i);
        ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findText(escolhido)));
    }
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    const ResultadoPesquisa &r = Query.resultado();
    // The state is set for each column, shown or hidden, so a column hidden for an earlier result
    // does not stay hidden in the next one.
    for (int c = 0; c < r.columnCount(); ++c)
        DBGrid1->setColumnHidden(c,
                                 m_variante.ocultaRowid && r.campos()[c].toUpper() == QLatin1String("ROWID"));
    if (r.rowCount() > 0)
        vaiParaLinha(0);
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    Query.pesquisa(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), modoCaixa(),
                   linhasExtraPesquisa());
    QueryAfterOpen();
    aposPesquisa();
}

void TF_PesquisaGlobal5::aposPesquisa() {
    const int linhas = Query.resultado().rowCount();
    if (linhas == 1 && m_variante.aceitaUmaLinha)
        B_OK->click();
    else if (linhas > 0)
        vaiParaLinha(0);
}

void TF_PesquisaGlobal5::pesquisa() {
    // The call is virtual, so a derived dialog's own search runs here too.
    if (property("tag").toInt() == 1)
        B_LocalizaClick();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int coluna) {
    Query.ordena(Query.resultado().campos().value(coluna));
    QueryAfterOpen();
}

void TF_PesquisaGlobal5::tituloClicado(int coluna) {
    DBGrid1TitleClick(coluna);
}

void TF_PesquisaGlobal5::showEvent(QShowEvent *evento) {
    // The base class handles the event first, so the focus chosen here is the last one set.
    PesquisaDialogo::showEvent(evento);
    if (property("tag").toInt() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}
