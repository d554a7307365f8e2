/*
 * Locks order rows in PostgreSQL with a bounded wait and, when the wait runs out, finds out which
 * order is held. The wait is the lock_timeout setting, changed for the current transaction only,
 * so the caller must already have one open. The locking function saves the setting, applies its
 * own, takes the locks and puts the old value back for the statements that follow.
 */
#include "routing/TravaPedidos.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"

namespace {

// set_config is used because a plain SET cannot take a bound parameter. Its last argument, true,
// limits the change to the current transaction; outside one it would be gone as soon as this
// statement ended.
void defineLockTimeout(const BancoDados &banco, const QString &valor) {
    Consulta(banco, QStringLiteral("SELECT set_config('lock_timeout', :VALOR, true)"))
        .param(QStringLiteral("VALOR"), valor)
        .primeiroValor();
}

} // namespace

// Seconds become milliseconds: 10 gives 10000. A setting of 0 gives "0ms", which PostgreSQL takes
// as no time limit at all.
int esperaBloqueioMs(const Configuracao &configuracao) {
    return configuracao.valor(QStringLiteral("Banco/EsperaBloqueio"), 10).toInt() * 1000;
}

QString valorEsperaBloqueio(int esperaMs) {
    return QString::number(esperaMs) + QStringLiteral("ms");
}

void defineEsperaBloqueio(const BancoDados &banco, int esperaMs) {
    defineLockTimeout(banco, valorEsperaBloqueio(esperaMs));
}

void travaPedidos(const BancoDados &banco, const QString &lista, int empresa, int esperaMs,
                  const QString &comoRetomar) {
    // An ERP user editing one of the orders holds its row: the run waits for it a bounded time, then
    // ends naming the order, instead of freezing the screen with no word.
    const QString anterior =
        Consulta(banco, QStringLiteral("SELECT current_setting('lock_timeout')")).primeiroValor().toString();
    defineEsperaBloqueio(banco, esperaMs);
    const QString pedidos = QStringLiteral("FROM KOVRA_VEN.PEDIDO P\n"
                                           "WHERE P.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))\n"
                                           "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
    Consulta trava(banco, QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO ") + pedidos +
                              QStringLiteral("ORDER BY P.SEQUENCIAL_PEDIDO FOR UPDATE"));
    trava.param(QStringLiteral("PEDIDOS"), lista).param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    try {
        // After a failed statement PostgreSQL refuses further commands in the transaction unless
        // it is rolled back to a savepoint. The handler below queries again, so it depends on this
        // protected form of execution.
        trava.executaProtegida();
    } catch (const ErroBanco &) {
        // Which order is held: the first one that cannot be locked without waiting.
        Consulta bloqueado(banco, QStringLiteral("WITH LIVRES AS (SELECT P.SEQUENCIAL_PEDIDO ") + pedidos +
                                      QStringLiteral("FOR UPDATE SKIP LOCKED)\nSELECT P.SEQUENCIAL_PEDIDO ") +
                                      pedidos +
                                      QStringLiteral("AND P.SEQUENCIAL_PEDIDO NOT IN (SELECT "
                                                     "SEQUENCIAL_PEDIDO FROM LIVRES)\n"
                                                     "ORDER BY P.SEQUENCIAL_PEDIDO"));
        // SKIP LOCKED passes over held rows without waiting, so the held ones are those missing
        // from LIVRES: with a list of 1, 2 and 3 and only 2 held, LIVRES has 1 and 3 and the query
        // gives 2. Both halves need the same filter, or an order of another company would look
        // held.
        bloqueado.param(QStringLiteral("PEDIDOS"), lista).param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        const QVariant pedido = bloqueado.primeiroValor();
        // No order is held now, because the error had another cause or the other session has just
        // finished, so the original database error goes on to the caller.
        if (!pedido.isValid())
            throw;
        throw Erro(QStringLiteral("O pedido %1 está em uso por outro usuário. ").arg(pedido.toLongLong()) +
                   comoRetomar);
    }
    defineLockTimeout(banco, anterior);
}
