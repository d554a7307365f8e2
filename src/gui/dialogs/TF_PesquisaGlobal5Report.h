#pragma once

#include "dialogs/TF_PesquisaGlobal5.h"

#include <optional>

class QCheckBox;
class QPrinter;
struct RelatorioGrade;

// What the caller sets before each Open; reset to these defaults after every use.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;             // 1-based, not counting SEL
    QVariant DefaultField = 2;            // 1-based
    QVariant DefaultOperator = 3;         // 1-based: "Contendo"
    QString nomeCampoAtivo;               // 1 active, 0 inactive
    pgStyle Style = pgWordSearch;         // kept for the caller: the search line is always shown
    bool utilizaMultiplasSelecao = false; // the query's first column is then SEL (1 = chosen)
};

// The lookup dialog that may return several rows (ticked in SEL) and filter by an active flag, with a
// printed report of the rows it shows.
class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    // The chosen values as texts; nothing when cancelled or when the query fails.
    std::optional<QStringList> Open();

    QWidget *pnlAtivo = nullptr;
    QCheckBox *chkAtivos = nullptr;
    QCheckBox *chkInativos = nullptr;
    QWidget *pnlMultiplasSelecao = nullptr;
    QToolButton *b_SelecionarTodos = nullptr;
    QToolButton *b_DesmarcarTodos = nullptr;
    QToolButton *b_InverterSelecao = nullptr;
    QToolButton *B_Imprime = nullptr;

    void B_LocalizaClick() override;
    RelatorioGrade Relatorio() const;
    int imprime(QPrinter &impressora) const;

protected:
    QStringList linhasExtraPesquisa() const override;
    void DBGrid1DblClick() override;
    // Space on any cell of a row ticks or unticks it, with multiple selection.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    enum class Marcacao { Todos, Nenhum, Inverte };
    void marca(Marcacao marcacao);
    void reiniciaParametros();
    QStringList resultado() const;

    QString m_nomeCampoAtivo;
};
