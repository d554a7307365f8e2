#pragma once

#include "common/Configuracao.h"
#include "integration/CorpoMonitoramento.h"
#include "integration/MotorRequisicao.h"

#include <optional>
#include <vector>

class MonitoramentoViagens;

// The invoiced trip of a manifest at Ravex: "Envia" registers the trip, then each delivery (one per
// order), then each invoice with its items, passing over whatever already has its Ravex id, so that it
// can be run again after a failure and sends only what is missing; "Cancela" cancels the trip at Ravex
// and forgets every id. The calls go through the run's request pattern.
class ViagemRavex {
public:
    explicit ViagemRavex(MonitoramentoViagens &run);

    bool envia();
    bool cancela();

    // openQuerys("MonitoramentoRavex"): Q_ViagemFaturada, Q_Entregas and Q_NotasFiscais of the manifest.
    void leDados();
    const std::optional<LinhaConsulta> &viagem() const { return m_viagem; }
    const std::vector<LinhaConsulta> &entregas() const { return m_entregas; }
    const std::vector<LinhaConsulta> &notas() const { return m_notas; }
    // Q_ItensNotasFiscais: the items of one invoice of the manifest.
    std::vector<LinhaConsulta> itens(const QVariant &idNotaFiscal) const;

private:
    bool localizarViagemFaturadaIdentificador();
    bool enviarViagemFaturada();
    // `encontrada`: Ravex has the order's delivery, whose id is now kept.
    bool localizarEntrega(const LinhaConsulta &entrega, bool &encontrada);
    bool enviarEntrega(const LinhaConsulta &entrega);
    bool enviarNotasFiscais(const LinhaConsulta &nota);
    // The items of an invoice that have no Ravex id yet; false when one of them failed.
    bool enviaItensPendentes(const LinhaConsulta &nota);
    bool enviarItensNotasFiscais(const LinhaConsulta &nota, const LinhaConsulta &item);
    QString idViagem() const;
    // Whether a registration went through; one Ravex declined is the step's failure.
    bool concluida(const Desfecho &d);

    MonitoramentoViagens &m_run;
    ConfiguracaoRegional m_regional;
    std::optional<LinhaConsulta> m_viagem;
    std::vector<LinhaConsulta> m_entregas;
    std::vector<LinhaConsulta> m_notas;
};
