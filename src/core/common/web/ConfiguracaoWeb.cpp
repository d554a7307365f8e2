#include "common/web/ConfiguracaoWeb.h"

#include "common/Configuracao.h"
#include "common/web/ClienteHttp.h"

void aplicaConfiguracaoWeb(ClienteHttp &cliente, const Configuracao &configuracao) {
    cliente.defineAutoridades(configuracao.valor(QStringLiteral("Web/CertificadosCA")).toString());
    // The services answer within 30 seconds or the call fails; a deployment may ask for another limit.
    const int segundos = configuracao.valor(QStringLiteral("Web/TempoLimite"), 30).toInt();
    cliente.defineTempoLimite((segundos > 0 ? segundos : 30) * 1000);
}
