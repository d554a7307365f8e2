/*
 * Exports ticked orders through files that a derived planner writes from the database. exporta
 * collects the marks, stores the same orders in the database list, and only then calls
 * escreveArquivos, whose writers depend on that list. The paths come back with the marks; nothing
 * is marked here.
 */
#include "routing/PlanejadorArquivosRemessa.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

using namespace Qt::StringLiterals;

ResultadoExportacao PlanejadorArquivosRemessa::exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                                       const QVector<int> &marcadas, bool) const {
    const QString pasta = run.pastaConfigurada();
    ResultadoExportacao r;
    for (int l : marcadas)
        r.marcas << TPedidoRoadnet{lista.texto(l, u"SEQUENCIAL_PEDIDO"_s), lista.texto(l, u"SITUACAO"_s)};
    // The files and the marks hold the same orders: the ticked rows the grid shows.
    if (run.preencheClausulaInPedidos(lista, marcadas) == 0) {
        // Zero stored orders means there is nothing to write; the progress display is taken down
        // before the refusal is shown.
        run.interacao().ocultaProgresso();
        recusaOperacao(run.interacao(),
                       u"É necessário selecionar ao menos um pedido. Por favor verifique."_s);
    }
    // The folder is read once at the top, so the batch and the files refer to the same one.
    const Arquivos arquivos = escreveArquivos(ContextoRemessa{run.banco(),
                                                              run.interacao(),
                                                              pasta,
                                                              run.codigoEmpresa(),
                                                              run.regional(),
                                                              {},
                                                              run.loteDaPasta(pasta)});
    r.arquivos = arquivos.todos;
    r.nomeMarcacao = arquivos.caminhoPedidos;
    return r;
}

// Throwing, rather than returning an empty list, keeps exporta from handing back marks for files
// that were not written.
QStringList PlanejadorArquivosRemessa::exige(const ResultadoRemessa &resultado) {
    if (!resultado.gravado())
        throw AbortoSilencioso();
    return resultado.arquivos;
}
