#pragma once

#include <QString>

// Where an order goes, as the order lists and the planner files both read it (SQL over the order alias
// PD, its client C and its delivery place L).
namespace RegrasPedido {

// The client the order is delivered to: its consignee when it has one, else its client.
QString clienteDoPedido(const QString &pedido = QStringLiteral("PD"));

// A column of the address: the delivery place's when the order has one, else the client's.
QString doLocalEntrega(const QString &coluna, const QString &local = QStringLiteral("L"),
                       const QString &cliente = QStringLiteral("C"));

} // namespace RegrasPedido
