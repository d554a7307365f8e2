#pragma once

#include "routing/RotaRomaneio.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

class QPainter;
class QPrinter;

// The map of a manifest's route: the planner's path, the deliveries numbered in delivery order, the depot,
// a scale bar, and (when the settings name a tile server) the map tiles under them. Drawn in the Web
// Mercator plane, the plane map tiles are cut in. The mouse zooms (wheel) and pans (drag); the keys too
// (+, -, the arrows, Home to see the whole route). A click on a delivery chooses its order.
class MapaRota : public QWidget {
    Q_OBJECT
public:
    // What part of the plane a drawing shows: its centre and pixels per unit of the plane (the whole
    // world is one unit wide).
    struct Vista {
        QPointF centro{0.5, 0.5};
        double escala = 256;
    };
    // The background: draws what it has of the tiles for a view (asking for the others) and names their
    // source; nothing drawn without one.
    struct Fundo {
        std::function<void(QPainter &, const QRectF &, const Vista &)> pinta;
        QString atribuicao;
    };
    // What the last drawing put on the screen, for the tests and the benchmark.
    struct Desenho {
        int marcadores = 0;    // deliveries drawn
        int pontosCaminho = 0; // points of the path after reduction to the screen
        QRectF caixaCaminho;   // the path's bounding box on the screen
        bool deposito = false;
    };

    explicit MapaRota(QWidget *parent = nullptr);

    void mostra(const RotaRomaneio &rota);
    void limpa();
    const RotaRomaneio &rota() const { return m_rota; }
    // Highlights a delivery (0: none) without choosing it.
    void selecionaPedido(qint64 pedido);
    qint64 pedidoSelecionado() const { return m_selecionado; }
    void defineFundo(Fundo fundo);

    Vista vista() const { return m_vista; }
    void defineVista(const Vista &vista);
    // The view that shows the whole route in an area of this size, with a margin.
    Vista enquadramento(const QSizeF &area) const;
    void enquadra();
    void aproxima(double fator, const QPointF &emTorno);
    void desloca(const QPointF &pixels);

    // Paints the map of the route on any painter (the screen, a printed page, an image).
    void pinta(QPainter &pintor, const QRectF &area, const Vista &vista) const;
    const Desenho &ultimoDesenho() const { return m_desenho; }
    // Where a delivery is drawn in the current view; nothing for one without coordinates.
    std::optional<QPointF> posicaoNaTela(qint64 pedido) const;

    // Web Mercator: a place on the plane (0..1 both ways, north up).
    static QPointF noPlano(const PontoGeo &ponto);

Q_SIGNALS:
    // The operator clicked a delivery.
    void pedidoEscolhido(qint64 pedido);

protected:
    void paintEvent(QPaintEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseMoveEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    RotaRomaneio m_rota;
    std::vector<QPointF> m_caminho;                    // the path on the plane
    std::vector<std::pair<QPointF, size_t>> m_paradas; // each delivery with coordinates: plane, index
    std::optional<QPointF> m_deposito;
    Vista m_vista;
    bool m_enquadrado = false;
    qint64 m_selecionado = 0;
    Fundo m_fundo;
    QPointF m_inicioArrasto, m_ultimoArrasto;
    bool m_arrastando = false;
    mutable Desenho m_desenho;
};

// The route printed for the driver on A4 portrait pages: the map of the whole route on the first page and
// the deliveries in order (sequence, order, client, weight, coordinates) under it and on the pages after.
// Returns the number of pages.
int imprimeRota(const MapaRota &mapa, QPrinter &impressora);
// The print preview of the route, from which the operator prints.
void visualizaImpressaoRota(const MapaRota &mapa, QWidget *pai);
