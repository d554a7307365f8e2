/*
 * Decides whether a command may go on, from the company's parameters and the monitoring state
 * stored on the manifest. `ValidaParametrizacao` reads that state through `leStatusRomaneio`,
 * keeps it in `m_status` and checks it by layout letter against the button pressed, recording each
 * failure. PathFind manifests then have their orders checked by further queries. A false result
 * means that at least one check failed.
 */
#include "monitoring/MonitoramentoViagens.h"

#include "common/bd/Consulta.h"

// The checks a command makes before it reaches a service: the company's parameters, and the manifest's
// monitoring state against the command asked.

StatusRomaneio MonitoramentoViagens::leStatusRomaneio() const {
    // The SMP is stored as number and year in one text: "123456/2026" splits into "123456" and
    // "2026". Without a slash the second part is empty.
    Consulta q(banco(), QStringLiteral("SELECT COALESCE(status_monitoramento, 0) AS status_monitoramento, "
                                       "split_part(id_integracao_apisul, '/', 1) AS \"NumeroSMP\", "
                                       "split_part(id_integracao_apisul, '/', 2) AS \"AnoSMP\" "
                                       "FROM kovra_ven.romaneio "
                                       "WHERE codigo_empresa = :codigo_empresa "
                                       "AND sequencial_romaneio = :sequencial_romaneio"));
    q.param(QStringLiteral("codigo_empresa"), vCodigoEmpresa)
        .param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
        .executa();
    // A manifest that is not found keeps the defaults: state 0 and no SMP.
    StatusRomaneio status;
    if (q.proxima()) {
        status.statusMonitoramento = q.inteiro(QStringLiteral("status_monitoramento"));
        status.NumeroSMP = q.texto(QStringLiteral("NumeroSMP"));
        status.AnoSMP = q.texto(QStringLiteral("AnoSMP"));
    }
    return status;
}

bool MonitoramentoViagens::ValidaParametrizacao(const QString &AIntegracao, int) {
    // Kept in the member because `operacao` later hands this state to the service's `resolve` and
    // `cancela`.
    m_status = leStatusRomaneio();
    const bool P = AIntegracao == QLatin1String("P");
    const bool T = AIntegracao == QLatin1String("T");
    const bool X = AIntegracao == QLatin1String("X");
    const bool A = AIntegracao == QLatin1String("A");
    const int status = m_status.statusMonitoramento;
    const QString &actionButton = this->actionButton();
    const QString romaneio = chaveRomaneio();
    bool resultado = true;
    // Records a failure without leaving the method, so one run can report several problems.
    // `resultado` only ever goes from true to false.
    auto falha = [&](const QString &recurso, const QString &identificador, const QString &mensagem) {
        registraFalha({999, recurso, QString(), identificador}, mensagem);
        resultado = false;
    };
    const QString api = QStringLiteral("Parametrização");

    // The state is looked at only when the API is configured. A PathFind cancellation passes in
    // states 2 and 3; in state 1, for example, it fails with "viagem não liberada".
    if (P && !exigeApi(m_parametros.id_api_carga_pathfind))
        resultado = false;
    // A release the service never completes can be reverted as well as a completed one: the operator
    // would otherwise have no way out of "em Liberação".
    else if (P && status != 3 && status != 2 && actionButton == QLatin1String("Cancela"))
        falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
              QStringLiteral("Atenção viagem não liberada!"));
    if (X && !exigeApi(m_parametros.id_api_ravex))
        resultado = false;
    // The PGR code is checked only once the API is known to be configured, so a missing API does
    // not bring a second parameter message with it.
    if (T && !exigeApi(m_parametros.id_api_carga_trafegus))
        resultado = false;
    else if (T && m_parametros.codigo_pgr_padrao.isNull())
        falha(
            api, QStringLiteral("Código PGR Padrão não encontrada"),
            QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
                           "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"));
    // The Trafegus state checks stand outside the chain above, so they run even after a parameter
    // failure.
    if (T && status == 1 && actionButton == QLatin1String("Envia"))
        falha(QStringLiteral("Validação Romaneio Trafegus"), romaneio,
              QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    if (T && status == 3 && actionButton == QLatin1String("Cancela"))
        falha(QStringLiteral("Validação Romaneio Trafegus"), romaneio,
              QStringLiteral("Atenção, Viagem Cancelada"));
    // Ravex is left out because sending again is how it resumes a trip, so no state blocks it. Any
    // layout other than P, A or X takes the Trafegus wording.
    if (!X) {
        const QString recurso = P   ? QStringLiteral("Validação Romaneio Pathfind")
                                : A ? QStringLiteral("Validação Romaneio Apisul")
                                    : QStringLiteral("Validação Romaneio Trafegus");
        // Apisul only notes its states here: its own commands decide what they allow.
        auto estado = [&](const QString &mensagem) {
            if (A) {
                // Fills in the failure record but leaves `resultado` as it is, so the state alone
                // does not stop the command; the message is not shown.
                m_falha.status = 999;
                m_falha.identificador = romaneio;
                m_falha.envio.clear();
            } else {
                falha(recurso, romaneio, mensagem);
            }
        };
        // Calls `falha` directly instead of `estado`, so here Apisul is refused like the others.
        if (status == 0 && actionButton == QLatin1String("Resolve"))
            falha(recurso, romaneio, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
        // State 3 depends on the layout: released for PathFind, cancelled for the others. Either
        // way there is nothing left to send or resolve.
        if (status == 3 &&
            (actionButton == QLatin1String("Envia") || actionButton == QLatin1String("Resolve")))
            estado(P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
        // State 2 is a release in progress for PathFind, which "Resolve" can follow up, and a trip
        // already sent for the others.
        if (status == 2 && actionButton == QLatin1String("Envia"))
            estado(P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                     : QStringLiteral("Atenção Viagem Enviada!"));
    }
    if (!P)
        return resultado;

    // Every order of a PathFind manifest needs its route id and point of interest from the route import.
    Consulta semId(banco(),
                   QStringLiteral("SELECT min(sequencial_pedido) AS pedido FROM kovra_ven.pedido "
                                  "WHERE sequencial_romaneio = :sequencial_romaneio "
                                  "AND codigo_empresa = :codigo_empresa AND rota_monitoramento_id IS NULL"));
    semId.param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
        .param(QStringLiteral("codigo_empresa"), vCodigoEmpresa);
    // `min` returns one row even when no order matches, and its null then means that no order
    // lacks the id. Otherwise the message names the lowest such order: with 120 and 135 pending,
    // it names 120.
    const QVariant pedidoSemId = semId.primeiroValor();
    if (!pedidoSemId.isNull())
        falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
              QStringLiteral("Atenção, pedido ") + pedidoSemId.toString() +
                  QStringLiteral(" não possui id de monitoramento informado "));
    // A manifest already refused skips the point-of-interest queries.
    if (!resultado)
        return false;

    Consulta poi(banco(),
                 QStringLiteral(
                     "SELECT rota_monitoramento_poi, rota_monitoramento_id FROM kovra_ven.pedido "
                     "WHERE sequencial_romaneio = :sequencial_romaneio AND codigo_empresa = :codigo_empresa "
                     "AND rota_monitoramento_poi IS NOT NULL "
                     "GROUP BY rota_monitoramento_poi, rota_monitoramento_id"));
    poi.param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
        .param(QStringLiteral("codigo_empresa"), vCodigoEmpresa)
        .executa();
    if (!poi.proxima()) {
        // No order has a point of interest: the message names the manifest's first order.
        Consulta primeiro(banco(), QStringLiteral("SELECT min(sequencial_pedido) FROM kovra_ven.pedido "
                                                  "WHERE sequencial_romaneio = :sequencial_romaneio "
                                                  "AND codigo_empresa = :codigo_empresa"));
        primeiro.param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
            .param(QStringLiteral("codigo_empresa"), vCodigoEmpresa);
        // A manifest without orders passes the route id check, since there is no order to lack
        // one, and is refused here; `min` is then null and the message carries no order number.
        falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
              QStringLiteral("Atenção, pedido ") + primeiro.primeiroValor().toString() +
                  QStringLiteral(" não possui poi de monitoramento informado "));
    }
    return resultado;
}
