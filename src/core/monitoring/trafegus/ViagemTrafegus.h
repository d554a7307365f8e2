#pragma once

#include "common/Configuracao.h"
#include "integration/CorpoMonitoramento.h"
#include "monitoring/MonitoramentoViagens.h"

#include <QByteArray>
#include <QDateTime>
#include <vector>

// A manifest's trip at Trafegus, up to its insertion: the vehicle, the driver, the first delivery
// assistant and the carrier are searched by their documents and created when Trafegus does not know them,
// then the trip goes with its origin, delivery places, freight documents and invoices. Each step runs
// only while no earlier step has failed (vErro); the calls go through the run's request pattern.
class ViagemTrafegus {
public:
    explicit ViagemTrafegus(MonitoramentoViagens &run);

    // Steps 1 to 5 of "Envia"; false when one of them ended the command.
    bool insere();

    // The trip body {"viagem": [...]} as InserirViagem sends it, its forecasts counted from `agora`.
    QByteArray corpoViagem(const QDateTime &agora);

private:
    struct Busca;
    struct Criacao;

    bool BuscarVeiculoTrafegus();
    bool EnviarVeiculoTrafegus();
    bool BuscarMotorista();
    bool EnviarMotorista();
    bool BuscarAjudante();
    bool EnviarAjudante();
    bool BuscarTransportador();
    bool EnviarTransportador();
    bool InserirViagem();

    // A search by document: true when found (its id stored), false when not; a failure raises.
    bool busca(const Busca &b);
    // A creation: true when created (its id stored).
    bool cria(const Criacao &c);

    // Q_InserirViagemTrafegus: the manifest's trip rows (none without outgoing invoices, or cancelled).
    void leViagens();
    std::vector<LinhaConsulta> consulta(const QString &sql,
                                        const std::vector<std::pair<QString, QVariant>> &parametros = {});
    QString chaveRomaneio() const { return m_run.chaveRomaneio(); }

    MonitoramentoViagens &m_run;
    ConfiguracaoRegional m_regional;
    LinhaRomaneio m_romaneio;
    // Q_BuscaAjudanteRomaneio
    LinhaConsulta m_ajudante;
    std::vector<LinhaConsulta> m_viagens;
};
