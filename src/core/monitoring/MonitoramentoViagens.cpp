#include "monitoring/MonitoramentoViagens.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/ConfiguracaoWeb.h"
#include "common/web/LeitorJson.h"
#include "monitoring/ServicoMonitoramento.h"

#include <map>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

const QString kAbortado = QStringLiteral("Operation aborted");
const QString kRecursoAutenticacao = QStringLiteral("Authenticate");
const QString kMensagemApi = QStringLiteral(
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros "
    "Comerciais, aba Sistema Monitoramento");
const QString kLoginNaoParametrizado =
    QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração");
// Members of a token request or reply that hold a secret.
const QStringList kCamposSecretos{QStringLiteral("password"), QStringLiteral("uuid"),
                                  QStringLiteral("access_token"), QStringLiteral("token"),
                                  QStringLiteral("refresh_token")};
constexpr int kLimiteRetorno = 2000;

QString naoParametrizadoNaApi(const QString &recurso, int idApi) {
    return QStringLiteral("Atenção, recurso ") + recurso + QStringLiteral(" não parametrizado na API ") +
           QString::number(idApi) + QStringLiteral(", verifique no console de Integração.");
}

QString textoResposta(const RespostaHttp &resposta) {
    return resposta.recebida() ? resposta.texto() : resposta.falha;
}

// The text of a number as the log and the messages show it: whole numbers without decimals.
QString textoNumero(double valor) {
    return QString::number(valor, 'f', valor == static_cast<qint64>(valor) ? 0 : 6);
}

bool sucessoPadrao(const RespostaHttp &resposta) {
    return resposta.status == 200 &&
           getCamposJsonString(resposta.texto(), QStringLiteral("success")) == QLatin1String("true");
}

} // namespace

MonitoramentoViagens::MonitoramentoViagens(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao) {
    aplicaConfiguracaoWeb(m_cliente, Configuracao());
}

MonitoramentoViagens::~MonitoramentoViagens() {
    // Rows of an interrupted command still reach the log.
    try {
        gravaLogPendente();
    } catch (const std::exception &) {
    }
}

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
    actionButton = textoAcao(acao);
    vErro = false;
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    vMsgRetorno.clear();
    // The registry does not change under a command: each resource is read once per command.
    m_recursos.clear();
    m_gravacoes.clear();
    m_emComando = true;
    m_logRetido = false;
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
        if (!erro.isNull())
            trataErroComando(acao, erro);
        m_emComando = false;
        gravaLogPendente();
    } catch (const Erro &e) {
        m_interacao.falhaNaoTratada(e.mensagem());
        erro = e.mensagem();
    } catch (const std::exception &e) {
        m_interacao.falhaNaoTratada(QString::fromLocal8Bit(e.what()));
        erro = QString::fromLocal8Bit(e.what());
    }
    m_emComando = false;
    m_logPendente.clear();
    m_gravacoes.clear();
    return erro.isNull() && concluido && !vErro;
}

RecursoIntegracao MonitoramentoViagens::recursoIntegracao(const QString &nome, int idApi) {
    auto api = m_recursos.find(idApi);
    if (api == m_recursos.end())
        api = m_recursos.emplace(idApi, RecursoIntegracao::leDaApi(m_banco, idApi)).first;
    const QString procurado = nome.toUpper();
    for (const RecursoIntegracao &r : api->second)
        if (r.nome_recurso == procurado)
            return r;
    // Not a resource of the API: the API's own columns, no resource.
    RecursoIntegracao r = api->second.empty() ? RecursoIntegracao() : api->second.front();
    r.nome_recurso.clear();
    r.recurso.clear();
    r.id_integracao_recurso = 0;
    r.dataInicial.clear();
    r.ponteiro = QDateTime();
    return r;
}

void MonitoramentoViagens::trataErroComando(Acao acao, const QString &erro) {
    const bool envia = acao == Acao::Envia;
    if (envia || acao == Acao::EnviaCarga) {
        // What the last reply's status says about the registry, instead of the raw error.
        if (vStatusCode == 400 || (vStatusCode == 404 && envia))
            vJsonRetorno = QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
        else if (vStatusCode == 403)
            vJsonRetorno = QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
        else if (vStatusCode == 401)
            vJsonRetorno =
                QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
        else
            vJsonRetorno = erro.compare(kAbortado, Qt::CaseInsensitive) == 0 ? QString() : erro;
        exibirLog(vJsonRetorno, Interacao::Cor::Vermelho);
    } else {
        vJsonRetorno = erro;
        exibirLog(vJsonRetorno, Interacao::Cor::Preto);
    }
    GravaLogIntegracao(envia ? vRecurso : m_ultimoNomeRecurso, 0, vIdentificador, vJsonRetorno, vJsonEnvio,
                       chaveRomaneio(), vStatusCode, vIdApi);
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
            registraFalha(999, QStringLiteral("Parametrização"), QString(),
                          QStringLiteral("API não encontrada"), kMensagemApi);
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
        return m_servico->resolve(*this, statusMonitoramento);
    case Acao::Cancela:
        if (!validaEAutentica(!apisul, autenticacao))
            return false;
        return m_servico->cancela(*this, statusMonitoramento);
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

// ------------------------------------------------------------------------------------------- validation

void MonitoramentoViagens::leStatusRomaneio() {
    Consulta q(m_banco, QStringLiteral("SELECT COALESCE(status_monitoramento, 0) AS status_monitoramento, "
                                       "split_part(id_integracao_apisul, '/', 1) AS \"NumeroSMP\", "
                                       "split_part(id_integracao_apisul, '/', 2) AS \"AnoSMP\" "
                                       "FROM kovra_ven.romaneio "
                                       "WHERE codigo_empresa = :codigo_empresa "
                                       "AND sequencial_romaneio = :sequencial_romaneio"));
    q.param(QStringLiteral("codigo_empresa"), vCodigoEmpresa)
        .param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
        .executa();
    statusMonitoramento = 0;
    NumeroSMP.clear();
    AnoSMP.clear();
    if (q.proxima()) {
        statusMonitoramento = q.inteiro(QStringLiteral("status_monitoramento"));
        NumeroSMP = q.texto(QStringLiteral("NumeroSMP"));
        AnoSMP = q.texto(QStringLiteral("AnoSMP"));
    }
}

bool MonitoramentoViagens::ValidaParametrizacao(const QString &AIntegracao, int) {
    leStatusRomaneio();
    const bool P = AIntegracao == QLatin1String("P");
    const bool T = AIntegracao == QLatin1String("T");
    const bool X = AIntegracao == QLatin1String("X");
    const bool A = AIntegracao == QLatin1String("A");
    const int status = statusMonitoramento;
    const QString romaneio = chaveRomaneio();
    bool resultado = true;
    auto falha = [&](const QString &recurso, const QString &identificador, const QString &mensagem) {
        registraFalha(999, recurso, QString(), identificador, mensagem);
        resultado = false;
    };
    const QString api = QStringLiteral("Parametrização");
    const QString naoEncontrada = QStringLiteral("API não encontrada");

    if (P && m_parametros.id_api_carga_pathfind.isNull())
        falha(api, naoEncontrada, kMensagemApi);
    else if (P && status != 3 && actionButton == QLatin1String("Cancela"))
        falha(QStringLiteral("Validação Romaneio "), QStringLiteral("Viagem não liberada"),
              QStringLiteral("Atenção viagem não liberada!"));
    if (X && m_parametros.id_api_ravex.isNull())
        falha(api, naoEncontrada, kMensagemApi);
    if (T && m_parametros.id_api_carga_trafegus.isNull())
        falha(api, naoEncontrada, kMensagemApi);
    else if (T && m_parametros.codigo_pgr_padrao.isNull())
        falha(
            api, QStringLiteral("Código PGR Padrão não encontrada"),
            QStringLiteral("Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
                           "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"));
    if (T && status == 1 && actionButton == QLatin1String("Envia"))
        falha(QStringLiteral("Validação Romaneio Trafegus"), romaneio,
              QStringLiteral("Atenção Viagem Agendada, utilize a opção resolve!"));
    if (T && status == 3 && actionButton == QLatin1String("Cancela"))
        falha(QStringLiteral("Validação Romaneio Trafegus"), romaneio,
              QStringLiteral("Atenção, Viagem Cancelada"));
    if (!X) {
        const QString recurso = P   ? QStringLiteral("Validação Romaneio Pathfind")
                                : A ? QStringLiteral("Validação Romaneio Apisul")
                                    : QStringLiteral("Validação Romaneio Trafegus");
        // Apisul only notes its states here: its own commands decide what they allow.
        auto estado = [&](const QString &mensagem) {
            if (A) {
                vStatusCode = 999;
                vIdentificador = romaneio;
                vJsonEnvio.clear();
            } else {
                falha(recurso, romaneio, mensagem);
            }
        };
        if (status == 0 && actionButton == QLatin1String("Resolve"))
            falha(recurso, romaneio, QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia"));
        if (status == 3 &&
            (actionButton == QLatin1String("Envia") || actionButton == QLatin1String("Resolve")))
            estado(P ? QStringLiteral("Viagem Liberada") : QStringLiteral("Atenção Viagem Cancelada"));
        if (status == 2 && actionButton == QLatin1String("Envia"))
            estado(P ? QStringLiteral("Viagem em Liberação, utilize a opção Resolve")
                     : QStringLiteral("Atenção Viagem Enviada!"));
    }
    if (!P)
        return resultado;

    // Every order of a PathFind manifest needs its route id and point of interest from the route import.
    Consulta semId(m_banco,
                   QStringLiteral("SELECT min(sequencial_pedido) AS pedido FROM kovra_ven.pedido "
                                  "WHERE sequencial_romaneio = :sequencial_romaneio "
                                  "AND codigo_empresa = :codigo_empresa AND rota_monitoramento_id IS NULL"));
    semId.param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
        .param(QStringLiteral("codigo_empresa"), vCodigoEmpresa);
    const QVariant pedidoSemId = semId.primeiroValor();
    if (!pedidoSemId.isNull())
        falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem id de monitoramento"),
              QStringLiteral("Atenção, pedido ") + pedidoSemId.toString() +
                  QStringLiteral(" não possui id de monitoramento informado "));
    if (!resultado)
        return false;

    Consulta poi(m_banco,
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
        Consulta primeiro(m_banco, QStringLiteral("SELECT min(sequencial_pedido) FROM kovra_ven.pedido "
                                                  "WHERE sequencial_romaneio = :sequencial_romaneio "
                                                  "AND codigo_empresa = :codigo_empresa"));
        primeiro.param(QStringLiteral("sequencial_romaneio"), vSequencialRomaneio)
            .param(QStringLiteral("codigo_empresa"), vCodigoEmpresa);
        falha(QStringLiteral("Validação Romaneio"), QStringLiteral("Pedido sem poi de monitoramento"),
              QStringLiteral("Atenção, pedido ") + primeiro.primeiroValor().toString() +
                  QStringLiteral(" não possui poi de monitoramento informado "));
    }
    return resultado;
}

// --------------------------------------------------------------------------------------- authentication

bool MonitoramentoViagens::Autenticacao(const QString &ARecurso, int AIdAPI) {
    exibirLog(QStringLiteral("Executando Autenticação"), Interacao::Cor::Preto);
    const RecursoIntegracao recurso = recursoIntegracao(ARecurso, AIdAPI);
    m_ultimoNomeRecurso = recurso.nome_recurso;
    guardaSegredo(recurso.senha);
    guardaSegredo(recurso.token);
    if (!recurso.temLogin())
        registraFalha(999, kRecursoAutenticacao, QString(), QStringLiteral("Autenticação Pendente"),
                      kLoginNaoParametrizado);
    if (!recurso.registrado(ARecurso))
        registraFalha(999, kRecursoAutenticacao, QString(), QStringLiteral("Recurso Pendente"),
                      naoParametrizadoNaApi(ARecurso, AIdAPI));
    if (vErro)
        throw AbortoSilencioso();

    const QString &layout = m_parametros.layout_integracao;
    if (layout == QLatin1String("T")) {
        m_cliente.autenticacaoBasica(recurso.usuario, recurso.senha);
        return true;
    }
    if (layout != QLatin1String("P") && layout != QLatin1String("X"))
        return true;

    if (recurso.tokenValido(QDateTime::currentDateTime())) {
        accessToken = recurso.token;
    } else if (!obtemToken(recurso, ARecurso, AIdAPI)) {
        return false;
    }
    m_cliente.autenticacaoPortador(accessToken);
    return true;
}

bool MonitoramentoViagens::obtemToken(const RecursoIntegracao &recurso, const QString &ARecurso, int AIdAPI) {
    const bool ravex = m_parametros.layout_integracao == QLatin1String("X");
    RequisicaoHttp pedido;
    pedido.metodo = QStringLiteral("POST");
    pedido.url = recurso.recurso;
    Json corpoLog;
    if (ravex) {
        pedido.formulario = {{QStringLiteral("password"), recurso.senha},
                             {QStringLiteral("username"), recurso.usuario},
                             {QStringLiteral("grant_type"), QStringLiteral("password")}};
        for (const CampoFormulario &campo : pedido.formulario)
            corpoLog[campo.nome.toStdString()] = campo.valor.toStdString();
    } else {
        Json corpo;
        corpo["operationCode"] = recurso.operador.toStdString();
        corpo["userCode"] = recurso.usuario.toStdString();
        corpo["uuid"] = recurso.senha.toStdString();
        pedido.corpo = QByteArray::fromStdString(corpo.dump());
        corpoLog = corpo;
    }
    // The request holds the password: the log keeps it masked.
    const QString envio = mascaraCamposJson(QString::fromStdString(corpoLog.dump()), kCamposSecretos);

    // The token request goes without the authentication of an earlier token.
    m_cliente.semAutenticacao();
    const RespostaHttp resposta = m_cliente.executa(pedido);
    QString token;
    if (resposta.recebida() && resposta.status < 500) {
        const Json lido = Json::parse(resposta.corpo.toStdString(), nullptr, false);
        const char *membro = ravex ? "access_token" : "token";
        if (!lido.is_discarded() && lido.is_object() && lido.contains(membro) && lido[membro].is_string())
            token = QString::fromStdString(lido[membro].get<std::string>());
    }
    const QString retorno = mascaraCamposJson(textoResposta(resposta), kCamposSecretos);
    if (token.isEmpty()) {
        registraFalha(static_cast<int>(resposta.status), kRecursoAutenticacao, envio,
                      QStringLiteral("Validação Token Pendente"),
                      QStringLiteral("Erro ao executar ") + retorno);
        GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token Falha"), retorno, envio,
                           chaveRomaneio(), 999, AIdAPI);
        return false;
    }
    accessToken = token;
    guardaSegredo(token);
    gravaTokenApi(m_banco, AIdAPI, token);
    // The registry as this command read it holds the old token.
    m_recursos.erase(AIdAPI);
    GravaLogIntegracao(ARecurso, 0, QStringLiteral("Atualização Token"), retorno, envio, chaveRomaneio(),
                       static_cast<int>(resposta.status), AIdAPI);
    return true;
}

// ---------------------------------------------------------------------------------------------- requests

RespostaMonitoramento MonitoramentoViagens::requisita(const RequisicaoMonitoramento &r) {
    const QString nome = r.nome.isEmpty() ? r.recurso : r.nome;
    // Some calls of a loop announce nothing of their own: the loop already named the record.
    if (!r.mensagemInicio.isEmpty())
        exibirLog(r.mensagemInicio, Interacao::Cor::Preto);
    const RecursoIntegracao recurso = recursoIntegracao(r.recurso, vIdApi);
    m_ultimoNomeRecurso = recurso.nome_recurso;
    guardaSegredo(recurso.senha);
    if (!recurso.temLogin() || !recurso.registrado(r.recurso)) {
        if (!recurso.temLogin())
            registraFalha(999, nome, QString(), QStringLiteral("Autenticação Pendente"),
                          kLoginNaoParametrizado);
        else
            registraFalha(999, nome, QString(), QStringLiteral("Recurso Pendente"),
                          naoParametrizadoNaApi(r.recurso, vIdApi));
        if (r.semRecursoEncerra)
            throw AbortoSilencioso();
        RespostaMonitoramento semRecurso;
        semRecurso.status = 999;
        return semRecurso;
    }

    RequisicaoHttp pedido;
    pedido.metodo = r.metodo;
    pedido.url = substituiMarcadores(recurso.recurso, r.marcadores);
    if (!r.sufixoUrl.isEmpty())
        pedido.url += codificaUrl(r.sufixoUrl);
    for (size_t i = 0; i < r.parametrosUrl.size(); ++i)
        pedido.url += (i == 0 ? QString() : QStringLiteral("&")) + r.parametrosUrl[i].first + u'=' +
                      codificaUrl(r.parametrosUrl[i].second);
    pedido.cabecalhos = r.cabecalhos;
    const bool get = r.metodo.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0;
    if (!get)
        pedido.corpo = r.corpo;
    const QString envio = r.urlComoEnvio ? pedido.url : get ? QString() : QString::fromUtf8(r.corpo);

    const RespostaHttp resposta = m_cliente.executa(pedido);
    // A bearer token the service refuses (revoked, or the service restarted) is forgotten, so the next
    // command asks for a new one instead of failing with it until its 120 minutes are over.
    const QString &layout = m_parametros.layout_integracao;
    if (resposta.status == 401 && (layout == QLatin1String("P") || layout == QLatin1String("X")))
        gravaTokenApi(m_banco, vIdApi, QString());
    RespostaMonitoramento resultado;
    resultado.status = resposta.status;
    resultado.texto = textoResposta(resposta);
    resultado.envio = envio;
    vStatusCode = static_cast<int>(resposta.status);

    QString erroStatus;
    if (r.validaStatus && resposta.recebida()) {
        try {
            r.validaStatus(resposta.status);
        } catch (const Erro &e) {
            erroStatus = e.mensagem();
        }
    }
    const bool lida = resposta.recebida() && resposta.status < 500 && erroStatus.isNull();
    bool ok = lida && (r.sucesso ? r.sucesso(resposta) : sucessoPadrao(resposta));
    if (!ok && lida && r.recusada && r.recusada(resposta)) {
        resultado.recusada = true;
        const QString mensagem = r.mensagemRecusa ? r.mensagemRecusa(resposta) : resultado.texto;
        if (r.recusaMarcaErro)
            registraFalha(vStatusCode, nome, envio, r.identificadorPendente, mensagem);
        else
            exibirLog(mensagem, r.corRecusa);
        return resultado;
    }
    if (ok && (!r.tabela.isEmpty() || r.efeito)) {
        if (!r.campoId.isEmpty())
            resultado.id = getCamposJsonString(resultado.texto, r.campoId);
        try {
            if (!r.tabela.isEmpty()) {
                const QVariant valor = !r.campoId.isEmpty()
                                           ? (resultado.id.isEmpty() ? QVariant() : QVariant(resultado.id))
                                           : r.valorGravado;
                const QString sql = QStringLiteral("UPDATE ") + r.tabela + QStringLiteral(" SET ") +
                                    r.coluna + QStringLiteral(" = :valor WHERE ") + r.colunaChave +
                                    QStringLiteral(" = :chave");
                std::unique_ptr<Consulta> &grava = m_gravacoes[sql];
                if (!grava)
                    grava = std::make_unique<Consulta>(m_banco, sql);
                grava->param(QStringLiteral("valor"), valor)
                    .param(QStringLiteral("chave"), r.chave)
                    .executaProtegida();
            }
            if (r.efeito)
                r.efeito(resultado.id);
        } catch (const Erro &e) {
            ok = false;
            resultado.texto = e.mensagem();
        }
    }
    if (ok && !r.logSucesso) {
        if (!r.mensagemSucesso.isEmpty())
            exibirLog(r.mensagemSucesso, r.corSucesso);
        resultado.ok = true;
        return resultado;
    }
    if (ok) {
        // A step that is only one part of a record (the order before its items) says nothing of its own.
        if (!r.mensagemSucesso.isEmpty())
            exibirLog(r.mensagemSucesso, r.corSucesso);
        GravaLogIntegracao(r.recurso, r.operacao,
                           r.identificadorRetornado ? resultado.id : r.identificadorSucesso, resultado.texto,
                           envio, r.chaveLog.isNull() ? resultado.id : r.chaveLog, vStatusCode, vIdApi);
        resultado.ok = true;
        return resultado;
    }
    const QString textoFalha = r.textoFalha ? r.textoFalha(resultado.texto) : resultado.texto;
    if (!r.identificadorLogFalha.isEmpty())
        GravaLogIntegracao(r.recurso, r.operacao, r.identificadorLogFalha, resultado.texto, envio,
                           getCamposJsonString(resultado.texto, QStringLiteral("id")), vStatusCode, vIdApi);
    registraFalha(vStatusCode, nome, r.urlComoEnvio ? r.prefixoUrlFalha + pedido.url : envio,
                  r.identificadorPendente,
                  r.mensagemFalha.isEmpty() ? r.prefixoFalha + textoFalha + r.sufixoFalha : r.mensagemFalha);
    if (!erroStatus.isNull())
        throw Erro(erroStatus);
    if (r.falhaComErro)
        throw Erro(textoFalha.isEmpty() ? resultado.texto : textoFalha);
    if (r.encerraComando)
        throw AbortoSilencioso();
    return resultado;
}

// ---------------------------------------------------------------------------------------------------- log

void MonitoramentoViagens::GravaLogIntegracao(const QString &recurso, int operacao,
                                              const QString &identificador, const QString &retorno,
                                              const QString &envio, const QString &chave, int statusCode,
                                              int idApi) {
    static const char *const palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    const QString palavra =
        operacao >= 0 && operacao <= 4 ? QString::fromUtf8(palavras[operacao]) : QString();
    const QString textoIdentificador =
        identificador.isEmpty() ? palavra : identificador + QLatin1Char(' ') + palavra;
    QString situacao;
    int resolve = 1;
    if (statusCode >= 200 && statusCode <= 299) {
        situacao = QStringLiteral("Integração Concluida");
        resolve = 0;
    } else if (statusCode >= 300 && statusCode <= 414) {
        situacao = QStringLiteral("Integração Pendente (Cliente)");
    } else if (statusCode >= 500 && statusCode <= 511) {
        situacao = QStringLiteral("Integração Pendente (Servidor)");
    } else if (statusCode == 999) {
        situacao = QStringLiteral("Integração Pendente (Falha)");
    } else {
        situacao = QStringLiteral("ERRO DESCONHECIDO");
    }

    const RecursoIntegracao r = recursoIntegracao(recurso, idApi);
    if (!r.registrado(recurso))
        return;
    LinhaLog linha;
    linha.id_integracao_recurso = r.id_integracao_recurso;
    // The row's time to the second, in local time: converted once per second, not once per call of a loop.
    const qint64 segundo = QDateTime::currentSecsSinceEpoch();
    if (segundo != m_segundoLog) {
        m_segundoLog = segundo;
        m_horaLog = QDateTime::fromSecsSinceEpoch(segundo);
    }
    linha.timestamp_log = m_horaLog;
    linha.identificador = semSegredos(textoIdentificador);
    linha.chave = semSegredos(chave);
    linha.situacao = situacao;
    linha.json_envio = semSegredos(envio);
    linha.json_retorno = semSegredos(retorno).left(kLimiteRetorno);
    linha.mensagem_retorno = m_parametros.layout_integracao == QLatin1String("T")
                                 ? semSegredos(vMsgRetorno).left(kLimiteRetorno)
                                 : linha.json_retorno;
    linha.resolve_integracao = resolve;
    // The pointer is where the next route retrieval starts, so the route retrieval moves its own. For the
    // authentication resource it is also the start of the stored token's 120 minutes: only a call that
    // succeeded may extend them, or a revoked token would be reused after every failed renewal.
    const bool autenticacao = recurso.compare(kRecursoAutenticacao, Qt::CaseInsensitive) == 0;
    // The command's failure row names the resource as the registry spells it (upper case): a failed
    // retrieval must not move the window either.
    linha.movePonteiro = recurso.compare(QLatin1String("obterRotas"), Qt::CaseInsensitive) != 0 &&
                         !(resolve == 1 && autenticacao);
    if (m_logPendente.empty())
        m_idadeLog.start();
    m_logPendente.push_back(std::move(linha));
    // Inside a command the rows of its calls are written together, at most a second or 500 rows
    // late, so a long loop of calls does not wait on the database after each one. The token's row is
    // written at once: the next command reads its pointer.
    if (!m_emComando || autenticacao ||
        (!m_logRetido && (m_logPendente.size() >= 500 || m_idadeLog.elapsed() >= 1000)))
        gravaLogPendente();
}

void MonitoramentoViagens::gravaLogPendente() {
    if (m_logPendente.empty())
        return;
    std::vector<LinhaLog> linhas;
    linhas.swap(m_logPendente);
    // One statement for all the rows: each column goes as one array, so the statement has a few parameters
    // whatever the number of rows.
    QVariantList recursos, momentos, identificadores, chaves, situacoes, envios, retornos, mensagens, resolve;
    std::map<int, QDateTime> ponteiros; // newest pointer of each resource the rows move
    for (const LinhaLog &l : linhas) {
        recursos << l.id_integracao_recurso;
        momentos << l.timestamp_log;
        identificadores << l.identificador;
        chaves << l.chave;
        situacoes << l.situacao;
        envios << l.json_envio;
        retornos << l.json_retorno;
        // Only Trafegus keeps a message of its own; the others repeat the reply, sent once.
        mensagens << (l.mensagem_retorno == l.json_retorno ? QVariant() : QVariant(l.mensagem_retorno));
        resolve << l.resolve_integracao;
        if (l.movePonteiro)
            ponteiros[l.id_integracao_recurso] = l.timestamp_log;
    }
    QVariantList ponteiroRecursos, ponteiroMomentos;
    for (const auto &[recurso, momento] : ponteiros) {
        ponteiroRecursos << recurso;
        ponteiroMomentos << momento;
    }
    // The rows and the pointers they move in one statement.
    executaSql(
        m_banco,
        QStringLiteral("WITH linhas AS (INSERT INTO kovra_mat.integracao_log (id_integracao_log, "
                       "id_integracao_recurso, timestamp_log, identificador, chave, situacao, json_envio, "
                       "json_retorno, mensagem_retorno, resolve_integracao) SELECT ") +
            ExpressaoProximoSequencial(QStringLiteral("kovra_mat.sq_integracao_log")) +
            QStringLiteral(
                ", l.id_integracao_recurso, l.timestamp_log, l.identificador, l.chave, l.situacao, "
                "l.json_envio, l.json_retorno, COALESCE(l.mensagem_retorno, l.json_retorno), "
                "l.resolve_integracao FROM unnest(CAST(:recursos AS integer[]), "
                "CAST(:momentos AS timestamp(0) without time zone[]), CAST(:identificadores AS text[]), "
                "CAST(:chaves AS text[]), CAST(:situacoes AS text[]), CAST(:envios AS text[]), "
                "CAST(:retornos AS text[]), CAST(:mensagens AS text[]), CAST(:resolve AS integer[])) "
                "AS l(id_integracao_recurso, timestamp_log, identificador, chave, situacao, json_envio, "
                "json_retorno, mensagem_retorno, resolve_integracao) RETURNING 1) "
                "UPDATE kovra_mat.integracao_recurso r SET ponteiro_integracao = p.momento "
                "FROM unnest(CAST(:ponteiro_recursos AS integer[]), "
                "CAST(:ponteiro_momentos AS timestamp(0) without time zone[])) AS p(id, momento) "
                "WHERE r.id_integracao_recurso = p.id"),
        {{QStringLiteral("recursos"), TextoMatriz(recursos)},
         {QStringLiteral("momentos"), TextoMatriz(momentos)},
         {QStringLiteral("identificadores"), TextoMatriz(identificadores)},
         {QStringLiteral("chaves"), TextoMatriz(chaves)},
         {QStringLiteral("situacoes"), TextoMatriz(situacoes)},
         {QStringLiteral("envios"), TextoMatriz(envios)},
         {QStringLiteral("retornos"), TextoMatriz(retornos)},
         {QStringLiteral("mensagens"), TextoMatriz(mensagens)},
         {QStringLiteral("resolve"), TextoMatriz(resolve)},
         {QStringLiteral("ponteiro_recursos"), TextoMatriz(ponteiroRecursos)},
         {QStringLiteral("ponteiro_momentos"), TextoMatriz(ponteiroMomentos)}});
}

void MonitoramentoViagens::gravaPonteiro(const QString &nome, const QDateTime &momento) {
    const RecursoIntegracao r = recursoIntegracao(nome, vIdApi);
    if (!r.registrado(nome))
        return;
    executaSql(m_banco,
               QStringLiteral("UPDATE kovra_mat.integracao_recurso SET ponteiro_integracao = :momento "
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
    const QString linha = semSegredos(texto);
    m_progresso.append(linha);
    m_interacao.registro(linha, cor);
}

QString MonitoramentoViagens::textoProgresso() const {
    return m_progresso.join(QLatin1Char('\n'));
}

RecursoIntegracao MonitoramentoViagens::parametrosIntegracao(const QString &nome) {
    const RecursoIntegracao recurso = recursoIntegracao(nome, vIdApi);
    m_ultimoNomeRecurso = recurso.nome_recurso;
    return recurso;
}

void MonitoramentoViagens::registraFalha(int statusCode, const QString &recurso, const QString &jsonEnvio,
                                         const QString &identificador, const QString &mensagem) {
    vStatusCode = statusCode;
    vRecurso = recurso;
    vJsonEnvio = jsonEnvio;
    vIdentificador = identificador;
    vErro = true;
    exibirLog(mensagem, Interacao::Cor::Vermelho);
}

void MonitoramentoViagens::guardaSegredo(const QString &segredo) {
    if (!segredo.isEmpty() && !m_segredos.contains(segredo))
        m_segredos.append(segredo);
}

QString MonitoramentoViagens::semSegredos(QString texto) const {
    for (const QString &segredo : m_segredos)
        texto.replace(segredo, QStringLiteral("****"));
    return texto;
}
