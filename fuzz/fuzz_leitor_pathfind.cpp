// Any bytes given to the PathFind reader, in either layout, either become routes that the import can trust
// or end in the reader's own error (Erro, RetornoRecusado among them): no crash, no other exception, no hang.

#include "common/Erros.h"
#include "routing/planejadores/pathfind/LeitorPathFind.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    // The first byte picks the layout, the rest is the file.
    if (tamanho == 0)
        return 0;
    const auto layout =
        dados[0] & 1 ? LeitorPathFind::Layout::Monitoramento14_6 : LeitorPathFind::Layout::Primeiro;
    QBuffer origem;
    origem.setData(reinterpret_cast<const char *>(dados + 1), qsizetype(tamanho - 1));
    origem.open(QIODevice::ReadOnly);
    try {
        LeitorPathFind leitor(layout);
        for (const RotaImportada &rota : leitor.le(origem)) {
            // Every number read is a real number; a stop's sequence is only kept as text.
            if (!std::isfinite(rota.distanciaKm) || !std::isfinite(rota.valorPedagio))
                __builtin_trap();
            for (const ParadaRota &parada : rota.paradas)
                if (!parada.ordemCarregamentoTexto)
                    __builtin_trap();
        }
    } catch (const Erro &) {
        // the error path: the run reports it and stores nothing
    }
    return 0;
}
