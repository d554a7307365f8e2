#pragma once

#include <QStringList>
#include <QTextStream>
#include <vector>

// A table for the terminal: the captions on the first line, then one line per row, the columns two
// spaces apart.
class TabelaTerminal {
public:
    enum class Alinhamento { Esquerda, Direita };

    struct Coluna {
        QString legenda;
        // A list's column is as wide as its widest value or its caption, up to `limite` characters, and
        // longer values are cut. A column of fixed width (`fixa`) is padded to it and never cuts a
        // value; a fixed width of 0 leaves the values as they are.
        int limite = 40;
        bool fixa = false;
        int largura = 0;
        Alinhamento alinhamento = Alinhamento::Esquerda;

        static Coluna daLista(const QString &legenda, int limite = 40) { return {legenda, limite}; }
        static Coluna deLargura(const QString &legenda, int largura,
                                Alinhamento alinhamento = Alinhamento::Esquerda) {
            return {legenda, 0, true, largura, alinhamento};
        }
    };

    // `aparaLinhas`: each line loses the blanks at both of its ends (the padding of its last columns), as
    // the lists print; a table of fixed columns keeps them.
    explicit TabelaTerminal(std::vector<Coluna> colunas, bool aparaLinhas = true);

    // One row: a value per column, in the columns' order (missing values are empty).
    void adiciona(QStringList valores);
    // The captions and the rows; the stream is flushed at the end.
    void imprime(QTextStream &saida) const;

private:
    std::vector<int> larguras() const;
    QString linha(const QStringList &valores, const std::vector<int> &larguras) const;

    std::vector<Coluna> m_colunas;
    bool m_aparaLinhas;
    std::vector<QStringList> m_linhas;
};
