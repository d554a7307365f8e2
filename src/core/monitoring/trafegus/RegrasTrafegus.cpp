/*
 * Turns Trafegus replies into outcomes and texts, and formats the times sent to it.
 * PoliticaTrafegus::classifica sorts a reply into done, declined or failed, using textoStatusHttp
 * when the request asks for the HTTP check. When a POST goes wrong, textoFalha looks for the
 * reason with textoRetornoTrafegus. The policy's only state is its header list, which configura
 * fills and which stays empty until then.
 */
#include "monitoring/trafegus/RegrasTrafegus.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "integration/LeitorJson.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

QString dataHoraTrafegus(const QDateTime &momento) {
    const QString data = momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int deslocamento = momento.offsetFromUtc();
    if (deslocamento == 0)
        return data + u'Z';
    // The sign is written separately, so the division works on the absolute offset: -12600 seconds
    // gives 210 minutes, hence "-03:30".
    const int minutos = qAbs(deslocamento) / 60;
    return data + (deslocamento < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString textoStatusHttp(long status) {
    if (status < 400 || status > 499)
        return QString();
    if (status == 400 || status == 404)
        return QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API");
    if (status == 401)
        return QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API");
    if (status == 403)
        return QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet");
    return QStringLiteral("Falha de Comunicação");
}

namespace {

// A string is taken by value because dump() would keep its quotes and escapes.
QString textoJson(const Json &valor) {
    return QString::fromStdString(valor.is_string() ? valor.get<std::string>() : valor.dump());
}

} // namespace

QString textoRetornoTrafegus(const QString &resposta, const QStringList &membros) {
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const Json lido = Json::parse(resposta.toStdString(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object())
        return QString();
    // The order of the names is their priority, and the first one present ends the search even
    // when its text is empty: an empty "mensagem" array hides a filled "error".
    for (const QString &membro : membros) {
        const auto achado = lido.find(membro.toStdString());
        if (achado == lido.end())
            continue;
        if (!achado->is_array())
            return textoJson(*achado);
        QStringList textos;
        for (const Json &item : *achado)
            textos << textoJson(item);
        return textos.join(QStringLiteral(", "));
    }
    return QString();
}

void PoliticaTrafegus::configura(const Configuracao &configuracao) {
    m_cabecalhos = {{QByteArrayLiteral("X-App-Trafegus"),
                     configuracao.valor(QStringLiteral("Trafegus/Aplicacao")).toString().toUtf8()}};
}

ClasseDesfecho PoliticaTrafegus::classifica(const RequisicaoMonitoramento &r, const RespostaHttp &resposta,
                                            QString &erro) const {
    // This check runs first, so a 404 on such a request is a failure with a text, not a refusal.
    if (r.validaStatusHttp) {
        erro = textoStatusHttp(resposta.status);
        if (!erro.isEmpty())
            return ClasseDesfecho::Falhou;
    }
    // This failure leaves no text in erro.
    if (resposta.status >= 500 || !respostaObjetoJson(resposta))
        return ClasseDesfecho::Falhou;
    // An awaited status decides alone, ahead of membroId: with 201 awaited, a 200 is declined.
    if (r.statusEsperado != 0)
        return resposta.status == r.statusEsperado ? ClasseDesfecho::Ok : ClasseDesfecho::Recusada;
    if (!r.membroId.isEmpty())
        return getCamposJsonString(resposta.texto(), r.membroId).isEmpty() ? ClasseDesfecho::Recusada
                                                                           : ClasseDesfecho::Ok;
    // Reached only when the request names neither a status nor an id member.
    return resposta.status >= 200 && resposta.status <= 299 ? ClasseDesfecho::Ok : ClasseDesfecho::Recusada;
}

QString PoliticaTrafegus::envio(const RequisicaoHttp &pedido) const {
    return pedido.metodo.compare(QLatin1String("GET"), Qt::CaseInsensitive) == 0
               ? pedido.url
               : QString::fromUtf8(pedido.corpo);
}

QString PoliticaTrafegus::textoFalha(const RequisicaoMonitoramento &r, const QString &resposta) const {
    if (r.metodo.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0)
        return resposta;
    static const QStringList membros{QStringLiteral("mensagem"), QStringLiteral("error")};
    const QString texto = textoRetornoTrafegus(resposta, membros);
    // A reply without either member is shown whole, so the reason is not lost.
    return texto.isEmpty() ? resposta : texto;
}

QString PoliticaTrafegus::mensagemRetorno(ClasseDesfecho classe) const {
    return classe == ClasseDesfecho::Ok ? QStringLiteral("Sucesso") : QStringLiteral("Falha");
}
