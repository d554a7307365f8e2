#pragma once

#include <QString>
#include <memory>

class Configuracao;
class MonitoramentoViagens;
class PoliticaServico;

// One trip-monitoring service (PathFind, Trafegus, Ravex, Apisul) behind the monitoring commands. The
// run has validated and authenticated before it calls an operation. An operation returns false when it
// ended after telling the user (the command ends quietly), or raises AbortoSilencioso after reporting a
// failure whose log row the command writes. What a service does not offer says so.
class ServicoMonitoramento {
public:
    virtual ~ServicoMonitoramento() = default;

    virtual QString nome() const = 0;
    // How the service's replies are judged and what its requests carry; the "success" rule unless the
    // service has its own.
    virtual const PoliticaServico &politica() const;
    // The deployment settings of the command about to run (read once per command).
    virtual void configura(const Configuracao &) {}

    // "Envia", "Resolve", "Cancela" of trip mode; `status` is the manifest's monitoring state.
    virtual bool envia(MonitoramentoViagens &run);
    virtual bool resolve(MonitoramentoViagens &run, int status);
    virtual bool cancela(MonitoramentoViagens &run, int status);
    // The hidden commands of the route-planning screen: the orders of list 1, the current vehicle, the
    // planned routes.
    virtual bool enviaPedido(MonitoramentoViagens &run);
    virtual bool enviaCarga(MonitoramentoViagens &run);
    virtual bool processaRetorno(MonitoramentoViagens &run);

protected:
    // Tells the user that this service does not offer the operation (yet) and fails the command.
    bool naoDisponivel(MonitoramentoViagens &run, const QString &operacao) const;
};

// The service of a company's monitoring layout ("P", "T", "X", "A"); nullptr for any other layout.
std::unique_ptr<ServicoMonitoramento> criaServicoMonitoramento(const QString &layout);
