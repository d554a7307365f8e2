/*
 * Spreads orders over vehicles by weight and number of stops, then puts each loaded vehicle's
 * stops in visiting order and measures the trip. roteiriza finishes the whole assignment before it
 * calls sequencia, so coordinates have no influence on which vehicle takes an order. Both sorts
 * settle ties by number or code, which makes the plan repeatable.
 */
#include "Roteirizador.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double distanciaKm(const Coordenada &a, const Coordenada &b) {
    constexpr double raioTerraKm = 6371.0;
    constexpr double grau = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * grau;
    const double dLon = (b.longitude - a.longitude) * grau;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(a.latitude * grau) *
                                                                   std::cos(b.latitude * grau) *
                                                                   std::sin(dLon / 2) * std::sin(dLon / 2);
    // Haversine formula: one degree of latitude gives 2 * 6371 * asin(sin 0.5°), about 111.19 km.
    // The cap at 1 is for nearly opposite points, where rounding could push the root above 1 and
    // asin would return NaN.
    return 2 * raioTerraKm * std::asin(std::min(1.0, std::sqrt(h)));
}

namespace {

// Nearest neighbour from the depot over the stops with coordinates; on equal distances the lower order
// number goes first, so the same files always give the same sequence. Stops without coordinates cannot
// be placed on the way and are delivered last, adding nothing to the distance.
void sequencia(RotaPlanejada &rota, const Coordenada &deposito) {
    std::vector<PedidoRoteirizavel> restantes;
    std::vector<PedidoRoteirizavel> semLocal;
    for (auto &p : rota.paradas)
        (p.local ? restantes : semLocal).push_back(std::move(p));
    const auto porNumero = [](const PedidoRoteirizavel &a, const PedidoRoteirizavel &b) {
        return a.sequencial < b.sequencial;
    };
    std::sort(restantes.begin(), restantes.end(), porNumero);
    std::sort(semLocal.begin(), semLocal.end(), porNumero);

    rota.paradas.clear();
    rota.distanciaKm = 0;
    Coordenada atual = deposito;
    // With stops 1 and 3 km to one side of the depot and 1.5 km to the other, the order is 1, 3
    // and then back across: 1 + 2 + 4.5 + 1.5 = 9 km.
    while (!restantes.empty()) {
        std::size_t escolhida = 0;
        double menor = distanciaKm(atual, *restantes[0].local);
        for (std::size_t i = 1; i < restantes.size(); ++i) {
            const double d = distanciaKm(atual, *restantes[i].local);
            // Strictly less, so on a tie the earlier element, with the lower order number, stays
            // chosen.
            if (d < menor) {
                menor = d;
                escolhida = i;
            }
        }
        rota.distanciaKm += menor;
        atual = *restantes[escolhida].local;
        rota.paradas.push_back(std::move(restantes[escolhida]));
        // erase keeps the rest sorted by number; swapping with the last element would break the
        // tie rule.
        restantes.erase(restantes.begin() + static_cast<std::ptrdiff_t>(escolhida));
    }
    // When no stop has coordinates, atual is still the depot and the distance stays 0.
    rota.distanciaKm += distanciaKm(atual, deposito);
    for (auto &p : semLocal)
        rota.paradas.push_back(std::move(p));
}

} // namespace

Roteirizacao roteiriza(const Coordenada &deposito, std::vector<VeiculoRoteirizavel> veiculos,
                       std::vector<PedidoRoteirizavel> pedidos, std::size_t maximoParadas) {
    std::stable_sort(veiculos.begin(), veiculos.end(), [](const auto &a, const auto &b) {
        return a.capacidadeGramas != b.capacidadeGramas ? a.capacidadeGramas > b.capacidadeGramas
                                                        : a.codigo < b.codigo;
    });
    std::stable_sort(pedidos.begin(), pedidos.end(), [](const auto &a, const auto &b) {
        return a.pesoGramas != b.pesoGramas ? a.pesoGramas > b.pesoGramas : a.sequencial < b.sequencial;
    });

    std::vector<RotaPlanejada> cargas(veiculos.size());
    for (std::size_t v = 0; v < veiculos.size(); ++v)
        cargas[v].veiculo = veiculos[v];
    // The sort put the largest vehicle in front. Without vehicles the limit is 0.
    const qint64 maiorCapacidade = veiculos.empty() ? 0 : veiculos.front().capacidadeGramas;

    Roteirizacao resultado;
    for (auto &pedido : pedidos) {
        if (pedido.pesoGramas > maiorCapacidade) {
            resultado.foraDaRota.push_back(
                {std::move(pedido), MotivoForaDaRota::MaisPesadoQueTodosOsVeiculos});
            continue;
        }
        // Vehicles of 1000 and 600 kg with orders of 700, 500, 300 and 200: 700 goes to the first,
        // 500 to the second, 300 fills the first exactly, and 200 fits nowhere.
        const auto cabe = std::find_if(cargas.begin(), cargas.end(), [&](const RotaPlanejada &c) {
            return c.pesoGramas + pedido.pesoGramas <= c.veiculo.capacidadeGramas &&
                   c.paradas.size() < maximoParadas;
        });
        if (cabe == cargas.end()) {
            // Only this order is left out; the lighter ones after it are still tried.
            resultado.foraDaRota.push_back({std::move(pedido), MotivoForaDaRota::SemCapacidadeRestante});
            continue;
        }
        cabe->pesoGramas += pedido.pesoGramas;
        cabe->paradas.push_back(std::move(pedido));
    }

    for (auto &carga : cargas) {
        if (carga.paradas.empty())
            continue;
        sequencia(carga, deposito);
        resultado.rotas.push_back(std::move(carga));
    }
    return resultado;
}
