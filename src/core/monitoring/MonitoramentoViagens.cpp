#include "monitoring/MonitoramentoViagens.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/ConfiguracaoWeb.h"
#include "monitoring/ServicoMonitoramento.h"

namespace {

const QString kAbortado = QStringLiteral("Operation aborted");
const QString kRecursoAutenticacao = QStringLiteral("Authenticate");

// The text of a number as the log and the messages show it: whole numbers without decimals.
QString textoNumero(double valor) {
    return QString::number(valor, 'f', valor == static_cast<qint64>(valor) ? 0 : 6);
}

} // namespace

MonitoramentoViagens::MonitoramentoViagens(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao), m_log(banco) {
    aplicaConfiguracaoWeb(m_cliente, m_configuracao);
}

MonitoramentoViagens::~MonitoramentoViagens() = default;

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
    m_parametros = ParametrosMonitoramento::le(m_banco, vCodigoEmpresa);
    m_titulo = m_parametros.titulo();
    m_servico = criaServicoMonitoramento(m_parametros.layout_integracao);
    // A layout that names no service leaves the API id as the opener set it.
    if (m_servico)
        vIdApi = m_parametros.idApi();
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

void MonitoramentoViagens::defineServico(std::unique_ptr<ServicoMonitoramento> servico) {
    m_servico = std::move(servico);
}

void MonitoramentoViagens::CarregaDadosRomaneio(int codigoEmpresa, double sequencialRomaneio) {
    m_romaneio.clear();
    Consulta q(
        m_banco,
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
        l.rota_monitoramento_pendente = q.inteiro(QStringLiteral("rota_monitoramento_pendente"));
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
    const LinhaRomaneio &l = m_romaneio.front();
    p.romaneio = QString::number(l.sequencial_romaneio);
    // PathFind knows the carrier by the driver's code, the other services by the driver's entity.
    p.codigoTransportador =
        (m_parametros.layout_integracao == QLatin1String("P") ? l.codigo_motorista : l.id_entidade_motorista)
            .toString();
    p.nomeTransportador = l.nome;
    p.placa = l.placa_veiculo;
    return p;
}

QString MonitoramentoViagens::chaveRomaneio() const {
    return textoNumero(vSequencialRomaneio);
}

// ---------------------------------------------------------------------------------------------- commands

bool MonitoramentoViagens::executa(Acao acao) {
    if (acao == Acao::Cancela && !m_interacao.pergunta(QStringLiteral("Atenção! Confirma o cancelamento?!"),
                                                       QStringLiteral("Confirmação")))
        return false;
    m_actionButton = textoAcao(acao);
    m_erro = false;
    m_falha.recurso.clear();
    m_falha.envio.clear();
    m_falha.identificador.clear();
    m_mensagemRetorno.clear();
    // The settings file and the registry do not change under a command: each is read once per command.
    m_configuracao = Configuracao();
    aplicaConfiguracaoWeb(m_cliente, m_configuracao);
    if (m_servico)
        m_servico->configura(m_configuracao);
    m_recursos.clear();
    QString erro;
    bool concluido = false;
    try {
        concluido = operacao(acao);
    } catch (const AbortoSilencioso &) {
        erro = kAbortado;
    } catch (const Erro &e) {
        erro = e.mensagem();
    } catch (const std::exception &e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    try {
        // Rows a flow held back while its transaction was open, whichever way it ended.
        m_log.gravaRetidos();
        if (!erro.isNull())
            trataErroComando(acao, erro);
    } catch (const Erro &e) {
        m_interacao.falhaNaoTratada(e.mensagem());
        erro = e.mensagem();
    } catch (const std::exception &e) {
        m_interacao.falhaNaoTratada(QString::fromLocal8Bit(e.what()));
        erro = QString::fromLocal8Bit(e.what());
    }
    return erro.isNull() && concluido && !m_erro;
}

RecursoIntegracao MonitoramentoViagens::parametrosIntegracao(const QString &nome) {
    return recursoDaApi(nome, vIdApi);
}

RecursoIntegracao MonitoramentoViagens::recursoDaApi(const QString &nome, int idApi) {
    auto api = m_recursos.find(idApi);
    if (api == m_recursos.end())
        api = m_recursos.emplace(idApi, RecursoIntegracao::leDaApi(m_banco, idApi)).first;
    const QString procurado = nome.toUpper();
    RecursoIntegracao achado;
    bool encontrado = false;
    for (const RecursoIntegracao &r : api->second)
        if (r.nome_recurso == procurado) {
            achado = r;
            encontrado = true;
            break;
        }
    if (!encontrado) {
        // Not a resource of the API: the API's own columns, no resource.
        achado = api->second.empty() ? RecursoIntegracao() : api->second.front();
        achado.nome_recurso.clear();
        achado.recurso.clear();
        achado.id_integracao_recurso = 0;
        achado.dataInicial.clear();
        achado.ponteiro = QDateTime();
    }
    m_ultimoNomeRecurso = achado.nome_recurso;
    return achado;
}

void MonitoramentoViagens::trataErroComando(Acao acao, const QString &erro) {
    const bool envia = acao == Acao::Envia;
    QString jsonRetorno;
    if (envia || acao == Acao::EnviaCarga) {
        // What the last reply's status says about the registry, instead of the raw error.
        const int status = m_falha.status;
        if (status == 400 || (status == 404 && envia))
            jsonRetorno = QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
        else if (status == 403)
            jsonRetorno = QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
        else if (status == 401)
            jsonRetorno =
                QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
        else
            jsonRetorno = erro.compare(kAbortado, Qt::CaseInsensitive) == 0 ? QString() : erro;
        exibirLog(jsonRetorno, Interacao::Cor::Vermelho);
    } else {
        jsonRetorno = erro;
        exibirLog(jsonRetorno, Interacao::Cor::Preto);
    }
    GravaLogIntegracao(envia ? m_falha.recurso : m_ultimoNomeRecurso, 0, m_falha.identificador, jsonRetorno,
                       m_falha.envio, chaveRomaneio(), m_falha.status, vIdApi);
}

bool MonitoramentoViagens::operacao(Acao acao) {
    const QString &layout = m_parametros.layout_integracao;
    // The Apisul trip commands keep their own state rules and authenticate with their access number.
    const bool apisul = layout == QLatin1String("A");
    const QString autenticacao = apisul ? QStringLiteral("SMP") : kRecursoAutenticacao;
    // A layout that names no service fails in authentication already (it has no API); this covers an
    // opener that set the API id itself.
    if (!m_servico) {
        if (validaEAutentica(true, autenticacao))
            registraFalha(
                {999, QStringLiteral("Parametrização"), QString(), QStringLiteral("API não encontrada")},
                mensagemApiNaoParametrizada());
        return false;
    }
    switch (acao) {
    case Acao::Envia:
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
        return m_servico->resolve(*this, m_status.statusMonitoramento);
    case Acao::Cancela:
        if (!validaEAutentica(!apisul, autenticacao))
            return false;
        return m_servico->cancela(*this, m_status.statusMonitoramento);
    case Acao::EnviaPedido:
        return validaEAutentica(true, kRecursoAutenticacao) && m_servico->enviaPedido(*this);
    case Acao::EnviaCarga:
        return validaEAutentica(true, kRecursoAutenticacao) && m_servico->enviaCarga(*this);
    case Acao::ProcessaRetorno:
        return validaEAutentica(true, kRecursoAutenticacao) && m_servico->processaRetorno(*this);
    }
    return false;
}

bool MonitoramentoViagens::validaEAutentica(bool valida, const QString &recursoAutenticacao) {
    if (valida && !ValidaParametrizacao(m_parametros.layout_integracao, vIdApi))
        return false;
    return Autenticacao(recursoAutenticacao, vIdApi);
}

// --------------------------------------------------------------------------------------- authentication

bool MonitoramentoViagens::Autenticacao(const QString &ARecurso, int) {
    const QString &layout = m_parametros.layout_integracao;
    const ModoAutenticacao modo = layout == QLatin1String("T")   ? ModoAutenticacao::Basica
                                  : layout == QLatin1String("X") ? ModoAutenticacao::TokenRavex
                                  : layout == QLatin1String("P") ? ModoAutenticacao::TokenPathFind
                                                                 : ModoAutenticacao::Nenhuma;
    m_autenticador.autentica(ARecurso, modo, chaveRomaneio());
    return true;
}

// ---------------------------------------------------------------------------------------------- calls

Desfecho MonitoramentoViagens::requisita(const RequisicaoMonitoramento &requisicao) {
    static const PoliticaSucesso padrao;
    return m_motor.executa(requisicao, m_servico ? m_servico->politica() : padrao);
}

void MonitoramentoViagens::GravaLogIntegracao(const QString &recurso, int operacao,
                                              const QString &identificador, const QString &retorno,
                                              const QString &envio, const QString &chave, int statusCode,
                                              int idApi) {
    const RecursoIntegracao r = recursoDaApi(recurso, idApi);
    if (!r.registrado(recurso))
        return;
    RegistroLog linha;
    linha.idRecurso = r.id_integracao_recurso;
    linha.operacao = operacao;
    linha.identificador = identificador;
    linha.chave = chave;
    linha.envio = envio;
    linha.retorno = retorno;
    // Trafegus keeps a return message of its own ("Sucesso", "Falha"); the others the reply.
    if (m_parametros.layout_integracao == QLatin1String("T"))
        linha.mensagem = m_mensagemRetorno.isNull() ? QString(QLatin1String("")) : m_mensagemRetorno;
    linha.status = statusCode;
    // The pointer is where the next route retrieval starts, so the route retrieval moves its own. For the
    // authentication resource it is also the start of the stored token's 120 minutes: only a call that
    // succeeded may extend them, or a revoked token would be reused after every failed renewal.
    const bool autenticacao = recurso.compare(kRecursoAutenticacao, Qt::CaseInsensitive) == 0;
    linha.movePonteiro = recurso.compare(QLatin1String("obterRotas"), Qt::CaseInsensitive) != 0 &&
                         !(!LogIntegracao::resolvido(statusCode) && autenticacao);
    m_log.grava(linha);
}

void MonitoramentoViagens::gravaPonteiro(const QString &nome, const QDateTime &momento) {
    const RecursoIntegracao r = parametrosIntegracao(nome);
    if (!r.registrado(nome))
        return;
    // Never back: a retrieval that waited for another one ends behind it.
    executaSql(m_banco,
               QStringLiteral("UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = "
                              "GREATEST(COALESCE(ponteiro_integracao, :momento), :momento) "
                              "WHERE id_integracao_recurso = :id_integracao_recurso"),
               {{QStringLiteral("momento"), momento},
                {QStringLiteral("id_integracao_recurso"), r.id_integracao_recurso}});
    // The registry as this command read it holds the old pointer.
    m_recursos.erase(vIdApi);
}

double MonitoramentoViagens::Sequence(const QString &ANome_Sequence) {
    return ProximoSequencial(m_banco, ANome_Sequence);
}

void MonitoramentoViagens::exibirLog(const QString &texto, Interacao::Cor cor) {
    m_progresso.append(texto);
    m_interacao.registro(texto, cor);
}

QString MonitoramentoViagens::textoProgresso() const {
    return m_progresso.join(QLatin1Char('\n'));
}

void MonitoramentoViagens::registraFalha(const FalhaPasso &falha, const QString &mensagem) {
    registraFalha(falha);
    exibirLog(mensagem, Interacao::Cor::Vermelho);
}

void MonitoramentoViagens::registraFalha(const FalhaPasso &falha) {
    m_falha = falha;
    m_erro = true;
}

void MonitoramentoViagens::recusaComoFalha(const RequisicaoMonitoramento &r, const Desfecho &d) {
    static const PoliticaSucesso padrao;
    registraFalha(d.falha,
                  MotorRequisicao::mensagemFalha(r, m_servico ? m_servico->politica() : padrao, d.texto));
}
