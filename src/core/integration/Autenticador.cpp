/*
 * Prepares the HTTP client with the credentials the later calls of a command go out with.
 * autentica() first checks what the registry says of the login resource, then sets basic
 * credentials, or reuses the stored token, or has pedeToken() ask for a new one. Log, registry,
 * client and failure all go through the command's context. A new token is written to the registry,
 * and the registry copy held by the command is then dropped so that later reads see it.
 */
#include "integration/Autenticador.h"

#include "common/Erros.h"
#include "integration/LeitorJson.h"
#include "integration/MotorRequisicao.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Names this step in the recorded failures. It is a label: the resource looked up is the one the
// caller passes.
const QString kRecursoAutenticacao = QStringLiteral("Authenticate");
// Members of a token request or reply that hold a secret.
const QStringList kCamposSecretos{QStringLiteral("password"), QStringLiteral("uuid"),
                                  QStringLiteral("access_token"), QStringLiteral("token"),
                                  QStringLiteral("refresh_token")};

} // namespace

void Autenticador::autentica(const QString &ARecurso, ModoAutenticacao modo, const QString &chaveLog) {
    m_contexto.exibirLog(QStringLiteral("Executando Autenticação"), Interacao::Cor::Preto);
    const RecursoIntegracao recurso = m_contexto.parametrosIntegracao(ARecurso);
    // Both checks run before the command ends, so a user with two things missing reads both
    // messages at once.
    bool falhou = false;
    if (!recurso.temLogin()) {
        m_contexto.registraFalha(
            {999, kRecursoAutenticacao, QString(), QStringLiteral("Autenticação Pendente")},
            QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"));
        falhou = true;
    }
    // These checks come before the mode is looked at, so even an API that needs no authentication
    // must have its login resource registered.
    if (!recurso.registrado(ARecurso)) {
        m_contexto.registraFalha({999, kRecursoAutenticacao, QString(), QStringLiteral("Recurso Pendente")},
                                 QStringLiteral("Atenção, recurso ") + ARecurso +
                                     QStringLiteral(" não parametrizado na API ") +
                                     QString::number(m_contexto.idApi()) +
                                     QStringLiteral(", verifique no console de Integração."));
        falhou = true;
    }
    if (falhou)
        throw AbortoSilencioso();

    switch (modo) {
    case ModoAutenticacao::Nenhuma:
        return;
    case ModoAutenticacao::Basica:
        // Nothing is sent here: the credentials are set on the client and travel with the calls
        // that follow.
        m_contexto.cliente().autenticacaoBasica(recurso.usuario, recurso.senha);
        return;
    case ModoAutenticacao::TokenRavex:
    case ModoAutenticacao::TokenPathFind:
        break;
    }
    // A stored token that is still valid saves the request to the service; otherwise pedeToken()
    // either fills m_token or throws, so the line after never hands over a token that was not
    // obtained.
    if (recurso.tokenValido(QDateTime::currentDateTime()))
        m_token = recurso.token;
    else
        pedeToken(recurso, modo == ModoAutenticacao::TokenRavex, chaveLog);
    m_contexto.cliente().autenticacaoPortador(m_token);
}

// Asks the service for a token and leaves it in m_token, in the registry and, masked, in the log.
// Ravex takes a form and PathFind a JSON body, but both go by POST to the address of the login
// resource.
void Autenticador::pedeToken(const RecursoIntegracao &recurso, bool ravex, const QString &chaveLog) {
    RequisicaoHttp pedido;
    pedido.metodo = QStringLiteral("POST");
    pedido.url = recurso.recurso;
    // A JSON copy of what is sent, for the log alone. The form fields are put into it by name
    // because the masking finds secrets by JSON member.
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
    // The request holds the password and the reply the token: both enter a text with them masked.
    const QString envio = mascaraCamposJson(QString::fromStdString(corpoLog.dump()), kCamposSecretos);

    // The token request goes without the authentication of an earlier token.
    ClienteHttp &cliente = m_contexto.cliente();
    cliente.semAutenticacao();
    const RespostaHttp resposta = cliente.executa(pedido);
    QString token;
    // A reply of 500 or above is not searched for a token; one of 400 is, and simply yields none
    // if the member is not there.
    if (resposta.recebida() && resposta.status < 500) {
        // The last argument turns parse exceptions off: a page of HTML in place of JSON gives a
        // discarded value, which ends as an empty token and takes the logged failure path below.
        const Json lido = Json::parse(resposta.corpo.toStdString(), nullptr, false);
        const char *membro = ravex ? "access_token" : "token";
        // The order matters: contains() comes before the index, since reading an absent member of
        // a const object is undefined, and is_string() before get(), which would throw on a number
        // or null.
        if (!lido.is_discarded() && lido.is_object() && lido.contains(membro) && lido[membro].is_string())
            token = QString::fromStdString(lido[membro].get<std::string>());
    }
    // Without a reply the client's own failure text takes its place, so the log row always says
    // what happened.
    const QString retorno =
        mascaraCamposJson(resposta.recebida() ? resposta.texto() : resposta.falha, kCamposSecretos);
    RegistroLog linha;
    linha.idRecurso = recurso.id_integracao_recurso;
    linha.chave = chaveLog;
    linha.envio = envio;
    linha.retorno = retorno;
    if (token.isEmpty()) {
        // The stored token stays as it was; the failed login does not extend its 120 minutes.
        linha.identificador = QStringLiteral("Atualização Token Falha");
        linha.status = 999;
        linha.movePonteiro = false;
        m_contexto.log().grava(linha);
        // The failure carries the reply's real status while the log row has 999; the command's
        // error handling needs the real one to choose its message, such as 401 for wrong
        // credentials.
        m_contexto.registraFalha({static_cast<int>(resposta.status), kRecursoAutenticacao, envio,
                                  QStringLiteral("Validação Token Pendente")},
                                 QStringLiteral("Erro ao executar ") + retorno);
        throw AbortoSilencioso();
    }
    // Reached with a token in hand, so a failed request leaves the earlier m_token and the
    // registry as they were.
    m_token = token;
    gravaTokenApi(m_contexto.banco(), recurso.id_integracao_api, token);
    linha.identificador = QStringLiteral("Atualização Token");
    linha.status = static_cast<int>(resposta.status);
    m_contexto.log().grava(linha);
    // The registry as this command read it holds the old token and pointer.
    m_contexto.esqueceRegistro();
}
