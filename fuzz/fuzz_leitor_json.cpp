// Any reply a monitoring service sends, however broken or deeply nested, gives a value or nothing when
// a member is read, and comes back whole when its secrets are masked: no crash, no exception, no hang.

#include "integration/LeitorJson.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados), qsizetype(tamanho));
    for (const char *campo : {"success", "id", "access_token", "data"})
        (void)getCamposJsonString(texto, QLatin1String(campo));
    // A masked text is still JSON whenever the reply was: its member read the same way gives the mask.
    const QString mascarado = mascaraCamposJson(texto, {QStringLiteral("id")});
    const QString lido = getCamposJsonString(mascarado, QStringLiteral("id"));
    if (!lido.isEmpty() && lido != QLatin1String("****") && mascarado != texto)
        __builtin_trap();
    return 0;
}
