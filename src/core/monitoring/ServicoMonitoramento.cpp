/*
 * Supplies the default behaviour of a monitoring service: each operation reports itself as not
 * available and fails, and replies are judged by the common success policy. A concrete service
 * overrides just the operations it offers.
 */
#include "monitoring/ServicoMonitoramento.h"

#include "integration/MotorRequisicao.h"
#include "monitoring/MonitoramentoViagens.h"

const PoliticaServico &ServicoMonitoramento::politica() const {
    // One instance serves all services that keep the default. Being static, it outlives them, so
    // the pointer `defineServico` passes on stays valid.
    static const PoliticaSucesso sucesso;
    return sucesso;
}

bool ServicoMonitoramento::envia(MonitoramentoViagens &run) {
    return naoDisponivel(run, QStringLiteral("Envia"));
}
bool ServicoMonitoramento::resolve(MonitoramentoViagens &run, int) {
    return naoDisponivel(run, QStringLiteral("Resolve"));
}
bool ServicoMonitoramento::cancela(MonitoramentoViagens &run, int) {
    return naoDisponivel(run, QStringLiteral("Cancela"));
}
bool ServicoMonitoramento::enviaPedido(MonitoramentoViagens &run) {
    return naoDisponivel(run, QStringLiteral("Envia Pedido"));
}
bool ServicoMonitoramento::enviaCarga(MonitoramentoViagens &run) {
    return naoDisponivel(run, QStringLiteral("Envia Carga"));
}
bool ServicoMonitoramento::processaRetorno(MonitoramentoViagens &run) {
    return naoDisponivel(run, QStringLiteral("Processa Retorno"));
}

bool ServicoMonitoramento::naoDisponivel(MonitoramentoViagens &run, const QString &operacao) const {
    // `nome()` is virtual, so the message carries the concrete service's name. The constant false
    // lets an operation return this call directly.
    run.registraFalha({999, operacao, QString(), QStringLiteral("Operação não disponível")},
                      QStringLiteral("Atenção, a operação \"%1\" da integração %2 ainda não está disponível "
                                     "nesta versão do sistema.")
                          .arg(operacao, nome()));
    return false;
}
