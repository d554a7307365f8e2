/*
 * Builds SQL text for an order's destination, over aliases that the caller's query must join.
 */
#include "orders/RegrasPedido.h"

namespace RegrasPedido {

QString clienteDoPedido(const QString &pedido) {
    return QStringLiteral("COALESCE(%1.CODIGO_CLIENTE_REMESSA, %1.CODIGO_CLIENTE)").arg(pedido);
}

// The choice rests on SEQUENCIAL_LOCAL_ENTREGA, not on the column: a null column of an existing
// delivery place is not filled from the client.
QString doLocalEntrega(const QString &coluna, const QString &local, const QString &cliente) {
    return QStringLiteral("CASE WHEN %1.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN %2.%3 ELSE %1.%3 END")
        .arg(local, cliente, coluna);
}

// A street of 60 characters with a number of 4 exceeds 50, so the street is cut to 49 - 4 = 45,
// and 45 + 1 + 4 = 50.
QString enderecoComNumero(const QString &rua, const QString &numero) {
    const QString r = QStringLiteral("COALESCE(TRIM(%1), '')").arg(rua);
    const QString n = QStringLiteral("NULLIF(TRIM(%1), '')").arg(numero);
    return QStringLiteral("CASE WHEN %2 IS NOT NULL AND LENGTH(%1) + 1 + LENGTH(%2) > 50"
                          " THEN SUBSTR(%1, 1, LEAST(LENGTH(%1), 49) - LENGTH(%2)) ELSE %1 END || ',' || "
                          "COALESCE(%2, '')")
        .arg(r, n);
}

} // namespace RegrasPedido
