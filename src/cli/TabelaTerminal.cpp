/*
 * Lays out rows of text as padded columns and writes them to a stream. Rows are only stored until
 * printing, because the width of a list column depends on the values of every row. Printing
 * computes the widths once and uses them for the caption line and the rows alike, which keeps the
 * two aligned.
 */
#include "TabelaTerminal.h"

#include <algorithm>

TabelaTerminal::TabelaTerminal(std::vector<Coluna> colunas, bool aparaLinhas)
    : m_colunas(std::move(colunas)), m_aparaLinhas(aparaLinhas) {}

void TabelaTerminal::adiciona(QStringList valores) {
    m_linhas.push_back(std::move(valores));
}

std::vector<int> TabelaTerminal::larguras() const {
    std::vector<int> larguras;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        const Coluna &coluna = m_colunas[i];
        if (coluna.fixa) {
            larguras.push_back(coluna.largura);
            continue;
        }
        // The caption's length is the starting width, so a table without rows still has room for
        // its captions. A row too short for this column counts as an empty value.
        qsizetype largura = coluna.legenda.size();
        for (const QStringList &l : m_linhas)
            largura = std::max(largura, l.value(qsizetype(i)).size());
        // With a limit of 40, a longest value of 55 gives 40, and one of 12 under a 7-character
        // caption gives 12.
        larguras.push_back(int(std::min<qsizetype>(largura, coluna.limite)));
    }
    return larguras;
}

QString TabelaTerminal::linha(const QStringList &valores, const std::vector<int> &larguras) const {
    QStringList partes;
    for (size_t i = 0; i < m_colunas.size(); ++i) {
        const Coluna &coluna = m_colunas[i];
        // In a fixed column of width 9 a 12-character value stays whole and pushes the rest of its
        // line three places to the right.
        const QString valor =
            coluna.fixa ? valores.value(qsizetype(i)) : valores.value(qsizetype(i)).left(larguras[i]);
        partes << (coluna.alinhamento == Alinhamento::Direita ? valor.rightJustified(larguras[i])
                                                              : valor.leftJustified(larguras[i]));
    }
    const QString texto = partes.join(QStringLiteral("  "));
    return m_aparaLinhas ? texto.trimmed() : texto;
}

void TabelaTerminal::imprime(QTextStream &saida) const {
    const std::vector<int> largurasColunas = larguras();
    QStringList legendas;
    for (const Coluna &c : m_colunas)
        legendas << c.legenda;
    saida << linha(legendas, largurasColunas) << '\n';
    for (const QStringList &l : m_linhas)
        saida << linha(l, largurasColunas) << '\n';
    saida.flush();
}
