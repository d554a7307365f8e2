/*
 * Carries a command's messages, questions, log lines and progress over three text streams.
 * Results, questions and log lines go to the output stream, warnings, errors and progress to the
 * error stream. The progress line is left without a line break so that it can be overwritten, so
 * the methods that write other text first call apagaProgresso, and m_linhaVisivel tells whether
 * there is a line to clear. A new method that writes must do the same.
 */
#include "InteracaoTerminal.h"

// Keeps references only: the three streams must outlive this object, whose destructor may still
// write to the error stream.
InteracaoTerminal::InteracaoTerminal(QTextStream &saida, QTextStream &erros, QTextStream &entrada,
                                     bool respondeSim)
    : m_saida(saida), m_erros(erros), m_entrada(entrada), m_respondeSim(respondeSim) {}

void InteracaoTerminal::aviso(const QString &texto) {
    apagaProgresso();
    m_erros << "Aviso: " << texto << Qt::endl;
}
void InteracaoTerminal::erro(const QString &texto) {
    apagaProgresso();
    m_erros << "Erro: " << texto << Qt::endl;
}
void InteracaoTerminal::informacao(const QString &texto) {
    apagaProgresso();
    m_saida << texto << Qt::endl;
}

// The flush shows the question, which has no line break, before the read blocks. At the end of the
// input the answer is empty.
QString InteracaoTerminal::pedeTexto(const QString &pergunta) {
    apagaProgresso();
    m_saida << pergunta << ' ' << Qt::flush;
    const QString resposta = m_entrada.readLine();
    return resposta.trimmed();
}

// Only "s" or "sim", in either case, means Yes; an empty answer or the end of the input means No.
// With --sim the question is still printed with its answer, so the output shows what was accepted.
bool InteracaoTerminal::pergunta(const QString &texto, const QString &) {
    if (m_respondeSim) {
        apagaProgresso();
        m_saida << texto << " [S/N] S" << Qt::endl;
        return true;
    }
    const QString resposta = pedeTexto(texto + QStringLiteral(" [S/N]")).toLower();
    return resposta == QLatin1String("s") || resposta == QLatin1String("sim");
}

// Asks even under --sim, since a path has no default answer; the filters and the folder are not
// used.
QString InteracaoTerminal::arquivoParaSalvar(const QString &titulo, const QStringList &, const QString &) {
    return pedeTexto(titulo + QLatin1Char(':'));
}

QString InteracaoTerminal::arquivoParaAbrir(const QString &titulo, const QStringList &, const QString &) {
    return pedeTexto(titulo + QLatin1Char(':'));
}

void InteracaoTerminal::progresso(int posicao, int maximo, const QString &rotulo) {
    // Only what changes is worth a line: the label of each step, not every record.
    const bool rotuloNovo = rotulo != m_ultimoRotulo && !rotulo.isEmpty() && rotulo != QLatin1String("...");
    if (rotuloNovo)
        m_ultimoRotulo = rotulo;
    if (!m_terminal) {
        if (rotuloNovo)
            m_erros << rotulo << Qt::endl;
        return;
    }
    // A position lower than the last one means a new count has begun, so the rate restarts from
    // it.
    if (!m_inicio.isValid() || posicao < m_ultimaPosicao) {
        m_inicio.start();
        m_posicaoInicial = posicao;
    }
    m_ultimaPosicao = posicao;
    // A few drawings a second are all a person reads; the last record's always shows.
    if (m_linhaVisivel && !rotuloNovo && posicao != maximo && m_desenho.elapsed() < 100)
        return;
    m_desenho.start();
    QString linha = m_ultimoRotulo.isEmpty() ? QString() : m_ultimoRotulo + QLatin1Char(' ');
    // Without a known total only the count is shown.
    linha += maximo > 0 ? QStringLiteral("%1/%2").arg(posicao).arg(maximo) : QString::number(posicao);
    const qint64 ms = m_inicio.elapsed();
    // The rate waits for half a second of data, which also keeps the divisor above zero. From
    // position 200 to 500 in 3000 ms it shows "100,0/s".
    if (ms >= 500 && posicao > m_posicaoInicial)
        linha += QStringLiteral(" (%1/s)").arg(
            QString::number((posicao - m_posicaoInicial) * 1000.0 / double(ms), 'f', 1)
                .replace(QLatin1Char('.'), QLatin1Char(',')));
    // Returns to the first column, writes over the old line and erases what a longer one left
    // behind.
    m_erros << '\r' << linha << "\033[K" << Qt::flush;
    m_linhaVisivel = true;
}

void InteracaoTerminal::apagaProgresso() {
    if (!m_linhaVisivel)
        return;
    m_erros << "\r\033[K" << Qt::flush;
    m_linhaVisivel = false;
}

// Forgetting the label lets the next run announce the same one again, and the invalid timer makes
// it start a new rate.
void InteracaoTerminal::ocultaProgresso() {
    m_ultimoRotulo.clear();
    apagaProgresso();
    m_inicio.invalidate();
}

void InteracaoTerminal::registro(const QString &texto, Cor cor) {
    apagaProgresso();
    if (!m_cores || cor == Cor::Preto) {
        m_saida << texto << Qt::endl;
        return;
    }
    // Bold in the line's colour: blue, green, red, yellow, grey, and reverse video for the highlight.
    static const char *const codigos[] = {"0", "1;34", "1;32", "1;31", "1;33", "1;90", "1;7"};
    // The colour's numeric value indexes the table, so the order of Cor and of the codes must stay
    // the same.
    m_saida << "\033[" << codigos[static_cast<int>(cor)] << 'm' << texto << "\033[0m" << Qt::endl;
}
