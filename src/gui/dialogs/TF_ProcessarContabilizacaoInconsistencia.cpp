/*
 * Lists the accounting inconsistencies recorded for the current database session in a read-only
 * grid with a total, and prints the same rows. The constructor builds the grid, prepares the
 * company and period for the report's header and finally calls abreInconsistencias, which loads
 * the rows and arranges the columns. kColunas, kTitulos and the weights in Relatorio are matched
 * by position, so a change to one must be made in the others. Columns hidden in the grid stay
 * loaded, which lets the report use the whole error text.
 */
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include "common/ImpressaoGrade.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// This order is the one of both the grid and the report. DESCRICAO must remain last, because
// Relatorio replaces the last entry with the whole error text.
const QStringList kColunas{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("DATA"),
                           QStringLiteral("CHAVE"),          QStringLiteral("ESPECIE"),
                           QStringLiteral("DOCUMENTO"),      QStringLiteral("DESCRICAO")};
const QStringList kTitulos{QStringLiteral("Empresa"),   QStringLiteral("Data"),
                           QStringLiteral("Chave"),     QStringLiteral("Espécie"),
                           QStringLiteral("Documento"), QStringLiteral("Descrição")};
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(const BancoDados &banco,
                                                                                   QWidget *parent)
    : TF_Single_Form5(parent), m_banco(banco) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(900, 500);

    // For an empty toolbar value(0) gives null, and the separator is then simply appended.
    ToolBar1->insertSeparator(ToolBar1->actions().value(0));
    B_Imprime = adicionaBotao(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                              QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this,
            &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    // Titles are keyed by field name, so they do not depend on the order in which the query
    // returns its columns.
    QHash<QString, QString> titulos;
    for (int i = 0; i < kColunas.size(); ++i)
        titulos.insert(kColunas[i], kTitulos[i]);
    Q_Inconsistencia.defineTitulos(titulos);
    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(&Q_Inconsistencia);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->horizontalHeader()->setStretchLastSection(true);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layoutConteudo()->addWidget(cxGrid1DBTableView1, 1);
    layoutConteudo()->addWidget(lbTotal);

    sEmpresaContabil = NomeEmpresa(m_banco, EmpresaSessao(m_banco).toDouble());
    // Both ends of the period are the same day, taken from DataHoraServidor rather than from the
    // workstation's clock.
    const QString hoje = DataHoraServidor(m_banco).date().toString(QStringLiteral("dd/MM/yyyy"));
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;
    // Comes last because it fills lbTotal and arranges the grid's header, which must exist by
    // then.
    abreInconsistencias();
}

void TF_ProcessarContabilizacaoInconsistencia::abreInconsistencias() {
    // pg_backend_pid() is the PostgreSQL process number of the connection that runs this query, so
    // the rows are found only on the connection under whose number they were recorded. The
    // identifier at the end of the ordering settles ties within a date and ESPECIE.
    Consulta q(m_banco, QStringLiteral("SELECT i.*, substr(i.descricao_erro, 1, 250) AS descricao\n"
                                       "FROM kovra_fis.inconsistencia_contabilizacao i\n"
                                       "WHERE i.sessao = pg_backend_pid()\n"
                                       "ORDER BY i.data, i.especie, i.id_inconsistencia"));
    q.executa();
    Q_Inconsistencia.carrega(q);
    // The grid shows its six columns in their order; the others stay for the report.
    QHeaderView *cabecalho = cxGrid1DBTableView1->horizontalHeader();
    // Every column is hidden first, so any field that i.* brings in beyond the six stays out of
    // sight.
    for (int c = 0; c < Q_Inconsistencia.columnCount(); ++c)
        cxGrid1DBTableView1->setColumnHidden(c, true);
    for (int i = 0; i < kColunas.size(); ++i) {
        const int c = Q_Inconsistencia.indiceCampo(kColunas[i]);
        if (c < 0)
            continue;
        cxGrid1DBTableView1->setColumnHidden(c, false);
        // moveSection works with visual positions, and each move shifts other columns, so the
        // present position of c is looked up anew in every pass before it goes to place i.
        cabecalho->moveSection(cabecalho->visualIndex(c), i);
    }
    lbTotal->setText(QStringLiteral("Total: ") +
                     QLocale(QLocale::Portuguese, QLocale::Brazil).toString(Q_Inconsistencia.rowCount()));
}

RelatorioGrade TF_ProcessarContabilizacaoInconsistencia::Relatorio() const {
    // RelatorioBeforePrint: the company and the period of the form.
    RelatorioGrade r;
    r.titulo = QStringLiteral("Relação Inconsistências Contabilização");
    r.cabecalho = {QStringLiteral("Empresa: ") + sEmpresaContabil,
                   QStringLiteral("Período: ") + sPeriodoContabil};
    // One weight for each entry of kColunas, in the same order; the error text has 6 of the total
    // of 14.
    const double pesos[] = {1, 2, 2, 1, 2, 6};
    for (int i = 0; i < kColunas.size(); ++i) {
        // The report prints the whole error text, not the grid's first 250 characters.
        const QString campo = i == kColunas.size() - 1 ? QStringLiteral("DESCRICAO_ERRO") : kColunas[i];
        // The last pass looks up DESCRICAO_ERRO but keeps the title of DESCRICAO. The index refers
        // to the result, not to the grid, so the column can be printed although the grid hides it.
        r.colunas.push_back(
            {Q_Inconsistencia.indiceCampo(campo), kTitulos[i], pesos[i], campo == "DESCRICAO_ERRO"});
    }
    return r;
}

int TF_ProcessarContabilizacaoInconsistencia::imprime(QPrinter &impressora) const {
    configuraImpressoraGrade(impressora);
    return imprimeRelatorio(Q_Inconsistencia, Relatorio(), impressora);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    visualizaRelatorio(Q_Inconsistencia, Relatorio(), this);
}
