#pragma once

#include <QString>

// The rules that turn an order item into volumes, weight and value. The order lists and the planner
// files all read them from here, as SQL expressions over an item alias (KOVRA_VEN.ITEM_PEDIDO) and its
// product alias (KOVRA_VEN.PRODUTO, possibly outer-joined), so the screens and the files can never
// disagree about an order's totals.
namespace RegrasItemPedido {

// Unit weight: the item's stock average weight, else the product's net weight, else 0.
QString pesoUnitario(const QString &item = QStringLiteral("IT"),
                     const QString &produto = QStringLiteral("PR"));

// Volumes of one item. A shipped item counts its shipped quantity (its quantity when that is 0 or null);
// a unit item its quantity (1 when null); any other item its quantity divided by the unit weight when
// that gives at least 1, else 1. The planner's item file counts the shipped quantity only for items whose
// shipping mode is present and not "B" (modoEmbarqueNoExpedido).
QString volume(const QString &item = QStringLiteral("IT"), const QString &produto = QStringLiteral("PR"),
               bool modoEmbarqueNoExpedido = false);

// Weight of one item. A shipped item whose shipping mode is present and not "B" weighs its weighed quantity
// (its quantity when that is 0 or null); otherwise a unit item weighs quantity x unit weight, any other
// item its quantity (0 when null).
QString peso(const QString &item = QStringLiteral("IT"), const QString &produto = QStringLiteral("PR"));

// Value of one item, not rounded (the lists round each item to 2 decimals before summing).
QString valor(const QString &item = QStringLiteral("IT"), const QString &produto = QStringLiteral("PR"));

} // namespace RegrasItemPedido
