#pragma once

#include "Roteirizador.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

// The order file "Gerar" writes for PathFind ("REMESSA_PEDIDO"), fixed width: CODIGO_CLIENTE at 20-34,
// SEQUENCIAL_PEDIDO at 44-58, and after the 118 characters of the order one 68-character part per item,
// the item's gross weight at 16-30 of the part ("." as decimal separator). The order's weight is the sum
// of its items'. Orders come back without coordinates; an order number repeated in the file is kept once
// and named in avisos.
std::vector<PedidoRoteirizavel> lePedidosPathFind(QIODevice &origem, QStringList &avisos);

// Where the route import reads a PathFind company's stops: the first layout, or the layout of the
// companies that monitor their trips on PathFind (stop code, route identifier and point of interest).
enum class LayoutPathFind { Primeiro, Monitoramento14_6 };

// A route's plate must fit the eight characters the return file has for it.
constexpr qsizetype kLarguraPlacaPathFind = 8;
// The header gives a route's number of deliveries in two digits.
constexpr std::size_t kMaximoParadasPathFind = 99;

// The toll the demo prices a route with: a fixed rate per kilometre, in reais with two decimals.
double pedagioDaRota(const RotaPlanejada &rota);

// The drawn path of a route, depot, located stops in delivery order and depot again, as an encoded
// polyline (precision of five decimals).
QString polilinhaDaRota(const Coordenada &deposito, const RotaPlanejada &rota);

// The return file the route import reads for a PathFind company: per route a 90-character header
// (plate, deliveries, distance, toll), a polyline line and one line per stop in delivery sequence; ASCII
// with CR LF. idRoute names the whole file's routing in the monitoring layout.
QByteArray retornoPathFind(const std::vector<RotaPlanejada> &rotas, const Coordenada &deposito,
                           LayoutPathFind layout, const QString &idRoute);
