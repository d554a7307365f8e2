#include "monitoring/trafegus/RegrasTrafegus.h"

#include "common/Erros.h"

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
