/*
 * Plays the user in a test: questions and file dialogs take the front entry of a scripted queue,
 * and what the code shows is recorded for later checks. An empty queue fails the test and answers
 * like a refusal, with false or an empty path.
 */
#include "InteracaoTeste.h"

#include <gtest/gtest.h>

bool InteracaoTeste::pergunta(const QString &texto, const QString &titulo) {
    // Recorded before the queue is checked, so an unexpected question shows up in mensagens too.
    mensagens.push_back({Tipo::Pergunta, texto});
    ultimoTitulo = titulo;
    if (respostas.empty()) {
        ADD_FAILURE() << "unexpected question: " << texto.toStdString();
        return false;
    }
    const bool r = respostas.front();
    respostas.pop_front();
    return r;
}

QString InteracaoTeste::arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                                          const QString &pasta) {
    pastasPedidas << pasta;
    ultimoTitulo = titulo;
    ultimosFiltros = filtros;
    if (arquivos.empty()) {
        ADD_FAILURE() << "unexpected file dialog: " << titulo.toStdString();
        return QString();
    }
    const QString a = arquivos.front();
    arquivos.pop_front();
    return a;
}

QString InteracaoTeste::arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                                         const QString &pasta) {
    // Opening and saving share one queue and one record of folders, so a test queues paths in the
    // order they are asked for, whichever the kind.
    return arquivoParaSalvar(titulo, filtros, pasta);
}

void InteracaoTeste::progresso(int posicao, int maximo, const QString &rotulo) {
    progressoVisivel = true;
    ++passosProgresso;
    ultimaPosicao = posicao;
    ultimoMaximo = maximo;
    // Only changes of label are stored: steps labelled A, A, B, A leave A, B, A, while
    // passosProgresso reaches 4.
    if (rotulosProgresso.empty() || rotulosProgresso.back() != rotulo)
        rotulosProgresso.push_back(rotulo);
}

QStringList InteracaoTeste::textos(Tipo tipo) const {
    QStringList r;
    for (const auto &m : mensagens)
        if (m.tipo == tipo)
            r << m.texto;
    return r;
}

QStringList InteracaoTeste::registros(Cor cor) const {
    QStringList r;
    for (const auto &m : mensagens)
        if (m.tipo == Tipo::Registro && m.cor == cor)
            r << m.texto;
    return r;
}
