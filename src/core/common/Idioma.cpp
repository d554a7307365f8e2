/*
 * Keeps the language chosen for the interface and translates Qt's own texts from a sectioned file.
 * carrega fills two parallel lists, section names and their texts, and picks one entry; translate
 * then looks only in that entry. While m_ativa is -1 the translator counts as empty.
 */
#include "common/Idioma.h"

#include <QFile>
#include <QTextStream>

const QStringList &SeletorIdioma::idiomas() {
    static const QStringList nomes{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                                   QStringLiteral("English")};
    return nomes;
}

void SeletorIdioma::ativa(int idioma) {
    m_ativo = (idioma >= 1 && idioma <= idiomas().size()) ? idioma : 1;
}

// Checks only that the text is an integer; ativa deals with the range.
int SeletorIdioma::idiomaDoParametro(const QString &valor) {
    bool ok = false;
    const int idioma = valor.trimmed().toInt(&ok);
    return ok ? idioma : 1;
}

bool TradutorKit::carrega(const QString &arquivo, int entrada) {
    // Cleared before the file is opened, so a failed load leaves an empty translator and not the
    // previous language.
    m_nomes.clear();
    m_textos.clear();
    m_ativa = -1;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString linha = in.readLine().trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')) || linha.startsWith(QLatin1Char('#')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            m_nomes << linha.mid(1, linha.size() - 2).trimmed();
            // Grows together with m_nomes, so one index serves both.
            m_textos.emplace_back();
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Skips lines without "=", lines with nothing before it, and lines ahead of the first
        // section.
        if (igual <= 0 || m_textos.empty())
            continue;
        QString traducao = linha.mid(igual + 1);
        // The file writes a line break as the two characters \n; only translations are converted,
        // not keys.
        traducao.replace(QLatin1String("\\n"), QLatin1String("\n"));
        m_textos.back().insert(linha.left(igual), traducao);
    }
    if (m_nomes.isEmpty())
        return false;
    // With two sections, entry 2 becomes 1, the last.
    m_ativa = std::min<int>(entrada, m_nomes.size() - 1);
    return true;
}

bool TradutorKit::isEmpty() const {
    return m_ativa < 0;
}

QString TradutorKit::translate(const char *context, const char *sourceText, const char *, int) const {
    if (m_ativa < 0 || !sourceText)
        return QString();
    const auto &textos = m_textos[size_t(m_ativa)];
    const QString chave =
        QString::fromUtf8(context ? context : "") + QLatin1Char('|') + QString::fromUtf8(sourceText);
    // An unknown key gives a null string, which Qt takes as no translation.
    return textos.value(chave);
}
