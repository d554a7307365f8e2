// Any bytes given to the Roadnet reader either become routes that the import can trust or end in the
// reader's own error (Erro): no crash, no other exception, no hang.

#include "common/Erros.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    QBuffer origem;
    origem.setData(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    origem.open(QIODevice::ReadOnly);
    try {
        for (const RotaImportada &rota : LeitorRoadnet().le(origem)) {
            // A route exists only because a stop started it, and every number read is a real number.
            if (rota.paradas.empty() || !std::isfinite(rota.distanciaKm))
                __builtin_trap();
            for (const ParadaRota &parada : rota.paradas)
                if (!std::isfinite(parada.ordemCarregamento))
                    __builtin_trap();
        }
    } catch (const Erro &) {
        // the error path: the run reports it and stores nothing
    }
    return 0;
}
