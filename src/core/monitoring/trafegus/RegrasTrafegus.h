#pragma once

#include "integration/MotorRequisicao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class Configuracao;

// Rules every Trafegus request shares.

// A trip's forecast as Trafegus reads it: ISO 8601 with milliseconds and the offset from UTC of the time
// given ("2024-03-05T14:17:09.000-03:00"); a zero offset is written "Z".
QString dataHoraTrafegus(const QDateTime &momento);

// ValidaStatusHttp: what a status from 400 to 499 says about the API registry or the network; empty for
// any other status.
QString textoStatusHttp(long status);

// What a Trafegus reply says in the first of the members named (top level) that it has: a text as it
// stands, the texts of an array ("mensagem": [...], "error": [...]) joined by ", ", anything else as its
// JSON. Empty when the reply is no JSON object or has none of them.
QString textoRetornoTrafegus(const QString &resposta, const QStringList &membros);

// Trafegus's rule: a reply is read only as a JSON object; it is done when it carries the id the call
// waits for (or, for a change of a trip's status, when it comes with the status awaited) and declined
// otherwise. Every request carries the header of the application agreed with Trafegus (X-App-Trafegus, a
// deployment setting, [Trafegus] Aplicacao), and the log keeps "Sucesso" or "Falha" as its message.
class PoliticaTrafegus : public PoliticaServico {
public:
    void configura(const Configuracao &configuracao);

    ClasseDesfecho classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                              QString &erro) const override;
    std::vector<std::pair<QByteArray, QByteArray>> cabecalhos() const override { return m_cabecalhos; }
    // A search keeps the URL it called, anything else its body.
    QString envio(const RequisicaoHttp &pedido) const override;
    // What Trafegus said went wrong: a creation's or a trip's refusal in its "mensagem" or "error" (else the
    // whole reply); a search's or a status change's reply as it came.
    QString textoFalha(const RequisicaoMonitoramento &r, const QString &resposta) const override;
    QString mensagemRetorno(ClasseDesfecho classe) const override;

private:
    std::vector<std::pair<QByteArray, QByteArray>> m_cabecalhos;
};
