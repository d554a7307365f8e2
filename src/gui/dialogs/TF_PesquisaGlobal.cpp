/*
 * Lets the user pick a row from a caller's SQL statement and returns one of its values. The caller
 * sets SQL, ResultField and WordSearch, then calls Open, which opens Query, runs the dialog and
 * reads the chosen row before closing Query again. A search binds the word and mode to the same
 * statement and reopens it, while OrdenaPorColuna replaces the statement's text.
 */
#include "dialogs/TF_PesquisaGlobal.h"

#include "common/Erros.h"
#include "common/InteracaoDialogos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// With WordSearch on, the caller's SQL has to use this parameter name.
const QString kParametro = QStringLiteral("WordSearch");
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent) : PesquisaDialogo(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    B_Pesquisa = adicionaBotao(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    connect(B_Pesquisa, &QToolButton::clicked, this, [this] { comando([this] { B_PesquisaClick(); }); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *linha = new QHBoxLayout(Panel1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // Tells the base filter which field's Enter runs pesquisa().
    m_textoPesquisa = Word_Search;
    linha->addWidget(Word_Search, 1);
    linha->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setChecked(true);
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        linha->addWidget(r);
    // Position 0 puts the panel above the grid, which the base constructor has already added.
    layoutConteudo()->insertWidget(0, Panel1);
}

ModoPesquisaSimples TF_PesquisaGlobal::modo() const {
    if (RadioButton2->isChecked())
        return ModoPesquisaSimples::IniciadoPor;
    if (RadioButton3->isChecked())
        return ModoPesquisaSimples::FinalizadoPor;
    return ModoPesquisaSimples::Conteudo;
}

QVariant TF_PesquisaGlobal::Open() {
    // FormShow: the search as the caller asked, the text emptied, the statement opened again.
    Localizar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    Query.fecha();
    Query.defineTexto(SQL);
    // Bound after the new text and before reabre. The mode buttons are not reset, so a second Open
    // starts with the mode last chosen.
    if (WordSearch)
        Query.defineParametro(kParametro, valorPesquisaSimples(Word_Search->text(), modo()));
    Query.reabre();
    if (Query.resultado().rowCount() > 0)
        vaiParaLinha(0);
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();

    QVariant resultado;
    if (exec() == QDialog::Accepted) {
        const int linha = linhaAtual();
        // Results changes only on OK; after a cancel it keeps the row of an earlier call.
        Results.clear();
        for (int c = 0; c < Query.resultado().columnCount(); ++c)
            Results << Query.resultado().valor(linha, c);
        // ResultField counts from 1, so 1 reads column 0. OK without rows gives an empty string,
        // while a cancel gives an invalid QVariant, so the caller can tell them apart.
        resultado = linha < 0 ? QVariant(QString()) : Query.resultado().valor(linha, ResultField - 1);
    }
    Query.fecha();
    return resultado;
}

// Only the parameter changes, so an order chosen by column stays in the statement through later
// searches.
void TF_PesquisaGlobal::B_PesquisaClick() {
    Query.defineParametro(kParametro, valorPesquisaSimples(Word_Search->text(), modo()));
    Query.reabre();
    if (Query.resultado().rowCount() > 0)
        vaiParaLinha(0);
}

void TF_PesquisaGlobal::pesquisa() {
    // Without WordSearch the parameter is not in use, so there is nothing to search by.
    if (WordSearch)
        B_PesquisaClick();
}

void TF_PesquisaGlobal::OrdenaPorColuna(int coluna) {
    const QString campo = Query.resultado().campos().value(coluna);
    if (campo.isEmpty())
        return;
    const QString anterior = Query.texto();
    // The `::` reaches the free function that rewrites the text; without it the name would mean
    // this method.
    Query.defineTexto(::OrdenaPorColuna(anterior, campo));
    try {
        Query.reabre();
    } catch (const Erro &) {
        InteracaoDialogos interacao(this);
        interacao.erro(QStringLiteral("Erro no filtro!"));
        // The previous text goes back before the reopening, so the grid shows rows in the old
        // order again.
        Query.defineTexto(anterior);
        Query.reabre();
        // The message has already been shown; throwing ends the command here, so the move to the
        // first row is skipped.
        throw AbortoSilencioso();
    }
    if (Query.resultado().rowCount() > 0)
        vaiParaLinha(0);
}
