#include "monitoring/trafegus/RegrasTrafegus.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "monitoring/MonitoramentoViagens.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

QString dataHoraTrafegus(const QDateTime &momento) {
    const QString data = momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int deslocamento = momento.offsetFromUtc();
    if (deslocamento == 0)
        return data + u'Z';
    const int minutos = qAbs(deslocamento) / 60;
    return data + (deslocamento < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

void ValidaStatusHttp(long status) {
    if (status < 400 || status > 499)
        return;
    if (status == 400 || status == 404)
        throw Erro(QStringLiteral("Falha de Comunicação, verifique a URL no Cadastro de API"));
    if (status == 401)
        throw Erro(QStringLiteral("Acesso não Autorizado, verifique as Credenciais no Cadastro de API"));
    if (status == 403)
        throw Erro(QStringLiteral("Falha de Comunicação, verifique as regras de Acesso a Internet"));
    throw Erro(QStringLiteral("Falha de Comunicação"));
}

std::vector<std::pair<QByteArray, QByteArray>> cabecalhosTrafegus() {
    const Configuracao configuracao;
    return {{QByteArrayLiteral("X-App-Trafegus"),
             configuracao.valor(QStringLiteral("Trafegus/Aplicacao")).toString().toUtf8()}};
}

namespace {

QString textoJson(const Json &valor) {
    return QString::fromStdString(valor.is_string() ? valor.get<std::string>() : valor.dump());
}

} // namespace

QString textoRetornoTrafegus(const QString &resposta, const QStringList &membros) {
    const Json lido = Json::parse(resposta.toStdString(), nullptr, false);
    if (lido.is_discarded() || !lido.is_object())
        return QString();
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

RespostaMonitoramento requisitaTrafegus(MonitoramentoViagens &run, RequisicaoMonitoramento r) {
    r.cabecalhos = cabecalhosTrafegus();
    // The log row of a success is written after these writes: it already says "Sucesso".
    r.efeito = [&run, efeito = std::move(r.efeito)](const QString &id) {
        if (efeito)
            efeito(id);
        run.vMsgRetorno = QStringLiteral("Sucesso");
    };
    run.vMsgRetorno = QStringLiteral("Falha");
    return run.requisita(r);
}
