#pragma once

#include "common/arquivos/Planilha.h"

#include <QString>
#include <memory>

// What Planilha asks of the writer of one file format. Planilha has already checked the sheet name and
// the limits of the format; rows come in order, row 0 being the heading.
class EscritorPlanilha {
public:
    virtual ~EscritorPlanilha() = default;
    virtual void escreveLinha(quint32 linha, const QList<CelulaPlanilha> &celulas) = 0;
    // Writes the workbook at the provisional path that the writer was given. Returns why it could not
    // (the system's reason), or an empty text when it could.
    virtual QString salva() = 0;
};

std::unique_ptr<EscritorPlanilha> criaEscritorXls(const QString &caminhoProvisorio, const QString &nomeAba,
                                                  const QList<ColunaPlanilha> &colunas);
std::unique_ptr<EscritorPlanilha> criaEscritorXlsx(const QString &caminhoProvisorio, const QString &nomeAba,
                                                   const QList<ColunaPlanilha> &colunas);
