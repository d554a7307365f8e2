// Any reply the Apisul SMP service sends, however broken or deeply nested, is read into its typed
// structure or refused with the reader's own error: no crash, no other exception, no hang.

#include "common/Erros.h"
#include "monitoring/apisul/ISMP.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const QByteArray texto(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    try {
        (void)apisul::leRetornoInsereSMP(texto);
    } catch (const Erro &) {
    }
    try {
        (void)apisul::leRetornoBuscaSMP(texto);
    } catch (const Erro &) {
    }
    try {
        (void)apisul::leRetornoCancelaSMP(texto);
    } catch (const Erro &) {
    }
    return 0;
}
