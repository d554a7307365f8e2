#include "Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <cmath>

namespace {
QString &diretorioPadrao() {
    static QString diretorio;
    return diretorio;
}
} // namespace

QString ConfiguracaoRegional::formataNumero(double valor, int casas, bool comMilhar) const {
    QString texto = QString::number(std::fabs(valor), 'f', casas);
    QString inteira = texto.section(QLatin1Char('.'), 0, 0);
    const QString decimais = casas > 0 ? texto.section(QLatin1Char('.'), 1, 1) : QString();
    if (comMilhar) {
        for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
            inteira.insert(i, separadorMilhar);
    }
    QString resultado = inteira;
    if (casas > 0)
        resultado += separadorDecimal + decimais;
    const bool zero = QString::number(std::fabs(valor), 'f', casas).contains(QRegularExpression(QStringLiteral("^[0.]*$")));
    if (valor < 0 && !zero)
        resultado.prepend(QLatin1Char('-'));
    return resultado;
}

void Configuracao::defineDiretorioPadrao(const QString &diretorio) { diretorioPadrao() = diretorio; }

QString Configuracao::caminhoArquivo() {
    const QString doAmbiente = qEnvironmentVariable("ROTEIRIZACAO_CONFIG");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    const QString base = diretorioPadrao().isEmpty() ? QDir::currentPath() : diretorioPadrao();
    return QDir(base).filePath(QStringLiteral("roteirizacao.ini"));
}

Configuracao::Configuracao(const QString &arquivo) : m_arquivo(arquivo.isEmpty() ? caminhoArquivo() : arquivo) {
    auto primeiro = [this](const QString &chave, QChar padrao) {
        const QString texto = valor(chave).toString();
        return texto.isEmpty() ? padrao : texto.at(0);
    };
    m_regional.separadorDecimal = primeiro(QStringLiteral("Regional/SeparadorDecimal"), m_regional.separadorDecimal);
    m_regional.separadorMilhar = primeiro(QStringLiteral("Regional/SeparadorMilhar"), m_regional.separadorMilhar);
    m_regional.formatoHoraLonga =
        valor(QStringLiteral("Regional/FormatoHoraLonga"), m_regional.formatoHoraLonga).toString();
}

QVariant Configuracao::valor(const QString &chave, const QVariant &padrao) const {
    if (!QFileInfo::exists(m_arquivo))
        return padrao;
    QSettings settings(m_arquivo, QSettings::IniFormat);
    return settings.value(chave, padrao);
}
