#pragma once

#include "dialogs/TF_PesquisaGlobal5.h"

// The lookup dialog of the family that searches with "&Pesquisar" (always enabled), lists "Contendo"
// first, shows ROWID and never closes on its own when one row is found.
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style) {
        return TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style);
    }
    QToolButton *B_Pesquisa() const { return B_Localiza; }
};
