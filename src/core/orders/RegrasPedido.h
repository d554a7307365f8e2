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

// The address line of the planner files and the monitoring services: the trimmed street, "," and the
// trimmed number, the street shortened so that the whole fits 50 characters (`rua` and `numero` are SQL
// expressions).
QString enderecoComNumero(const QString &rua, const QString &numero);

} // namespace RegrasPedido
