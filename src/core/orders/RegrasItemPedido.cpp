/*
 * Each function returns SQL text for the caller's query, which must define the aliases passed in.
 * volume and peso take the unit weight from pesoUnitario, and the fallbacks for a zero or null
 * quantity go through senaoZero. In the CASE chains the shipped test comes before the unit test,
 * so the order of the branches is part of each rule.
 */
#include "orders/RegrasItemPedido.h"

namespace RegrasItemPedido {

namespace {
// X when X is neither null nor 0, otherwise Y.
QString senaoZero(const QString &x, const QString &y) {
    return QStringLiteral("CASE WHEN COALESCE(%1, 0) <> 0 THEN %1 ELSE %2 END").arg(x, y);
}
} // namespace

QString pesoUnitario(const QString &item, const QString &produto) {
    // COALESCE skips nulls only: a stock average of 0 stays 0 and does not fall back to
    // PESO_LIQUIDO.
    return QStringLiteral("COALESCE(%1.PESO_MEDIO_ESTOQUE, %2.PESO_LIQUIDO, 0)").arg(item, produto);
}

// For an unshipped item not sold by unit, quantity 100 and unit weight 25 give 4 volumes; quantity
// 10 gives 0.4, below 1, so it counts as 1.
QString volume(const QString &item, const QString &produto, bool modoEmbarqueNoExpedido) {
    const QString w = pesoUnitario(item, produto);
    const QString expedido =
        modoEmbarqueNoExpedido
            ? QStringLiteral("%1.EXPEDIDO = 1 AND %1.MODO_EMBARQUE IS NOT NULL AND %1.MODO_EMBARQUE <> 'B'")
                  .arg(item)
            : QStringLiteral("%1.EXPEDIDO = 1").arg(item);
    // A unit weight of 0 would divide by zero: such an item counts as one volume.
    return QStringLiteral("(CASE WHEN %1 THEN %2"
                          " WHEN %3.TIPO_UNIDADE_MEDIDA = 'U' THEN COALESCE(%3.QUANTIDADE, 1)"
                          " WHEN %4 <> 0 AND %3.QUANTIDADE / %4 >= 1 THEN %3.QUANTIDADE / %4"
                          " ELSE 1 END)")
        .arg(expedido,
             senaoZero(item + QStringLiteral(".QUANTIDADE_EXPEDIDO"), item + QStringLiteral(".QUANTIDADE")),
             item, w);
}

// Unit items are multiplied, 10 units of 2.5 giving 25; for the others the quantity already is the
// weight.
QString peso(const QString &item, const QString &produto) {
    return QStringLiteral(
               "(CASE WHEN %1.EXPEDIDO = 1 AND %1.MODO_EMBARQUE IS NOT NULL AND %1.MODO_EMBARQUE <> 'B'"
               " THEN %2"
               " WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' THEN %1.QUANTIDADE * %3"
               " ELSE COALESCE(%1.QUANTIDADE, 0) END)")
        .arg(item, senaoZero(item + QStringLiteral(".QUANTIDADE_PESO"), item + QStringLiteral(".QUANTIDADE")),
             pesoUnitario(item, produto));
}

// Chooses the quantity to price, then multiplies it by VALOR_UNITARIO. Ten unshipped units of a KG
// product with net weight 2.5 at 4.00 give 10 x 2.5 x 4 = 100; shipped with a QUANTIDADE_PESO of
// 24 they give 96.
QString valor(const QString &item, const QString &produto) {
    const QString it = item;
    // Without a product row this test is null, so the CASE falls to the plain quantity.
    const QString unidadeKg =
        QStringLiteral("COALESCE(%1.CODIGO_UNIDADE_PESO, %1.CODIGO_UNIDADE_MEDIDA) = 'KG'").arg(produto);
    const QString quantidadePorPeso = QStringLiteral("%1.QUANTIDADE * %2.PESO_LIQUIDO").arg(it, produto);
    return QStringLiteral("(CASE WHEN %1.EXPEDIDO = 1 THEN"
                          " CASE WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' AND %2 THEN %3"
                          " WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' THEN %4"
                          " ELSE %5 END"
                          " ELSE"
                          " CASE WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' AND %2 THEN %6"
                          " WHEN %1.TIPO_UNIDADE_MEDIDA = 'U' THEN %1.QUANTIDADE"
                          " ELSE COALESCE(%1.QUANTIDADE, 0) END"
                          " END * %1.VALOR_UNITARIO)")
        .arg(it, unidadeKg, senaoZero(it + QStringLiteral(".QUANTIDADE_PESO"), quantidadePorPeso),
             senaoZero(it + QStringLiteral(".QUANTIDADE_EXPEDIDO"), it + QStringLiteral(".QUANTIDADE")),
             senaoZero(it + QStringLiteral(".QUANTIDADE_PESO"), it + QStringLiteral(".QUANTIDADE")),
             quantidadePorPeso);
}

} // namespace RegrasItemPedido
