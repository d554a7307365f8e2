// Any reply of Visilog's route service either becomes routes the import can trust or ends in the reader's
// own error (Erro): no crash, no other exception, no hang.

#include "common/Erros.h"
#include "routing/planejadores/visilog/LeitorVisilog.h"

#include <QBuffer>
#include <cmath>
#include <cstdint>

// The reader's file also holds the service's import entry, which needs the database: the target never
// calls it, so it only has to link.
ResultadoImportacao ImportacaoRotas::importa(const QByteArray &, const QString &, int, LeitorRotas &) {
    __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    QBuffer origem;
    origem.setData(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    origem.open(QIODevice::ReadOnly);
    try {
        LeitorVisilog leitor;
        for (const RotaImportada &rota : leitor.le(origem)) {
            // A route without plate is only named: none of its orders may reach the run.
            if (rota.placa.isEmpty() && !rota.paradas.empty())
                __builtin_trap();
            for (const ParadaRota &parada : rota.paradas)
                // The loading sequence is written to the order: always a real number, and the stop
                // carries its route's plate.
                if (!std::isfinite(parada.ordemCarregamento) || parada.placa != rota.placa)
                    __builtin_trap();
        }
    } catch (const Erro &) {
        // the error path: the run reports it and stores nothing
    }
    return 0;
}
