#pragma once

#include "QtParaGtest.h"
#include "common/Interacao.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Scripted Interacao for tests: answers questions and file dialogs from queues (a question with no
// queued answer fails the test) and records every message, in order.
class InteracaoTeste : public Interacao {
public:
    enum class Tipo { Aviso, Erro, Informacao, Pergunta, Falha, Registro };
    struct Mensagem {
        Tipo tipo;
        QString texto;
        Cor cor = Cor::Preto; // of a log line
    };

    std::deque<bool> respostas;
    std::deque<QString> arquivos;
    std::vector<Mensagem> mensagens;
    std::vector<QString> rotulosProgresso;
    int passosProgresso = 0;
    int ultimaPosicao = 0, ultimoMaximo = 0; // of the last progress step
    bool progressoVisivel = false;

    void aviso(const QString &texto) override { mensagens.push_back({Tipo::Aviso, texto}); }
    void erro(const QString &texto) override { mensagens.push_back({Tipo::Erro, texto}); }
    void informacao(const QString &texto) override { mensagens.push_back({Tipo::Informacao, texto}); }
    bool pergunta(const QString &texto, const QString &titulo = QString()) override;
    QString arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                              const QString &pasta = QString()) override;
    QString arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                             const QString &pasta = QString()) override;
    QStringList pastasPedidas; // the folders the file choices started in, in order
    void progresso(int posicao, int maximo, const QString &rotulo) override;
    void ocultaProgresso() override { progressoVisivel = false; }
    void registro(const QString &texto, Cor cor) override {
        mensagens.push_back({Tipo::Registro, texto, cor});
    }
    void falhaNaoTratada(const QString &texto) override { mensagens.push_back({Tipo::Falha, texto}); }

    // Texts of the messages of one kind, in order.
    QStringList textos(Tipo tipo) const;
    // The lines of the progress log written in one colour, in order.
    QStringList registros(Cor cor) const;
    QString ultimoTitulo;
    QStringList ultimosFiltros;
};
