#pragma once

#include "routing/ArquivoRemessa.h"
#include "routing/Planejador.h"

#include <QStringList>

// A planner whose files are written from the database by the writers of the remessa files (Roadnet,
// PathFind): the ticked orders go into list 1 of KOVRA.CLAUSULA_IN and the writers read them from there.
class PlanejadorArquivosRemessa : public Planejador {
public:
    ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                const QVector<int> &marcadas, bool reenvio) const final;

protected:
    struct Arquivos {
        QStringList todos;      // every file written, full paths
        QString caminhoPedidos; // the order file, whose path the marks carry
    };
    // Writes the planner's files of the orders of list 1 into the folder of the context.
    virtual Arquivos escreveArquivos(const ContextoRemessa &contexto) const = 0;
    // The paths a writer named; a writer that failed (and told the user) ends the run here, before
    // anything is marked.
    static QStringList exige(const ResultadoRemessa &resultado);
};
