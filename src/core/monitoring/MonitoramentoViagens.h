#pragma once

#include "integration/ComandoIntegracao.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class BancoDados;
class PlanejamentoPorServico;
class ServicoMonitoramento;

// The manifest the monitoring form shows (Q_Romaneio): one row per order.
struct LinhaRomaneio {
    qint64 id_viagem_trafegus = 0;
    QString rota_monitoramento_id;
    QString sequencial_pedido;
    int status_monitoramento = 0;
    qint64 sequencial_romaneio = 0;
    int rota_monitoramento_pendente = 0;
    QVariant codigo_veiculo;
    QVariant codigo_motorista;
    QString placa_veiculo;
    QString tipo_rodado;
    QString cpf_cnpj_motorista;
    QString nome;
    QVariant id_entidade_motorista;
    QVariant id_motorista_trafegus;
    QString polyline_roteirizador;
};

// What the manifest panel shows: "Romaneio:", "Transportador:" (code and name) and "Placa:"; for Apisul
// also "SMP:", the number and year the risk manager gave the trip ("123456/2026"), empty before it has one.
struct PainelRomaneio {
    QString romaneio;
    QString codigoTransportador;
    QString nomeTransportador;
    QString placa;
    QString smp;
};

// Q_ValidaStatusRomaneio: the manifest's monitoring state and its Apisul SMP (number and year, empty when
// it has none).
struct StatusRomaneio {
    int statusMonitoramento = 0;
    QString NumeroSMP;
    QString AnoSMP;
};

// The trip-monitoring run behind the monitoring form: the company's service, the manifest, the commands
// ("Envia", "Resolve", "Cancela" and the hidden ones run by the route-planning screen) with their
// validation. It talks to a person only through Interacao: questions, and the coloured lines of the
// progress log. The screen, the command line and the tests drive it the same way.
//
// A command is a ComandoIntegracao: it reads the deployment settings and the API registry once,
// authenticates, and hands the operation to the company's service; the orders and routes of a planner that
// plans through its service are the planner's (PlanejamentoPorServico), given by whoever opens the form.
class MonitoramentoViagens : public ComandoIntegracao {
public:
    enum class Acao { Envia, Resolve, Cancela, EnviaCarga, EnviaPedido, ProcessaRetorno };

    MonitoramentoViagens(const BancoDados &banco, Interacao &interacao);
    ~MonitoramentoViagens() override;

    // What the form does when shown: the company's parameters (Q_Parametros), the API id and the caption by
    // layout, and the manifest (CarregaDadosRomaneio).
    void abre();
    QString titulo() const { return m_titulo; }
    // The service the commands dispatch to, in place of the layout's (after abre()).
    void defineServico(std::unique_ptr<ServicoMonitoramento> servico);
    // The company's planner, for "Envia Pedido" and "Processa Retorno"; without one they are not available.
    void definePlanejamento(const PlanejamentoPorServico *planejamento) { m_planejamento = planejamento; }
    const PlanejamentoPorServico *planejamento() const { return m_planejamento; }

    // Q_Romaneio for the company and manifest; no manifest gives no rows.
    void CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio);
    const std::vector<LinhaRomaneio> &romaneio() const { return m_romaneio; }
    PainelRomaneio painel() const;

    // Runs one command as the form's buttons do ("Cancela" asks first). True when it ran to its end with
    // no failure.
    bool executa(Acao acao);
    static QString textoAcao(Acao acao);

    // The parameters and the manifest's state against the command (ValidacaoMonitoramento.cpp).
    bool ValidaParametrizacao(const QString &AIntegracao, int AIdAPI);
    StatusRomaneio leStatusRomaneio() const;

private:
    void preparaComando() override;
    bool operacao(Acao acao);
    bool validaEAutentica(bool valida, const QString &recursoAutenticacao);

    std::unique_ptr<ServicoMonitoramento> m_servico;
    const PlanejamentoPorServico *m_planejamento = nullptr;
    QString m_titulo;
    std::vector<LinhaRomaneio> m_romaneio;
    StatusRomaneio m_status;
};
