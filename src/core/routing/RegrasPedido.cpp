/*
 * Builds the SQL text fragments that decide an order's client and address; arguments are inserted
 * as they are, so they must be SQL identifiers.
 */
#include "routing/RegrasPedido.h"

namespace RegrasPedido {

QString clienteDoPedido(const QString &pedido) {
    return QStringLiteral("COALESCE(%1.CODIGO_CLIENTE_REMESSA, %1.CODIGO_CLIENTE)").arg(pedido);
}

// The test is on the place's key, not on the column: a null column of an existing place stays null
// instead of falling back to the client's.
QString doLocalEntrega(const QString &coluna, const QString &local, const QString &cliente) {
    return QStringLiteral("CASE WHEN %1.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN %2.%3 ELSE %1.%3 END")
        .arg(local, cliente, coluna);
}

} // namespace RegrasPedido
