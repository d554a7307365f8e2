#pragma once

#include "common/Interacao.h"

#include <QPointer>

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
    QString arquivoParaSalvar(const QString &titulo, const QStringList &filtros) override;
    QString arquivoParaAbrir(const QString &titulo, const QStringList &filtros) override;
    void progresso(int posicao, int maximo, const QString &rotulo) override;
    void ocultaProgresso() override;
    void registro(const QString &texto, Cor cor) override;

private:
    QPointer<QWidget> m_pai;
    QPointer<QWidget> m_painel;
    QPointer<QProgressBar> m_barra;
    QPointer<QLabel> m_rotulo;
    QPointer<QTextEdit> m_registro;
};
