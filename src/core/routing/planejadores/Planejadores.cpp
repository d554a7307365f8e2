// The one place that turns a company's layout number into its planner: the runs, the screens and the command
// line ask the planner it gives instead of testing the number.
#include "routing/Planejador.h"

#include "routing/planejadores/generico/PlanejadorGenerico.h"
#include "routing/planejadores/pathfind/PlanejadorPathFind.h"
#include "routing/planejadores/ravex/PlanejadorRavex.h"
#include "routing/planejadores/roadnet/PlanejadorRoadnet.h"
#include "routing/planejadores/visilog/PlanejadorVisilog.h"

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
