/*
 * Puts messages, questions, file choices, progress and log lines on screen, or answers them from
 * presets when a RespostasPreDefinidas object is alive. Each message, question and file method
 * first asks for the current preset object and opens a real Qt dialog only if there is none; modal
 * windows go through executaJanelaModal, which makes the same choice. Progress and log output
 * ignore the presets and write to whichever widgets were registered. The current preset object and
 * the handler of unhandled failures are shared by the whole process, not held per screen.
 */
#include "common/InteracaoDialogos.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {
// Top of a stack linked through m_anterior; null means that dialogs are real.
RespostasPreDefinidas *respostasAtuais = nullptr;
// Holds the one handler shared by all instances. Being a local static, it is built on first use,
// so it is ready however early a handler is installed; the reference lets the caller replace it.
std::function<void(const QString &)> &tratadorFalhas() {
    static std::function<void(const QString &)> tratador;
    return tratador;
}
} // namespace

void InteracaoDialogos::defineTratadorFalhas(std::function<void(const QString &)> tratador) {
    tratadorFalhas() = std::move(tratador);
}

void InteracaoDialogos::falhaNaoTratada(const QString &mensagem) {
    // A copy: the handler may be replaced or removed while it shows its dialog.
    const std::function<void(const QString &)> tratador = tratadorFalhas();
    if (tratador)
        tratador(mensagem);
    else
        erro(mensagem);
}

int executaJanelaModal(QDialog &janela, const std::function<int()> &execReal) {
    RespostasPreDefinidas *respostas = RespostasPreDefinidas::atual();
    if (!respostas)
        return execReal();
    // What QDialog::exec does around its event loop, with the hook standing in for the user.
    const bool apagaAoFechar = janela.testAttribute(Qt::WA_DeleteOnClose);
    // Cleared so that closing the window doesn't destroy it while its result is still to be read.
    // The deletion it asked for is done by hand at the end, so a window with this attribute must
    // be on the heap and must not be used after the call.
    janela.setAttribute(Qt::WA_DeleteOnClose, false);
    const bool eraModal = janela.testAttribute(Qt::WA_ShowModal);
    // Must be set before show, since Qt applies modality when the window is shown.
    janela.setAttribute(Qt::WA_ShowModal, true);
    // Discards the result of an earlier run, so a window closed without a choice counts as
    // rejected.
    janela.setResult(QDialog::Rejected);
    janela.show();
    if (respostas->aoAbrirJanela)
        respostas->aoAbrirJanela(janela);
    if (janela.isVisible())
        janela.close();
    janela.setAttribute(Qt::WA_ShowModal, eraModal);
    const int resultado = janela.result();
    if (apagaAoFechar)
        delete &janela;
    return resultado;
}

// Objects must be destroyed in the reverse order of their creation: each destructor puts back the
// one that was current when it was built, without checking that it is itself the current one.
RespostasPreDefinidas::RespostasPreDefinidas() : m_anterior(respostasAtuais) {
    respostasAtuais = this;
}

RespostasPreDefinidas::~RespostasPreDefinidas() {
    respostasAtuais = m_anterior;
}

RespostasPreDefinidas *RespostasPreDefinidas::atual() {
    return respostasAtuais;
}

QStringList RespostasPreDefinidas::textos() const {
    QStringList r;
    for (const Mensagem &m : mensagens)
        r << m.texto;
    return r;
}

QStringList RespostasPreDefinidas::textos(Tipo tipo) const {
    QStringList r;
    for (const Mensagem &m : mensagens)
        if (m.tipo == tipo)
            r << m.texto;
    return r;
}

// Records the text, runs the hook and only then takes an answer. So the hook can still add the
// answer to this very question, and a question raised inside the hook takes the front answer
// first. Messages other than questions return false and use up no answer.
bool RespostasPreDefinidas::mostra(Tipo tipo, const QString &texto) {
    // A copy: what aoMostrar does may show further messages and grow the list.
    const Mensagem mensagem{tipo, texto};
    mensagens.push_back(mensagem);
    if (aoMostrar)
        aoMostrar(mensagem);
    if (tipo != Tipo::Pergunta || respostas.empty())
        return false;
    const bool sim = respostas.front();
    respostas.pop_front();
    return sim;
}

// The folder is recorded even when no name is left and the dialog counts as cancelled.
QString RespostasPreDefinidas::arquivo(const QString &pasta) {
    pastas << pasta;
    if (arquivos.empty())
        return QString();
    QString nome = arquivos.front();
    arquivos.pop_front();
    return nome;
}

InteracaoDialogos::InteracaoDialogos(QWidget *pai) : m_pai(pai) {}

void InteracaoDialogos::defineProgresso(QWidget *painel, QProgressBar *barra, QLabel *rotulo) {
    m_painel = painel;
    m_barra = barra;
    m_rotulo = rotulo;
}

void InteracaoDialogos::defineRegistro(QTextEdit *caixa) {
    m_registro = caixa;
}

void InteracaoDialogos::aviso(const QString &texto) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual()) {
        r->mostra(RespostasPreDefinidas::Tipo::Aviso, texto);
        return;
    }
    QMessageBox::warning(m_pai, QStringLiteral("Aviso"), texto, QMessageBox::Ok);
}

void InteracaoDialogos::erro(const QString &texto) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual()) {
        r->mostra(RespostasPreDefinidas::Tipo::Erro, texto);
        return;
    }
    QMessageBox::critical(m_pai, QStringLiteral("Erro"), texto, QMessageBox::Ok);
}

void InteracaoDialogos::informacao(const QString &texto) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual()) {
        r->mostra(RespostasPreDefinidas::Tipo::Informacao, texto);
        return;
    }
    QMessageBox::information(m_pai, QStringLiteral("Informação"), texto, QMessageBox::Ok);
}

// With presets only the text is recorded, not the title. In the real box No is the default button,
// and any outcome other than Yes returns false.
bool InteracaoDialogos::pergunta(const QString &texto, const QString &titulo) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual())
        return r->mostra(RespostasPreDefinidas::Tipo::Pergunta, texto);
    const QString legenda = titulo.isEmpty() ? QStringLiteral("Confirmação") : titulo;
    return QMessageBox::question(m_pai, legenda, texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString InteracaoDialogos::arquivoParaSalvar(const QString &titulo, const QStringList &filtros,
                                             const QString &pasta) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual())
        return r->arquivo(pasta);
    // The overwrite question is the caller's, with its own text.
    QString filtro;
    const QString nome =
        QFileDialog::getSaveFileName(m_pai, titulo, QString(), filtros.join(QStringLiteral(";;")), &filtro,
                                     QFileDialog::DontConfirmOverwrite);
    return comExtensaoDoFiltro(nome, filtro);
}

// Leaves alone an empty name, which means a cancelled dialog, and a name that already has a
// suffix: "pedidos.txt" stays as it is whatever the filter.
QString InteracaoDialogos::comExtensaoDoFiltro(const QString &nome, const QString &filtro) {
    if (nome.isEmpty() || !QFileInfo(nome).suffix().isEmpty())
        return nome;
    // Captures the first extension inside the parentheses: "Excel (*.xls *.xlsx)" gives ".xls". A
    // filter such as "(*)" has no extension to capture, and the name is returned unchanged.
    static const QRegularExpression extensao(QStringLiteral("\\(\\*(\\.[^ ;)]+)"));
    const QRegularExpressionMatch m = extensao.match(filtro);
    return m.hasMatch() ? nome + m.captured(1) : nome;
}

QString InteracaoDialogos::arquivoParaAbrir(const QString &titulo, const QStringList &filtros,
                                            const QString &pasta) {
    if (RespostasPreDefinidas *r = RespostasPreDefinidas::atual())
        return r->arquivo(pasta);
    return QFileDialog::getOpenFileName(m_pai, titulo, pasta, filtros.join(QStringLiteral(";;")));
}

void InteracaoDialogos::progresso(int posicao, int maximo, const QString &rotulo) {
    // The widgets are held by QPointer, which turns null when a widget is destroyed, so a run may
    // outlive its screen's panel, bar or label.
    if (m_painel && !m_painel->isVisible())
        m_painel->show();
    if (m_barra) {
        // The maximum goes first: QProgressBar ignores a value outside its range, so moving to 50
        // of 100 would be lost while the old maximum was 10.
        m_barra->setMaximum(maximo);
        m_barra->setValue(posicao);
    }
    if (m_rotulo)
        m_rotulo->setText(rotulo);
    // Lets the screen repaint during a long run while clicks and keys wait in the queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void InteracaoDialogos::ocultaProgresso() {
    if (m_painel)
        m_painel->hide();
}

void InteracaoDialogos::registro(const QString &texto, Cor cor) {
    if (!m_registro)
        return;
    // Indexed by the numeric value of Cor, so the order here must follow the enumeration. Destaque
    // is handled apart because its colour comes from the box's palette.
    static const Qt::GlobalColor cores[] = {Qt::black, Qt::blue,       Qt::darkGreen,
                                            Qt::red,   Qt::darkYellow, Qt::gray};
    const QColor cor_ = cor == Cor::Destaque ? m_registro->palette().color(QPalette::Highlight)
                                             : QColor(cores[static_cast<int>(cor)]);
    // One line per call, in its colour; anything but progress (black) stands out in bold.
    QTextCharFormat formato;
    formato.setForeground(cor_);
    formato.setFontWeight(cor == Cor::Preto ? QFont::Normal : QFont::Bold);
    // A cursor of its own, so that writing at the end doesn't disturb the user's cursor or
    // selection in the box.
    QTextCursor cursor(m_registro->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block; starting another would leave a blank first line.
    if (!m_registro->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(texto, formato);
    m_registro->ensureCursorVisible();
    // The box's own cursor may be elsewhere, so the scroll to the end is what brings the new line
    // into view.
    m_registro->verticalScrollBar()->setValue(m_registro->verticalScrollBar()->maximum());
    // Seen at once, also in the middle of a long loop, without taking user input.
    m_registro->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
