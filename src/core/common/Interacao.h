#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The one way a run talks to a person. The screens answer with dialogs, the command line with the
// terminal, the tests with a scripted double; no core file shows anything itself.
class Interacao {
public:
    // Destaque: the system's highlight colour, for notices (something already integrated, not found).
    enum class Cor { Preto, Azul, Verde, Vermelho, Laranja, Cinza, Destaque };

    virtual ~Interacao() = default;

    virtual void aviso(const QString &texto) = 0;
    virtual void erro(const QString &texto) = 0;
    virtual void informacao(const QString &texto) = 0;
    // Yes/No question; true for Yes.
    virtual bool pergunta(const QString &texto, const QString &titulo = QString()) = 0;
    // Empty text when the user cancels. Filters as "Descrição (*.ext)"; `pasta`, where the choice starts
    // (the company's export folder), none for the last one used.
    virtual QString arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                                      const QString &pasta = QString()) = 0;
    virtual QString arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                                     const QString &pasta = QString()) = 0;
    // Progress of a long run: shows the progress display when hidden.
    virtual void progresso(int posicao, int maximo, const QString &rotulo) = 0;
    virtual void ocultaProgresso() = 0;
    // A coloured line of a run's log.
    virtual void registro(const QString &texto, Cor cor) = 0;
    // An error that ended a command and that no one has shown yet. Screens hand it to the error form.
    virtual void falhaNaoTratada(const QString &mensagem) { erro(mensagem); }
};

// Runs one command of a screen or of the command line. A silent abort ends it quietly; any other error
// is handed to Interacao::falhaNaoTratada. Exceptions never leave this function, so they never cross
// Qt's event loop. Returns true when the command ran to its end.
bool executaComando(Interacao &interacao, const std::function<void()> &comando);
