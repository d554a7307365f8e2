#include "monitoring/ravex/ServicoRavex.h"

#include "monitoring/ravex/CargaRavex.h"
#include "monitoring/ravex/PedidoRavex.h"
#include "monitoring/ravex/RotasRavex.h"
#include "monitoring/ravex/ViagemRavex.h"

bool ServicoRavex::envia(MonitoramentoViagens &run) {
    return ViagemRavex(run).envia();
}

bool ServicoRavex::cancela(MonitoramentoViagens &run, int) {
    return ViagemRavex(run).cancela();
}

bool ServicoRavex::enviaCarga(MonitoramentoViagens &run) {
    return CargaRavex(run).envia();
}

bool ServicoRavex::processaRetorno(MonitoramentoViagens &run) {
    return RotasRavex(run).obterRotas();
}

bool ServicoRavex::enviaPedido(MonitoramentoViagens &run) {
    return PedidoRavex(run).envia();
}
