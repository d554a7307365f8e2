#pragma once

#include "common/Interacao.h"

#include <QTextStream>

// Interacao of the command line: messages on the terminal, questions answered at the prompt (or all
// with Yes when the user passed --sim), progress as one overwritten line on a terminal.
class InteracaoTerminal : public Interacao {
public:
    InteracaoTerminal(QTextStream &saida, QTextStream &erros, QTextStream &entrada, bool respondeSim);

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

private:
    QString pedeTexto(const QString &pergunta);

    QTextStream &m_saida;
    QTextStream &m_erros;
    QTextStream &m_entrada;
    bool m_respondeSim;
    QString m_ultimoRotulo;
    bool m_cores = false;
};
