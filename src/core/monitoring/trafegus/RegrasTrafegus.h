#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class MonitoramentoViagens;
struct RequisicaoMonitoramento;
struct RespostaMonitoramento;

// Rules every Trafegus request shares.

// A trip's forecast as Trafegus reads it: ISO 8601 with milliseconds and the offset from UTC of the time
// given ("2024-03-05T14:17:09.000-03:00"); a zero offset is written "Z".
QString dataHoraTrafegus(const QDateTime &momento);

// ValidaStatusHttp: a status from 400 to 499 raises Erro with what it says about the API registry or the
// network; any other status passes.
void ValidaStatusHttp(long status);

// The header every Trafegus request carries: the application agreed with Trafegus, a deployment setting
// ([Trafegus] Aplicacao).
std::vector<std::pair<QByteArray, QByteArray>> cabecalhosTrafegus();

// What a Trafegus reply says in the first of the members named (top level) that it has: a text as it
// stands, the texts of an array ("mensagem": [...], "error": [...]) joined by ", ", anything else as its
// JSON. Empty when the reply is no JSON object or has none of them.
QString textoRetornoTrafegus(const QString &resposta, const QStringList &membros);

// A Trafegus call through the run's request pattern: with the application header, and the outcome kept
// as the log's return message (vMsgRetorno): "Falha" until the call succeeded and its writes are done,
// then "Sucesso".
RespostaMonitoramento requisitaTrafegus(MonitoramentoViagens &run, RequisicaoMonitoramento r);
