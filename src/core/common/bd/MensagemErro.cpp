/*
 * Turns a raw database error into the text for a dialog and the text for the clipboard, and
 * records or clears accounting inconsistencies. The ERP's message function supplies the displayed
 * text, which the clipboard builder then takes together with the raw text.
 */
#include "common/bd/MensagemErro.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"

#include <QRegularExpression>
#include <QStringList>

QString MensagemErroExibida(const BancoDados &banco, const QString &mensagemTecnica) {
    // An Erro and an empty result both fall through to the raw text.
    try {
        Consulta q(banco, QStringLiteral("SELECT kovra.pkg_erro_mensagem_erro(:mensagem) AS mensagem"));
        q.param(QStringLiteral("mensagem"), mensagemTecnica).executa();
        if (q.proxima())
            return q.texto(QStringLiteral("mensagem"));
    } catch (const Erro &) {
        // The message function could not run: the raw text is still worth more than no dialog.
    }
    return mensagemTecnica;
}

QString InformacoesTecnicas(const QString &mensagemExibida, const QString &mensagemTecnica) {
    // CR LF comes first in the pattern so that the pair counts as one break, not as two with an
    // empty line between.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    const QString crlf = QStringLiteral("\r\n");
    // The shown message is one item holding its lines, each with its own line break.
    QString exibida;
    if (!mensagemExibida.isEmpty()) {
        QStringList linhas = mensagemExibida.split(quebra);
        // A final break makes split return an empty last item: "a\nb\n" gives "a", "b" and "".
        // Dropping it avoids an extra blank line.
        if (mensagemExibida.endsWith(QLatin1Char('\n')) || mensagemExibida.endsWith(QLatin1Char('\r')))
            linhas.removeLast();
        exibida = linhas.join(crlf) + crlf;
    }
    const QStringList itens{QStringLiteral("****** Mensagem Exibida ******"), exibida, QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), mensagemTecnica};
    return itens.join(crlf) + crlf;
}

bool ErroContabilizacaoOnline(const QString &mensagem) {
    return mensagem.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

void GravaInconsistenciaContabil(const BancoDados &banco) {
    executaSql(banco, QStringLiteral("SELECT kovra_fis.pkg_inconsistencia_contabil_grava_inconsistencia()"));
}

void ZeraInconsistenciaContabil(const BancoDados &banco) {
    executaSql(banco, QStringLiteral("SELECT kovra_fis.pkg_inconsistencia_contabil_zera_inconsistencia()"));
    executaSql(banco, QStringLiteral("DELETE FROM kovra_fis.inconsistencia_contabilizacao "
                                     "WHERE sessao = pg_backend_pid()"));
}
