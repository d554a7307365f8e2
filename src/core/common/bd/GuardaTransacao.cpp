#include "common/bd/GuardaTransacao.h"

#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"

GuardaTransacao::GuardaTransacao(const BancoDados &banco, const QString &pontoRetorno)
    : m_banco(banco), m_pontoRetorno(pontoRetorno), m_transacaoPropria(!banco.transacaoAberta()) {
    if (m_transacaoPropria)
        m_banco.iniciaTransacao();
    else
        executaSql(m_banco, QStringLiteral("SAVEPOINT ") + m_pontoRetorno);
}

GuardaTransacao::~GuardaTransacao() {
    desfaz();
}

void GuardaTransacao::confirma() {
    if (!m_pendente)
        return;
    if (m_transacaoPropria)
        m_banco.confirma();
    else
        executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT ") + m_pontoRetorno);
    m_pendente = false;
}

void GuardaTransacao::desfaz() noexcept {
    if (!m_pendente)
        return;
    m_pendente = false;
    try {
        if (m_transacaoPropria) {
            m_banco.desfaz();
        } else {
            // Back to the savepoint, which also clears a failed statement from the host's transaction,
            // and then the savepoint itself is let go: the host's transaction goes on as it was.
            executaSql(m_banco, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_pontoRetorno);
            executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT ") + m_pontoRetorno);
        }
    } catch (...) {
        // A session that died takes its transaction with it.
    }
}
