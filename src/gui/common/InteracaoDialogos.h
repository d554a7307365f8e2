#pragma once

#include "common/Interacao.h"

#include <QPointer>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QLabel;
class QProgressBar;
class QTextEdit;
class QWidget;

// Interacao of the screens: Qt message boxes and file dialogs, the screen's progress panel and log box.
// While a run reports progress the screen repaints without taking user input, so no command can start
// in the middle of a run.
class InteracaoDialogos : public Interacao {
public:
    explicit InteracaoDialogos(QWidget *pai = nullptr);

    // The progress panel of a screen (panel shown while a run works, bar, label) and its log box.
    void defineProgresso(QWidget *painel, QProgressBar *barra, QLabel *rotulo);
    void defineRegistro(QTextEdit *caixa);

    void aviso(const QString &texto) override;
    void erro(const QString &texto) override;
    void informacao(const QString &texto) override;
    bool pergunta(const QString &texto, const QString &titulo = QString()) override;
    // A name typed without an extension takes the chosen filter's ("Excel XLSX (*.xlsx)" gives ".xlsx").
    QString arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                              const QString &pasta = QString()) override;
    static QString comExtensaoDoFiltro(const QString &nome, const QString &filtro);
    QString arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                             const QString &pasta = QString()) override;
    void progresso(int posicao, int maximo, const QString &rotulo) override;
    void ocultaProgresso() override;
    void registro(const QString &texto, Cor cor) override;
    // Goes to the handler of unhandled errors once one is installed (the error form, from DBSync);
    // until then an error box shows the text.
    void falhaNaoTratada(const QString &mensagem) override;

    // The handler of unhandled errors of every screen; an empty function removes it.
    static void defineTratadorFalhas(std::function<void(const QString &)> tratador);

private:
    QPointer<QWidget> m_pai;
    QPointer<QWidget> m_painel;
    QPointer<QProgressBar> m_barra;
    QPointer<QLabel> m_rotulo;
    QPointer<QTextEdit> m_registro;
};

// Answers given ahead of time to every InteracaoDialogos and to the modal windows of the screens, for
// as long as an object of this class lives: a screen test presets the answers to the next questions and
// the next file names, and reads the texts that were shown, with no modal box waiting for a click.
// With none alive every box and window is the real one. Objects nest: the newest one answers.
class RespostasPreDefinidas {
public:
    enum class Tipo { Aviso, Erro, Informacao, Pergunta };
    struct Mensagem {
        Tipo tipo;
        QString texto;
    };

    RespostasPreDefinidas();
    ~RespostasPreDefinidas();
    RespostasPreDefinidas(const RespostasPreDefinidas &) = delete;
    RespostasPreDefinidas &operator=(const RespostasPreDefinidas &) = delete;

    // The one that answers now; nullptr when the dialogs are real.
    static RespostasPreDefinidas *atual();

    // Answers to the next questions, true for Yes. With none left a question gets No, its box's default.
    std::deque<bool> respostas;
    // Names the next open or save dialogs return. With none left the dialog is cancelled (empty name).
    std::deque<QString> arquivos;
    // The folder each of those dialogs would have opened in, in order.
    QStringList pastas;
    // Every message and question, in the order shown.
    std::vector<Mensagem> mensagens;
    // Runs with each message as it is shown, before it is answered, while the command that shows it is
    // still under way; it may act on the screen as a user would with the box up.
    std::function<void(const Mensagem &)> aoMostrar;
    // Runs with a modal window of a screen (shown, modal) in place of its event loop: it looks at the
    // window and may close it. A window still open when it returns is closed as by its close button.
    std::function<void(QDialog &)> aoAbrirJanela;

    // Texts of the messages, in order; of one kind only when given.
    QStringList textos() const;
    QStringList textos(Tipo tipo) const;

    // What InteracaoDialogos does with a message or a question while this object answers.
    bool mostra(Tipo tipo, const QString &texto);
    QString arquivo(const QString &pasta);

private:
    RespostasPreDefinidas *m_anterior;
};

// Modal run of a window (execReal is the window's own exec). While RespostasPreDefinidas answers for
// the user, the window is shown modal and handed to its window hook in place of the event loop, then
// closed as by its close button if still open.
int executaJanelaModal(QDialog &janela, const std::function<int()> &execReal);
