#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "routing/ListaInconsistencias.h"

class QPushButton;
class QTableView;

// The Roadnet import window: lists the inconsistencies of a run that was not stored, and exports them.
class TF_ImportacaoRoadnetRotas : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImportacaoRoadnetRotas(QWidget *parent = nullptr);

    ListaInconsistencias qryInconsistencias;
    // Where the export of the inconsistencies starts: the company's export folder.
    QString pastaExportacao;
    QTableView *cxGridPendentes;
    QPushButton *btnExportarExcel;

    void mostraInconsistencias(const ImportacaoRotas &importacao);
    void btnExportarExcelClick();

private:
    InteracaoDialogos m_interacao;
};
