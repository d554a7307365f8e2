/*
 * Runs an integration command from start to end and turns whatever goes wrong in it into a
 * message, a log row and a false result. executa() resets the state, calls the operation it is
 * given, and sends an exception to trataErroComando(). Steps inside the operation report through
 * registraFalha(), which fills m_falha and m_erro, the state the final handling reads. Resources
 * of an API are read from the database once and kept in m_recursos until a command starts or a
 * pointer moves.
 */
#include "integration/ComandoIntegracao.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "common/web/ConfiguracaoWeb.h"

namespace {

// The text a silent abort leaves as its error; trataErroComando() compares with it to know that
// the user was already told.
const QString kAbortado = QStringLiteral("Operation aborted");

// The text of a number as the log and the messages show it: whole numbers without decimals.
QString textoNumero(double valor) {
    // So 1234 gives "1234" and 1.5 gives "1.500000".
    return QString::number(valor, 'f', valor == static_cast<qint64>(valor) ? 0 : 6);
}

} // namespace

ComandoIntegracao::ComandoIntegracao(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao), m_log(banco) {
    aplicaConfiguracaoWeb(m_cliente, m_configuracao);
}

ComandoIntegracao::~ComandoIntegracao() = default;

// vCodigoEmpresa has to be set before, since it picks the company whose parameters are read.
void ComandoIntegracao::leParametros() {
    m_parametros = ParametrosMonitoramento::le(m_banco, vCodigoEmpresa);
}

// The key under which the log rows of a romaneio are written, both by the authentication and by
// the final error handling.
QString ComandoIntegracao::chaveRomaneio() const {
    return textoNumero(vSequencialRomaneio);
}

QString ComandoIntegracao::recursoAutenticacao() {
    return QStringLiteral("Authenticate");
}

QString ComandoIntegracao::mensagemApiNaoParametrizada() {
    return QStringLiteral("Atenção, API para comunicação com sistema de monitoramento não parametrizada. "
                          "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento");
}

// Tells the user and records the failure, then returns false for the caller to stop on; it does
// not throw. Only a null id is refused here.
bool ComandoIntegracao::exigeApi(const QVariant &idApiServico) {
    if (!idApiServico.isNull())
        return true;
    registraFalha({999, QStringLiteral("Parametrização"), QString(), QStringLiteral("API não encontrada")},
                  mensagemApiNaoParametrizada());
    return false;
}

// True needs three things: no exception, an operation that returned true, and no failure recorded
// on the way. Exceptions derived from std::exception do not leave this method; they end as an
// error text.
bool ComandoIntegracao::executa(const QString &nome, FalhaComando falha,
                                const std::function<bool()> &operacao) {
    m_actionButton = nome;
    // Cleared first because it takes part in the result: a flag left from the previous command
    // would make a good one return false.
    m_erro = false;
    m_falha.recurso.clear();
    m_falha.envio.clear();
    m_falha.identificador.clear();
    m_mensagemRetorno.clear();
    // The settings file and the registry do not change under a command: each is read once per command.
    m_configuracao = Configuracao();
    // Applied again for each command, so a settings file edited between two commands takes effect
    // without a new object.
    aplicaConfiguracaoWeb(m_cliente, m_configuracao);
    preparaComando();
    m_recursos.clear();
    // A null text means no exception was caught. An empty one would still count as an error, hence
    // isNull() and not isEmpty() below.
    QString erro;
    bool concluido = false;
    try {
        concluido = operacao();
    } catch (const AbortoSilencioso &) {
        erro = kAbortado;
    } catch (const Erro &e) {
        erro = e.mensagem();
    } catch (const std::exception &e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    // Writing the log can fail too, for instance on a lost connection. It has a try of its own so
    // that such a failure is shown and makes the command false instead of escaping to the caller.
    try {
        // Rows a flow held back while its transaction was open, whichever way it ended.
        m_log.gravaRetidos();
        if (!erro.isNull())
            trataErroComando(falha, erro);
    } catch (const Erro &e) {
        m_interacao.falhaNaoTratada(e.mensagem());
        erro = e.mensagem();
    } catch (const std::exception &e) {
        m_interacao.falhaNaoTratada(QString::fromLocal8Bit(e.what()));
        erro = QString::fromLocal8Bit(e.what());
    }
    return erro.isNull() && concluido && !m_erro;
}

RecursoIntegracao ComandoIntegracao::parametrosIntegracao(const QString &nome) {
    return recursoDaApi(nome, vIdApi);
}

// Finds a resource by name in the API's list, reading the list on first use. The result is a copy,
// so the fields blanked further down do not touch the cached entries.
RecursoIntegracao ComandoIntegracao::recursoDaApi(const QString &nome, int idApi) {
    auto api = m_recursos.find(idApi);
    if (api == m_recursos.end())
        api = m_recursos.emplace(idApi, RecursoIntegracao::leDaApi(m_banco, idApi)).first;
    // The search text is raised to upper case and compared exactly, so "obterRotas" matches an
    // entry held as "OBTERROTAS".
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
    // Remembered because a failure outside the sending flow has no resource of its own to be
    // logged under.
    m_ultimoNomeRecurso = achado.nome_recurso;
    return achado;
}

// Chooses the text for the user and the log, then writes the failure's row. An error of kind Outra
// keeps its raw text; for the others the last status decides.
void ComandoIntegracao::trataErroComando(FalhaComando falha, const QString &erro) {
    const bool envia = falha == FalhaComando::Envio;
    QString jsonRetorno;
    if (falha != FalhaComando::Outra) {
        // What the last reply's status says about the registry, instead of the raw error.
        const int status = m_falha.status;
        // A 404 is blamed on the address only when sending. In another flow it falls to the last
        // branch and keeps the error's own text.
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
    // A sending failure is logged under the resource that failed, the others under the last one
    // looked up. If that resource is not registered, GravaLogIntegracao() writes nothing.
    GravaLogIntegracao(envia ? m_falha.recurso : m_ultimoNomeRecurso, 0, m_falha.identificador, jsonRetorno,
                       m_falha.envio, chaveRomaneio(), m_falha.status, vIdApi);
}

// --------------------------------------------------------------------------------------- authentication

bool ComandoIntegracao::Autenticacao(const QString &ARecurso, int) {
    // The company's monitoring letter decides how the service is authenticated: T basic, X and P a
    // token, anything else none. It comes from m_parametros, so leParametros() has to run first.
    const QString &layout = m_parametros.layout_integracao;
    const ModoAutenticacao modo = layout == QLatin1String("T")   ? ModoAutenticacao::Basica
                                  : layout == QLatin1String("X") ? ModoAutenticacao::TokenRavex
                                  : layout == QLatin1String("P") ? ModoAutenticacao::TokenPathFind
                                                                 : ModoAutenticacao::Nenhuma;
    m_autenticador.autentica(ARecurso, modo, chaveRomaneio());
    return true;
}

// ---------------------------------------------------------------------------------------------- calls

const PoliticaServico &ComandoIntegracao::politica() const {
    // The default is shared by all commands and built once; a command that set m_politica has its
    // own used instead.
    static const PoliticaSucesso padrao;
    return m_politica ? *m_politica : padrao;
}

Desfecho ComandoIntegracao::requisita(const RequisicaoMonitoramento &requisicao) {
    return m_motor.executa(requisicao, politica());
}

void ComandoIntegracao::GravaLogIntegracao(const QString &recurso, int operacao, const QString &identificador,
                                           const QString &retorno, const QString &envio, const QString &chave,
                                           int statusCode, int idApi) {
    const RecursoIntegracao r = recursoDaApi(recurso, idApi);
    // A row hangs on a resource id, so a name the API does not have leaves no row and raises no
    // error.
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
    const bool autenticacao = recurso.compare(recursoAutenticacao(), Qt::CaseInsensitive) == 0;
    // Two cases hold the pointer still: obterRotas, whatever its status, and the authentication
    // resource with a status that resolvido() rejects. A failed call of another resource still
    // moves it.
    linha.movePonteiro = recurso.compare(QLatin1String("obterRotas"), Qt::CaseInsensitive) != 0 &&
                         !(!LogIntegracao::resolvido(statusCode) && autenticacao);
    m_log.grava(linha);
}

void ComandoIntegracao::gravaPonteiro(const QString &nome, const QDateTime &momento) {
    const RecursoIntegracao r = parametrosIntegracao(nome);
    // A resource the API does not have has no row to update, so the call does nothing.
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

// A double holds whole numbers exactly up to 2 to the 53rd power, and textoNumero() prints them
// without decimals.
double ComandoIntegracao::Sequence(const QString &ANome_Sequence) {
    return ProximoSequencial(m_banco, ANome_Sequence);
}

// Each text goes two ways: to the list textoProgresso() joins, and at once to the user with its
// colour.
void ComandoIntegracao::exibirLog(const QString &texto, Interacao::Cor cor) {
    m_progresso.append(texto);
    m_interacao.registro(texto, cor);
}

QString ComandoIntegracao::textoProgresso() const {
    return m_progresso.join(QLatin1Char('\n'));
}

void ComandoIntegracao::registraFalha(const FalhaPasso &falha, const QString &mensagem) {
    registraFalha(falha);
    exibirLog(mensagem, Interacao::Cor::Vermelho);
}

// A later failure replaces the earlier one, so the final handling sees the last. m_erro stays true
// until the next executa(), even if the steps after it succeed.
void ComandoIntegracao::registraFalha(const FalhaPasso &falha) {
    m_falha = falha;
    m_erro = true;
}

// For a reply the service's policy refused: records the outcome's failure and shows the message
// built for it, using the same policy that requisita() passed to the engine.
void ComandoIntegracao::recusaComoFalha(const RequisicaoMonitoramento &r, const Desfecho &d) {
    registraFalha(d.falha, MotorRequisicao::mensagemFalha(r, politica(), d.texto));
}
