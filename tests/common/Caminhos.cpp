/*
 * Returns paths fixed at compile time; the macros must expand to string literals, because
 * subfolders are joined to them by literal concatenation.
 */
#include "Caminhos.h"

QString pastaFixtures() {
    return QStringLiteral(ROTEIRIZACAO_TESTES "/fixtures");
}

QString pastaTestes() {
    return QStringLiteral(ROTEIRIZACAO_TESTES);
}

QString pastaBuild() {
    return QStringLiteral(ROTEIRIZACAO_BUILD);
}

QString roteirizadorDemo() {
    return QStringLiteral(ROTEIRIZADOR_DEMO);
}

QString servicosSimulados() {
    return QStringLiteral(SERVICOS_SIMULADOS);
}

QString pastaCertificados() {
    return QStringLiteral(ROTEIRIZACAO_BUILD "/servicos");
}
