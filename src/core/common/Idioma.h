#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <vector>

// Language of the user interface: 1 Portuguese, 2 Spanish, 3 English.
class SeletorIdioma {
public:
    static const QStringList &idiomas();
    int ativo() const { return m_ativo; }
    QString nomeAtivo() const { return idiomas().value(m_ativo - 1); }
    // Values outside 1..3 keep Portuguese.
    void ativa(int idioma);

    // LANGUAGE of the host's parameters as a language number; 1 when missing or not an integer.
    static int idiomaDoParametro(const QString &valor);

private:
    int m_ativo = 1;
};

// Translator of the texts of Qt's own dialogs (buttons of message boxes, file dialogs, print preview),
// loaded from "traducaodevexpress.ini" beside the host's executable. The file holds one section per
// language, in order, each with lines "Context|Source text=Translation".
class TradutorKit : public QTranslator {
public:
    // Loads the file and selects the language entry (counted from 0; the last one when the file holds
    // fewer). False when the file does not exist or holds no language.
    bool carrega(const QString &arquivo, int entrada);
    const QStringList &entradas() const { return m_nomes; }
    int entradaAtiva() const { return m_ativa; }

    bool isEmpty() const override;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    QStringList m_nomes;
    std::vector<QHash<QString, QString>> m_textos;
    int m_ativa = -1;
};
