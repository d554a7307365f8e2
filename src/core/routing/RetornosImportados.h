#pragma once

#include <QString>
#include <optional>
#include <vector>

class BancoDados;

// What an imported run of the planner left in the ERP, read back by its code (ID_RETORNO_ROTEIRIZADOR).

// The company of a run; none when no run has that code. A run is undone with its own company's planner,
// whatever company the session works for.
std::optional<int> empresaDoRetorno(const BancoDados &banco, int idRetorno);

// An order of a manifest, at its place in the delivery sequence.
struct PedidoDoRomaneio {
    int pedido = 0;                  // SEQUENCIAL_PEDIDO
    std::optional<int> ordemEntrega; // none when the order has no place in the sequence
    QString razaoSocial, cidade;     // of the consignee, or else of the client
};

// A manifest the run created: its vehicle, the route's distance and its orders in delivery order.
struct RomaneioDoRetorno {
    int romaneio = 0; // SEQUENCIAL_ROMANEIO
    QString placa;    // the plate the planner gave, or else the plate of the manifest's vehicle
    double km = 0;    // the route's distance; 0 when the planner gave none
    std::vector<PedidoDoRomaneio> pedidos;
};

// The manifests of a run by number; empty when the run created none (or does not exist).
std::vector<RomaneioDoRetorno> romaneiosDoRetorno(const BancoDados &banco, int idRetorno);
