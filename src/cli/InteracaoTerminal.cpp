#include "InteracaoTerminal.h"

InteracaoTerminal::InteracaoTerminal(QTextStream &saida, QTextStream &erros, QTextStream &entrada,
                                     bool respondeSim)
    : m_saida(saida), m_erros(erros), m_entrada(entrada), m_respondeSim(respondeSim) {}

void InteracaoTerminal::aviso(const QString &texto) {
    m_erros << "Aviso: " << texto << Qt::endl;
}
void InteracaoTerminal::erro(const QString &texto) {
    m_erros << "Erro: " << texto << Qt::endl;
}
void InteracaoTerminal::informacao(const QString &texto) {
    m_saida << texto << Qt::endl;
}

QString InteracaoTerminal::pedeTexto(const QString &pergunta) {
    m_saida << pergunta << ' ' << Qt::flush;
    const QString resposta = m_entrada.readLine();
    return resposta.trimmed();
}

bool InteracaoTerminal::pergunta(const QString &texto, const QString &) {
    if (m_respondeSim) {
        m_saida << texto << " [S/N] S" << Qt::endl;
        return true;
    }
    const QString resposta = pedeTexto(texto + QStringLiteral(" [S/N]")).toLower();
    return resposta == QLatin1String("s") || resposta == QLatin1String("sim");
}

QString InteracaoTerminal::arquivoParaSalvar(const QString &titulo, const QStringList &, const QString &) {
    return pedeTexto(titulo + QLatin1Char(':'));
}

QString InteracaoTerminal::arquivoParaAbrir(const QString &titulo, const QStringList &, const QString &) {
    return pedeTexto(titulo + QLatin1Char(':'));
}

void InteracaoTerminal::progresso(int, int, const QString &rotulo) {
    // Only what changes is worth a line: the label of each step, not every record.
    if (rotulo != m_ultimoRotulo && !rotulo.isEmpty() && rotulo != QLatin1String("...")) {
        m_ultimoRotulo = rotulo;
        m_erros << rotulo << Qt::endl;
    }
}

void InteracaoTerminal::ocultaProgresso() {
    m_ultimoRotulo.clear();
}

void InteracaoTerminal::registro(const QString &texto, Cor cor) {
    if (!m_cores || cor == Cor::Preto) {
        m_saida << texto << Qt::endl;
        return;
    }
    // Bold in the line's colour: blue, green, red, yellow, grey, and reverse video for the highlight.
    static const char *const codigos[] = {"0", "1;34", "1;32", "1;31", "1;33", "1;90", "1;7"};
    m_saida << "\033[" << codigos[static_cast<int>(cor)] << 'm' << texto << "\033[0m" << Qt::endl;
}
