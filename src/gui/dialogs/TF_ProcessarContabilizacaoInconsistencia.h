#pragma once

#include "common/TF_Single_Form5.h"
#include "common/bd/BancoDados.h"
#include "dialogs/ResultadoPesquisa.h"

class QLabel;
class QPrinter;
class QTableView;

struct RelatorioGrade;

// "Inconsistências Contábeis": the accounting inconsistencies a failed online posting recorded for
// this session, read-only, with their printed report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(const BancoDados &banco, QWidget *parent = nullptr);

    // Q_Inconsistencia: every column of the table, DESCRICAO the first 250 characters of the error.
    ResultadoPesquisa Q_Inconsistencia;
    void abreInconsistencias();

    QTableView *cxGrid1DBTableView1 = nullptr;
    QLabel *lbTotal = nullptr;
    QToolButton *B_Imprime = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The report as printed: title, company and period, the columns with the whole error text.
    RelatorioGrade Relatorio() const;
    int imprime(QPrinter &impressora) const;

private:
    void B_ImprimeClick();

    BancoDados m_banco;
};
