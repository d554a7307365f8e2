/*
 * Shows the inconsistencies of a route import in a read-only grid and lets the user export them.
 * The grid reads the model member qryInconsistencias directly, so mostraInconsistencias only has
 * to refill that model for the rows to appear. The export button runs its work through
 * executaComando with the window's own m_interacao.
 */
#include "routing/planejadores/roadnet/TF_ImportacaoRoadnetRotas.h"

#include "common/ExportaGridExcel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(QWidget *parent)
    : TF_Single_Form5(parent), m_interacao(this) {
    setObjectName(QStringLiteral("F_ImportacaoRoadnetRotas"));
    setWindowTitle(QStringLiteral("Importação Roadnet Inconsistências"));
    resize(900, 500);

    cxGridPendentes = new QTableView(this);
    cxGridPendentes->setObjectName(QStringLiteral("cxGridPendentes"));
    cxGridPendentes->setModel(&qryInconsistencias);
    cxGridPendentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridPendentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGridPendentes->verticalHeader()->hide();
    // The model must already be set: before that the header has no sections, and hiding one has no
    // effect.
    cxGridPendentes->setColumnHidden(ListaInconsistencias::Romaneio, true);
    cxGridPendentes->horizontalHeader()->setStretchLastSection(true);
    cxGridPendentes->horizontalHeader()->setSectionsMovable(false);
    layoutConteudo()->addWidget(cxGridPendentes, 1);

    auto *linha = new QHBoxLayout();
    btnExportarExcel = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString(), this);
    btnExportarExcel->setObjectName(QStringLiteral("btnExportarExcel"));
    btnExportarExcel->setToolTip(QStringLiteral("Exportar"));
    // In a dialog a push button is auto-default, so Enter could otherwise start the export.
    btnExportarExcel->setAutoDefault(false);
    linha->addWidget(btnExportarExcel);
    linha->addStretch(1);
    layoutConteudo()->addLayout(linha);
    connect(btnExportarExcel, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { btnExportarExcelClick(); }); });
}

void TF_ImportacaoRoadnetRotas::mostraInconsistencias(const ImportacaoRotas &importacao) {
    qryInconsistencias.defineInconsistencias(importacao.inconsistencias());
    // Widths are measured from the model's content, so this has to follow the refill.
    cxGridPendentes->resizeColumnsToContents();
}

void TF_ImportacaoRoadnetRotas::btnExportarExcelClick() {
    // pastaExportacao is read at the click, so it may be set after construction.
    ExportaGridExcel(cxGridPendentes, m_interacao, pastaExportacao);
}
