// The three entry points the host calls, and nothing else visible to it.

#include "Biblioteca.h"
#include "common/Interacao.h"
#include "common/InteracaoDialogos.h"

#include <functional>

#define ROTEIRIZACAO_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {
// Library load: the shared objects exist before the host's first call.
__attribute__((constructor)) void carregaBiblioteca() {
    inicializaBiblioteca();
}

// No exception may cross into the host: an error that escapes a call is shown and the call returns.
void protegido(const std::function<void(Interacao &)> &chamada) {
    InteracaoDialogos interacao;
    executaComando(interacao, [&] { chamada(interacao); });
}
} // namespace

ROTEIRIZACAO_EXPORTA void DBSync(void *, void *handle, void *) {
    protegido([handle](Interacao &) { sincronizaBanco(static_cast<const char *>(handle)); });
}

ROTEIRIZACAO_EXPORTA void Ex_F_IntegracaoPedidosRoteirizacao(void *, unsigned char modal) {
    protegido([modal](Interacao &interacao) { abreIntegracao(modal != 0, interacao); });
}

ROTEIRIZACAO_EXPORTA void LibExit() {
    protegido([](Interacao &) { finalizaBiblioteca(); });
}
