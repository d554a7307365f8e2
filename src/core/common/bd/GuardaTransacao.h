#pragma once

#include <QString>

class BancoDados;

// One unit of work on the session that can be given up without touching anyone else's. On a session with
// no transaction it opens one of its own; on a session the host hands over with a transaction already
// open it sets a savepoint inside that transaction instead, so that giving the work up undoes only what
// was done after it, never the host's own work, and confirming it leaves the host's transaction open.
//
// Unless confirma() succeeded, the work is undone when the guard goes out of scope, also while an
// exception leaves the block.
class GuardaTransacao {
public:
    // Starts the transaction or sets the savepoint; raises ErroBanco when the database refuses it. The
    // name of the savepoint is one fixed in the calling code.
    explicit GuardaTransacao(const BancoDados &banco,
                             const QString &pontoRetorno = QStringLiteral("guarda_transacao"));
    ~GuardaTransacao();
    GuardaTransacao(const GuardaTransacao &) = delete;
    GuardaTransacao &operator=(const GuardaTransacao &) = delete;

    // True when the guard opened the transaction; false when it works behind a savepoint.
    bool transacaoPropria() const { return m_transacaoPropria; }

    // Commits the own transaction or releases the savepoint. Raises ErroBanco when the database refuses;
    // the work is then still undone by desfaz() or the destructor.
    void confirma();
    // Rolls the own transaction back, or rolls back to the savepoint and releases it. Never raises: a
    // session that died took its transaction with it. Does nothing once confirmed or undone.
    void desfaz() noexcept;

private:
    const BancoDados &m_banco;
    QString m_pontoRetorno;
    bool m_transacaoPropria;
    bool m_pendente = true;
};
