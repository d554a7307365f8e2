/*
 * Finds and reads the settings file, and writes numbers with the regional separators taken from
 * it. The constructor copies every key into memory, so later lookups do not touch the disk.
 * defineDiretorioPadrao changes a folder shared by the whole process, so it must be called before
 * the objects that should look there are made.
 */
#include "common/Configuracao.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <cmath>

namespace {
// Held inside a function so that it is built on first use, whatever the order in which static
// objects start.
QString &diretorioPadrao() {
    static QString diretorio;
    return diretorio;
}
} // namespace

// Rounds the absolute value and adds the sign last, so grouping sees digits only. With the default
// separators, -1234.5 with 2 decimals gives "1234.50", then "1.234,50", then "-1.234,50".
QString ConfiguracaoRegional::formataNumero(double valor, int casas, bool comMilhar) const {
    QString texto = QString::number(std::fabs(valor), 'f', casas);
    QString inteira = texto.section(QLatin1Char('.'), 0, 0);
    const QString decimais = casas > 0 ? texto.section(QLatin1Char('.'), 1, 1) : QString();
    if (comMilhar) {
        // Goes from right to left, so an insertion does not shift the places still to come:
        // "1234567" becomes "1234.567", then "1.234.567".
        for (qsizetype i = inteira.size() - 3; i > 0; i -= 3)
            inteira.insert(i, separadorMilhar);
    }
    QString resultado = inteira;
    if (casas > 0)
        resultado += separadorDecimal + decimais;
    // A value that rounds to zero has no sign. (A regular expression here cost more than the rest of a
    // planner file's line.)
    const bool zero = std::all_of(texto.cbegin(), texto.cend(),
                                  [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    // For example, -0.004 with 2 decimals gives "0.00" and stays without a sign.
    if (valor < 0 && !zero)
        resultado.prepend(QLatin1Char('-'));
    return resultado;
}

// Copies the digits one by one and does no rounding. In "-1234.500" the integer part runs from 1
// to 5; after the "1" three digits remain, so a separator follows, giving "-1.234,500". Text
// without a point gets no decimal separator.
QString ConfiguracaoRegional::formataDecimal(const QString &texto, bool comMilhar) const {
    const qsizetype inicio = texto.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    const qsizetype fimInteira = ponto < 0 ? texto.size() : ponto;
    QString resultado;
    resultado.reserve(texto.size() + (fimInteira - inicio) / 3);
    resultado += QStringView(texto).left(inicio);
    for (qsizetype i = inicio; i < fimInteira; ++i) {
        resultado += texto.at(i);
        const qsizetype restantes = fimInteira - i - 1;
        if (comMilhar && restantes > 0 && restantes % 3 == 0)
            resultado += separadorMilhar;
    }
    if (ponto >= 0) {
        resultado += separadorDecimal;
        resultado += QStringView(texto).mid(ponto + 1);
    }
    return resultado;
}

void Configuracao::defineDiretorioPadrao(const QString &diretorio) {
    diretorioPadrao() = diretorio;
}

QString Configuracao::caminhoArquivo() {
    // A path from the environment wins even when no such file exists.
    const QString doAmbiente = qEnvironmentVariable("ROTEIRIZACAO_CONFIG");
    if (!doAmbiente.isEmpty())
        return doAmbiente;
    const QString base = diretorioPadrao().isEmpty() ? QDir::currentPath() : diretorioPadrao();
    const QString aoLado = QDir(base).filePath(QStringLiteral("roteirizacao.ini"));
    // With neither file present the local path is returned, so the result may name a file that
    // does not exist.
    if (QFileInfo::exists(aoLado) || !QFileInfo::exists(arquivoDoSistema()))
        return aoLado;
    return arquivoDoSistema();
}

QString Configuracao::arquivoDoSistema() {
    return QDir(QStringLiteral(ROTEIRIZACAO_PASTA_CONFIGURACAO)).filePath(QStringLiteral("roteirizacao.ini"));
}

Configuracao::Configuracao(const QString &arquivo) {
    const QString caminho = arquivo.isEmpty() ? caminhoArquivo() : arquivo;
    if (QFileInfo::exists(caminho)) {
        const QSettings settings(caminho, QSettings::IniFormat);
        for (const QString &chave : settings.allKeys())
            m_valores.insert(chave, settings.value(chave));
    }
    // Only the first character of the setting counts; a missing or empty one keeps the default.
    auto primeiro = [this](const QString &chave, QChar padrao) {
        const QString texto = valor(chave).toString();
        return texto.isEmpty() ? padrao : texto.at(0);
    };
    m_regional.separadorDecimal =
        primeiro(QStringLiteral("Regional/SeparadorDecimal"), m_regional.separadorDecimal);
    m_regional.separadorMilhar =
        primeiro(QStringLiteral("Regional/SeparadorMilhar"), m_regional.separadorMilhar);
    m_regional.formatoHoraLonga =
        valor(QStringLiteral("Regional/FormatoHoraLonga"), m_regional.formatoHoraLonga).toString();
}

QVariant Configuracao::valor(const QString &chave, const QVariant &padrao) const {
    return m_valores.value(chave, padrao);
}
