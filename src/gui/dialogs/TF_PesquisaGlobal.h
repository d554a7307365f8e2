#pragma once

#include "dialogs/PesquisaDialogo.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

// The oldest lookup dialog: the caller sets the statement (which uses the parameter WordSearch), the
// result field and whether a search is offered; the search only changes the parameter's value, and a
// column title click re-sorts the statement alternating ascending and descending.
class TF_PesquisaGlobal : public PesquisaDialogo {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    // Set by the caller before Open.
    QString SQL;
    int ResultField = 1;
    bool WordSearch = false;

    // On OK the value of field ResultField (1-based) of the chosen row, all its fields kept for
    // GetResults; on cancel an invalid QVariant (Null).
    QVariant Open();
    // A field of the row chosen last (1-based).
    QVariant GetResults(int indice) const { return Results.value(indice - 1); }
    QVariantList Results;

    QWidget *Panel1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QToolButton *B_Pesquisa = nullptr;

    void B_PesquisaClick();
    // Re-sorts by the clicked column; a statement the database refuses is put back ("Erro no filtro!").
    void OrdenaPorColuna(int coluna);

protected:
    void pesquisa() override;
    void tituloClicado(int coluna) override { OrdenaPorColuna(coluna); }

private:
    ModoPesquisaSimples modo() const;
};
