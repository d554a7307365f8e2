/*
 * Runs the trip-monitoring commands of one manifest against the service that the company's layout
 * selects. `abre` comes first: it loads the parameters, creates the service and reads the manifest
 * rows that `painel` summarises. `executa` then wraps an action in the base class's command and
 * passes it `operacao` as a callback, which validates, authenticates and calls the matching method
 * of the service. The service, its reply policy and the API id are shared by these steps and have
 * to agree with one another.
 */
#include "monitoring/MonitoramentoViagens.h"

#include "common/bd/Consulta.h"
#include "integration/PlanejamentoPorServico.h"
#include "monitoring/ServicoMonitoramento.h"

MonitoramentoViagens::MonitoramentoViagens(const BancoDados &banco, Interacao &interacao)
    : ComandoIntegracao(banco, interacao) {}

// Defined here, where ServicoMonitoramento is a complete type: the header only forward-declares
// it, and the `unique_ptr` needs the full type to delete it.
MonitoramentoViagens::~MonitoramentoViagens() = default;

// `ValidaParametrizacao` compares `actionButton()` with the same spellings of "Envia", "Resolve"
// and "Cancela", so the texts are more than labels.
QString MonitoramentoViagens::textoAcao(Acao acao) {
    switch (acao) {
    case Acao::Envia:
        return QStringLiteral("Envia");
    case Acao::Resolve:
        return QStringLiteral("Resolve");
    case Acao::Cancela:
        return QStringLiteral("Cancela");
    case Acao::EnviaCarga:
        return QStringLiteral("Envia Carga");
    case Acao::EnviaPedido:
        return QStringLiteral("Envia Pedido");
    case Acao::ProcessaRetorno:
        return QStringLiteral("Processa Retorno");
    }
    return QString();
}

void MonitoramentoViagens::abre() {
    // Everything below depends on the parameters: the title, the layout that picks the service,
    // and the API id. The company and manifest numbers must already be set, as the last step
    // queries with them.
    leParametros();
    m_titulo = m_parametros.titulo();
    defineServico(criaServicoMonitoramento(m_parametros.layout_integracao));
    // A layout that names no service leaves the API id as the opener set it.
    if (m_servico)
        vIdApi = m_parametros.idApi();
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

// Service and policy are replaced together because the policy may live inside the service; keeping
// the old pointer after the old service is destroyed would leave it dangling. No service means a
// null policy.
void MonitoramentoViagens::defineServico(std::unique_ptr<ServicoMonitoramento> servico) {
    m_servico = std::move(servico);
    definePolitica(m_servico ? &m_servico->politica() : nullptr);
}

void MonitoramentoViagens::CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio) {
    // A reload replaces the rows instead of adding to them, and a manifest that is not found
    // leaves the list empty.
    m_romaneio.clear();
    // The inner join on orders gives one row per order, and none for a manifest without orders;
    // driver, entity and vehicle are left joins, so a missing one does not drop the row. Order
    // 1234 comes out as "000000000001234", padded to 15 characters. A `tipo_rodado` of '01'
    // becomes '3', and a code outside the list becomes null.
    Consulta q(
        banco(),
        QStringLiteral(
            "SELECT COALESCE(r.id_viagem_trafegus, 0) AS id_viagem_trafegus, "
            "COALESCE(p.rota_monitoramento_id, '0') AS rota_monitoramento_id, "
            "lpad(CAST(p.sequencial_pedido AS varchar), 15, '0') AS sequencial_pedido, "
            "COALESCE(r.status_monitoramento, 0) AS status_monitoramento, r.sequencial_romaneio, "
            "CASE WHEN p.rota_monitoramento_id IS NULL THEN 1 ELSE 0 END AS rota_monitoramento_pendente, "
            "r.codigo_veiculo, r.codigo_motorista, "
            "replace(COALESCE(r.placa_veiculo, e.numero_placa), ' ', '') AS placa_veiculo, "
            // the vehicle kind as Trafegus numbers it, from the rodado of the vehicle's freight documents
            "CASE e.tipo_rodado WHEN '00' THEN '1' WHEN '03' THEN '2' WHEN '01' THEN '3' WHEN '04' THEN '5' "
            "WHEN '05' THEN '6' WHEN '02' THEN '7' END AS tipo_rodado, "
            "en.cpf_cnpj AS cpf_cnpj_motorista, en.nome, f.id_entidade AS id_entidade_motorista, "
            "f.id_motorista_trafegus, r.polyline_roteirizador "
            "FROM kovra_ven.romaneio r "
            "JOIN kovra_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio "
            "LEFT JOIN kovra_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista "
            "LEFT JOIN kovra_ven.entidade en ON en.id_entidade = f.id_entidade "
            "LEFT JOIN kovra_fro.equipamento e ON e.codigo_equipamento = r.codigo_veiculo "
            "WHERE r.codigo_empresa = :codigo_empresa AND r.sequencial_romaneio = :sequencial_romaneio "
            "ORDER BY p.sequencial_pedido"));
    q.param(QStringLiteral("codigo_empresa"), codigoEmpresa)
        .param(QStringLiteral("sequencial_romaneio"), sequencialRomaneio)
        .executa();
    while (q.proxima()) {
        LinhaRomaneio l;
        l.id_viagem_trafegus = q.valor(QStringLiteral("id_viagem_trafegus")).toLongLong();
        l.rota_monitoramento_id = q.texto(QStringLiteral("rota_monitoramento_id"));
        l.sequencial_pedido = q.texto(QStringLiteral("sequencial_pedido"));
        l.status_monitoramento = q.inteiro(QStringLiteral("status_monitoramento"));
        l.sequencial_romaneio = q.valor(QStringLiteral("sequencial_romaneio")).toLongLong();
        // The statement turns a missing route id into "0", so this flag is what still tells a
        // missing id from a stored one.
        l.rota_monitoramento_pendente = q.inteiro(QStringLiteral("rota_monitoramento_pendente"));
        // The codes and ids held as QVariant keep null distinct from 0.
        l.codigo_veiculo = q.valor(QStringLiteral("codigo_veiculo"));
        l.codigo_motorista = q.valor(QStringLiteral("codigo_motorista"));
        l.placa_veiculo = q.texto(QStringLiteral("placa_veiculo"));
        l.tipo_rodado = q.texto(QStringLiteral("tipo_rodado"));
        l.cpf_cnpj_motorista = q.texto(QStringLiteral("cpf_cnpj_motorista"));
        l.nome = q.texto(QStringLiteral("nome"));
        l.id_entidade_motorista = q.valor(QStringLiteral("id_entidade_motorista"));
        l.id_motorista_trafegus = q.valor(QStringLiteral("id_motorista_trafegus"));
        l.polyline_roteirizador = q.texto(QStringLiteral("polyline_roteirizador"));
        m_romaneio.push_back(std::move(l));
    }
}

PainelRomaneio MonitoramentoViagens::painel() const {
    PainelRomaneio p;
    if (m_romaneio.empty())
        return p;
    // Manifest, driver and vehicle data repeat on each order's row, so the first row is enough.
    const LinhaRomaneio &l = m_romaneio.front();
    p.romaneio = QString::number(l.sequencial_romaneio);
    // PathFind knows the carrier by the driver's code, the other services by the driver's entity.
    p.codigoTransportador =
        (m_parametros.layout_integracao == QLatin1String("P") ? l.codigo_motorista : l.id_entidade_motorista)
            .toString();
    p.nomeTransportador = l.nome;
    p.placa = l.placa_veiculo;
    // The operator quotes the SMP to the risk manager.
    if (m_parametros.layout_integracao == QLatin1String("A")) {
        // Read from the database because `m_status` is filled only when a command validates, and
        // the panel can be shown before that.
        const StatusRomaneio status = leStatusRomaneio();
        if (!status.NumeroSMP.isEmpty())
            p.smp = status.NumeroSMP + QLatin1Char('/') + status.AnoSMP;
    }
    return p;
}

// ---------------------------------------------------------------------------------------------- commands

bool MonitoramentoViagens::executa(Acao acao) {
    // Asked before the base class starts the command, so a refusal begins nothing. It returns
    // false, the same value a failed command gives.
    if (acao == Acao::Cancela && !interacao().pergunta(QStringLiteral("Atenção! Confirma o cancelamento?!"),
                                                       QStringLiteral("Confirmação")))
        return false;
    // "Resolve", "Cancela", "Envia Pedido" and "Processa Retorno" share the general failure kind;
    // only the trip and the load have their own.
    const FalhaComando falha = acao == Acao::Envia        ? FalhaComando::Envio
                               : acao == Acao::EnviaCarga ? FalhaComando::Carga
                                                          : FalhaComando::Outra;
    return ComandoIntegracao::executa(textoAcao(acao), falha, [&] { return operacao(acao); });
}

void MonitoramentoViagens::preparaComando() {
    // Without a service there is nothing to configure; `operacao` deals with that case.
    if (m_servico)
        m_servico->configura(configuracao());
}

bool MonitoramentoViagens::operacao(Acao acao) {
    const QString &layout = m_parametros.layout_integracao;
    // The Apisul trip commands keep their own state rules and authenticate with their access number.
    const bool apisul = layout == QLatin1String("A");
    const QString autenticacao = apisul ? QStringLiteral("SMP") : recursoAutenticacao();
    // A layout that names no service fails in authentication already (it has no API); this covers an
    // opener that set the API id itself.
    if (!m_servico) {
        // The result of `exigeApi` is not needed, as there is no service to run and the command
        // ends with false either way.
        if (validaEAutentica(true, autenticacao))
            exigeApi(QVariant());
        return false;
    }
    switch (acao) {
    case Acao::Envia:
        // The first argument turns the shared validation off for Apisul; authentication still
        // runs, with "SMP" as its resource.
        if (!validaEAutentica(!apisul, autenticacao))
            return false;
        if (layout == QLatin1String("P"))
            exibirLog(QStringLiteral("Integração Monitoramento de Viagens.."), Interacao::Cor::Preto);
        return m_servico->envia(*this);
    case Acao::Resolve:
        if (!validaEAutentica(!apisul, autenticacao))
            return false;
        // Ravex has nothing to resolve: its "Envia" resumes where it stopped.
        if (layout == QLatin1String("X"))
            return true;
        // For the layouts validated just above, this state was freshly read by that validation.
        return m_servico->resolve(*this, m_status.statusMonitoramento);
    case Acao::Cancela:
        if (!validaEAutentica(!apisul, autenticacao))
            return false;
        return m_servico->cancela(*this, m_status.statusMonitoramento);
    case Acao::EnviaPedido:
        // The three planning commands validate under every layout, Apisul included, and use the
        // general authentication resource instead of "SMP". The `&&` keeps the service from being
        // called when either step fails.
        return validaEAutentica(true, recursoAutenticacao()) && m_servico->enviaPedido(*this);
    case Acao::EnviaCarga:
        return validaEAutentica(true, recursoAutenticacao()) && m_servico->enviaCarga(*this);
    case Acao::ProcessaRetorno:
        return validaEAutentica(true, recursoAutenticacao()) && m_servico->processaRetorno(*this);
    }
    return false;
}

bool MonitoramentoViagens::validaEAutentica(bool valida, const QString &recursoAutenticacao) {
    // Validation goes first so that a manifest refused by its own data causes no authentication.
    if (valida && !ValidaParametrizacao(m_parametros.layout_integracao, vIdApi))
        return false;
    return Autenticacao(recursoAutenticacao, vIdApi);
}
