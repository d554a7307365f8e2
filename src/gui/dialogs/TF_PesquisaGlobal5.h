#pragma once

#include "dialogs/PesquisaDialogo.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// The generic lookup dialog: the rows of any query, narrowed by a search on one of its fields and
// re-sorted by a click on a column title; returns a field of the chosen row.
class TF_PesquisaGlobal5 : public PesquisaDialogo {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    // Field positions are 1-based. On OK the value of field ResultField of the current row (an empty
    // text without rows); on cancel an invalid QVariant (Null).
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = QString());

    QWidget *Panel1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioMaiuscula = nullptr;
    QRadioButton *RadioMinuscula = nullptr;
    QRadioButton *RadioIdentico = nullptr;
    // "&Localizar" (TF_PesquisaGlobal2: "&Pesquisar").
    QToolButton *B_Localiza = nullptr;

    ModoCaixa modoCaixa() const;
    virtual void B_LocalizaClick();
    void DBGrid1TitleClick(int coluna);

protected:
    // What sets the members of the family apart.
    struct Variante {
        QString nomeBotao, textoBotao;
        QStringList operadores;
        bool localizaSoComTexto;
        bool ocultaRowid;
        bool aceitaUmaLinha;
    };
    TF_PesquisaGlobal5(const Variante &variante, QWidget *parent);

    void pesquisa() override;
    void tituloClicado(int coluna) override;
    void showEvent(QShowEvent *evento) override;
    // After every opening: ROWID hidden (this dialog only), the first row current.
    void QueryAfterOpen();
    // Fills the field list and selects the defaults (1-based).
    void preencheCampos(int DefaultField, int DefaultOperator);
    // The search condition's extra lines (the dialog with report adds its status filter).
    virtual QStringList linhasExtraPesquisa() const { return {}; }
    // After a search: one row presses OK, several make the first current.
    void aposPesquisa();

    Variante m_variante;
};
