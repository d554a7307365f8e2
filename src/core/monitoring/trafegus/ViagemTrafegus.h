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
    struct Ficha;
    struct Cadastro;

    // The vehicle, the driver, the first delivery assistant and the carrier, in the order "Envia" registers
    // them.
    static const std::vector<Cadastro> &cadastros();
    // One of them, searched by its document and created when Trafegus does not know it. A call that failed
    // raises; what a refused creation does to the command is the row's.
    void cadastra(const Cadastro &c);
    bool InserirViagem();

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
