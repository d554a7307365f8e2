#include "monitoring/ServicoMonitoramento.h"

#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/MotorRequisicao.h"
#include "monitoring/apisul/ServicoApisul.h"
#include "monitoring/pathfind/ServicoPathFind.h"
#include "monitoring/ravex/ServicoRavex.h"
#include "monitoring/trafegus/ServicoTrafegus.h"

const PoliticaServico &ServicoMonitoramento::politica() const {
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
    run.registraFalha({999, operacao, QString(), QStringLiteral("Operação não disponível")},
                      QStringLiteral("Atenção, a operação \"%1\" da integração %2 ainda não está disponível "
                                     "nesta versão do sistema.")
                          .arg(operacao, nome()));
    return false;
}

std::unique_ptr<ServicoMonitoramento> criaServicoMonitoramento(const QString &layout) {
    if (layout == QLatin1String("P"))
        return std::make_unique<ServicoPathFind>();
    if (layout == QLatin1String("T"))
        return std::make_unique<ServicoTrafegus>();
    if (layout == QLatin1String("X"))
        return std::make_unique<ServicoRavex>();
    if (layout == QLatin1String("A"))
        return std::make_unique<ServicoApisul>();
    return nullptr;
}
