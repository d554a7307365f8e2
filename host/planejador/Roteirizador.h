#pragma once

#include <QString>
#include <QtGlobal>
#include <limits>
#include <optional>
#include <vector>

// The demo planner's own arithmetic, apart from files and database: which vehicle takes which order,
// in which sequence the stops are visited and how long each route is.

struct Coordenada {
    double latitude = 0;
    double longitude = 0;
};

struct PedidoRoteirizavel {
    qint64 sequencial = 0; // SEQUENCIAL_PEDIDO, the number the route import looks the order up by
    QString cliente;       // CODIGO_CLIENTE of the order file
    qint64 pesoGramas = 0; // TOTAL_PESO; kept in grams so that filling a vehicle adds exact integers
    std::optional<Coordenada> local; // the client's coordinates, when the client file gives usable ones
};

struct VeiculoRoteirizavel {
    int codigo = 0; // CODIGO_EQUIPAMENTO
    QString placa;
    qint64 capacidadeGramas = 0; // CAPACIDADE_CARGA
};

struct RotaPlanejada {
    VeiculoRoteirizavel veiculo;
    std::vector<PedidoRoteirizavel> paradas; // in delivery sequence
    qint64 pesoGramas = 0;
    double distanciaKm = 0;
};

enum class MotivoForaDaRota {
    MaisPesadoQueTodosOsVeiculos, // no vehicle of the fleet could ever carry it
    SemCapacidadeRestante,        // the vehicles are already full with heavier orders, or with stops
};

struct PedidoForaDaRota {
    PedidoRoteirizavel pedido;
    MotivoForaDaRota motivo;
};

struct Roteirizacao {
    std::vector<RotaPlanejada> rotas; // one per vehicle that got orders, in the vehicles' order
    std::vector<PedidoForaDaRota> foraDaRota;
};

// Great-circle distance on a sphere of the Earth's mean radius (6371 km).
double distanciaKm(const Coordenada &a, const Coordenada &b);

// First-fit decreasing: the orders, heaviest first, each go to the first vehicle, largest first, that
// still has room for them. Each vehicle that got orders is one route, its stops in nearest-neighbour
// order from the depot; stops without coordinates come last. A route's distance runs from the depot
// through its located stops and back to the depot. A vehicle takes at most maximoParadas orders (the
// planner's file may have no room for more stops on one route).
Roteirizacao roteiriza(const Coordenada &deposito, std::vector<VeiculoRoteirizavel> veiculos,
                       std::vector<PedidoRoteirizavel> pedidos,
                       std::size_t maximoParadas = std::numeric_limits<std::size_t>::max());
