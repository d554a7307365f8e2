#pragma once

#include "common/Interacao.h"

#include <QElapsedTimer>
#include <QTextStream>

// Interacao of the command line: messages on the terminal, questions answered at the prompt (or all
// with Yes when the user passed --sim). Progress: on a terminal, one line on stderr written over and over
// (label, count, total, rate); elsewhere (a file, a pipe, a test) only each step's label, once.
class InteracaoTerminal : public Interacao {
public:
    InteracaoTerminal(QTextStream &saida, QTextStream &erros, QTextStream &entrada, bool respondeSim);
    // A run that ends without hiding its progress leaves no half line behind.
    ~InteracaoTerminal() override { apagaProgresso(); }

    void aviso(const QString &texto) override;
    void erro(const QString &texto) override;
    void informacao(const QString &texto) override;
    bool pergunta(const QString &texto, const QString &titulo = QString()) override;
    QString arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                              const QString &pasta = QString()) override;
    QString arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                             const QString &pasta = QString()) override;
    void progresso(int posicao, int maximo, const QString &rotulo) override;
    void ocultaProgresso() override;
    void registro(const QString &texto, Cor cor) override;
    // Writes the log's lines in their colours (ANSI), for a terminal.
    void usaCores(bool cores) { m_cores = cores; }
    // Draws the progress line: `erros` is a terminal.
    void usaLinhaDeProgresso(bool terminal) { m_terminal = terminal; }

private:
    QString pedeTexto(const QString &pergunta);
    // Clears the progress line before anything else is written, so no message lands on its tail.
    void apagaProgresso();

    QTextStream &m_saida;
    QTextStream &m_erros;
    QTextStream &m_entrada;
    bool m_respondeSim;
    QString m_ultimoRotulo;
    bool m_cores = false;
    bool m_terminal = false;
    bool m_linhaVisivel = false;
    QElapsedTimer m_inicio, m_desenho;
    int m_posicaoInicial = 0, m_ultimaPosicao = 0;
};
