// Redrawing the route map while panning: a planner's path of 20,000 points and 99 deliveries, drawn on a
// 1366x768 image as the operator drags it, against one frame at 60 frames a second (16.7 ms). The path
// is reduced to the screen's resolution before it is drawn; the same drawing without the reduction is
// shown beside it.
#include "routing/MapaRota.h"

#include "Medidas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {

// A route winding through a city: 20,000 points a few metres apart, the deliveries spread along it.
RotaRomaneio rotaDeTeste() {
    RotaRomaneio rota;
    rota.romaneio = 1;
    rota.deposito = PontoGeo{-23.55, -46.63};
    double latitude = -23.55, longitude = -46.63;
    for (int i = 0; i < 20000; ++i) {
        latitude += 0.00004 * std::sin(i / 300.0) + 0.000005;
        longitude += 0.00004 * std::cos(i / 170.0);
        rota.caminho.push_back({latitude, longitude});
        if (i % 202 == 101 && rota.paradas.size() < 99) {
            ParadaMapa p;
            p.sequencia = static_cast<int>(rota.paradas.size()) + 1;
            p.pedido = 1000 + p.sequencia;
            p.posicao = PontoGeo{latitude, longitude};
            rota.paradas.push_back(p);
        }
    }
    return rota;
}

// Milliseconds per frame over a pan of `quadros` frames at `zoom` times the whole route's view, the median
// of five rounds.
double msPorQuadro(const MapaRota &mapa, QImage &imagem, int quadros, double zoom) {
    std::vector<double> rodadas;
    for (int r = 0; r < 5; ++r) {
        MapaRota::Vista vista = mapa.enquadramento(imagem.size());
        vista.escala *= zoom;
        QElapsedTimer relogio;
        relogio.start();
        for (int q = 0; q < quadros; ++q) {
            vista.centro += QPointF(3, 2) / vista.escala;
            QPainter pintor(&imagem);
            mapa.pinta(pintor, QRectF(imagem.rect()), vista);
        }
        rodadas.push_back(relogio.nsecsElapsed() / 1e6 / quadros);
    }
    return mediana(rodadas);
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const RotaRomaneio rota = rotaDeTeste();
    MapaRota mapa;
    mapa.resize(1366, 768);
    mapa.mostra(rota);
    QImage imagem(1366, 768, QImage::Format_ARGB32_Premultiplied);

    // The whole route in view, then a part of it, as when the operator looks closer and drags.
    const double inteira = msPorQuadro(mapa, imagem, 60, 1);
    const MapaRota::Desenho desenhoInteira = mapa.ultimoDesenho();
    const double ms = msPorQuadro(mapa, imagem, 60, 4);
    const MapaRota::Desenho desenho = mapa.ultimoDesenho();

    // The same path without the reduction, drawn straight from all its points, for comparison.
    std::vector<double> rodadas;
    for (int r = 0; r < 5; ++r) {
        const MapaRota::Vista vista = mapa.enquadramento(imagem.size());
        std::vector<QPointF> tela;
        for (const PontoGeo &p : rota.caminho)
            tela.push_back(QRectF(imagem.rect()).center() +
                           (MapaRota::noPlano(p) - vista.centro) * vista.escala * 4);
        QElapsedTimer relogio;
        relogio.start();
        for (int q = 0; q < 20; ++q) {
            QPainter pintor(&imagem);
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(QPen(Qt::blue, 3));
            pintor.drawPolyline(tela.data(), static_cast<int>(tela.size()));
        }
        rodadas.push_back(relogio.nsecsElapsed() / 1e6 / 20);
    }
    std::printf("route map, %zu path points and %zu deliveries on 1366x768, panning:\n", rota.caminho.size(),
                rota.paradas.size());
    std::printf("  whole route: %.2f ms a frame (limit 16.7); the path drawn as %d points, %d markers\n",
                inteira, desenhoInteira.pontosCaminho, desenhoInteira.marcadores);
    std::printf(
        "  4x closer:   %.2f ms a frame (limit 16.7); the path drawn as %d points, %d markers in view\n", ms,
        desenho.pontosCaminho, desenho.marcadores);
    std::printf("  the whole path drawn without reduction: %.2f ms\n", mediana(rodadas));
    return std::max(inteira, ms) <= 16.7 ? 0 : 2;
}
