#pragma once

#include "common/TFilter.h"
#include "dialogs/PesquisaGlobal.h"

class QAction;
class QMenu;
class QTableView;

// What the lookup dialogs share: OK and Cancela (and the hidden "Tabela") on the strip, the read-only
// grid DBGrid1 over the statement Query, the menu with the search (F3), OK (Enter) and Cancela (Escape);
// a double click on the grid is OK. A command that fails goes to the error form.
class PesquisaDialogo : public TFilter {
    Q_OBJECT
public:
    explicit PesquisaDialogo(QWidget *parent = nullptr);

    void defineSessao(const BancoDados &banco) { Query.defineSessao(banco); }

    PesquisaGlobal Query;
    QToolButton *B_Tabela = nullptr;
    QTableView *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Localizar1 = nullptr;
    QAction *OK1 = nullptr;
    QAction *Cancela1 = nullptr;

    int exec() override;
    // A command of the strip with the dialog's button look: before OK, or after Cancela.
    QToolButton *adicionaBotao(const QString &nome, const QString &texto, bool antesDoOk = true);
    // The row the grid shows as current, -1 without rows.
    int linhaAtual() const;
    void vaiParaLinha(int linha);

protected:
    // The search of the dialog (F3, Enter in the search text).
    virtual void pesquisa() {}
    // A double click on a row: OK.
    virtual void DBGrid1DblClick();
    // A click on a column title.
    virtual void tituloClicado(int coluna) { (void)coluna; }
    // Runs a command of the dialog; an error goes to the error form.
    bool comando(const std::function<void()> &acao);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The search text whose Enter runs the search (nullptr: none).
    QWidget *m_textoPesquisa = nullptr;
};
