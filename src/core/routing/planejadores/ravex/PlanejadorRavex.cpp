#include "routing/planejadores/ravex/PlanejadorRavex.h"

#include "common/Erros.h"
#include "routing/ExportacaoPedidos.h"

using namespace Qt::StringLiterals;

AparenciaLayout PlanejadorRavex::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos Ravex 2.0"_s;
    a.gerarComoEnviar = true;
    a.retornoVisivel = true;
    a.cargaInicialVisivel = true;
    a.cargaVeiculos = true;
    a.colunaIdRavex = true;
    return a;
}

ResultadoExportacao PlanejadorRavex::exporta(ExportacaoPedidos &, const ListaPedidos &, const QVector<int> &,
                                             bool) const {
    throw Erro(u"O envio de pedidos ao Ravex ainda não está disponível nesta versão."_s);
}
