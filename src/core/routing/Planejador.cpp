#include "routing/Planejador.h"

#include "common/Erros.h"
#include "routing/ImportacaoRotas.h"
#include "routing/planejadores/generico/PlanejadorGenerico.h"
#include "routing/planejadores/pathfind/PlanejadorPathFind.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"
#include "routing/planejadores/roadnet/PlanejadorRoadnet.h"
#include "routing/planejadores/visilog/PlanejadorVisilog.h"

std::unique_ptr<LeitorRotas> Planejador::leitorRetorno(const BancoDados &, int) const {
    return nullptr;
}

QString Planejador::consultaRetorno(const BancoDados &, int, const QDate &, const QDate &) const {
    throw Erro(QStringLiteral("O roteirizador desta empresa não devolve rotas por serviço."));
}

ResultadoImportacao Planejador::importaRetorno(ImportacaoRotas &, const QString &, int) const {
    throw Erro(QStringLiteral("O roteirizador desta empresa não devolve rotas por serviço."));
}

std::unique_ptr<Planejador> criaPlanejador(std::optional<int> layout) {
    switch (layout.value_or(0)) {
    case 1:
        return std::make_unique<PlanejadorGenerico>();
    case 2:
        return std::make_unique<PlanejadorVisilog>();
    case 3:
        return std::make_unique<PlanejadorPathFind>();
    case 4:
        return std::make_unique<PlanejadorRavex>();
    case 5:
        return std::make_unique<PlanejadorRoadnet>();
    default:
        return std::make_unique<PlanejadorPathFind>(false);
    }
}
