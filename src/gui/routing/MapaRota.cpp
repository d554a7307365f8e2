/*
 * Shows a route on a widget, lets mouse and keys move the view, and prints the same drawing with a
 * table of deliveries. mostra projects the geographic points once onto a plane one unit wide, and
 * a Vista then turns plane points into pixels, so one painting routine serves both screen and
 * paper. Moves by the operator change m_vista and clear m_enquadrado, the flag that makes a resize
 * fit the route again. The projected deliveries carry indices into m_rota.paradas, so the two must
 * be replaced together.
 */
#include "routing/MapaRota.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWheelEvent>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCircunferenciaM = 40075016.686; // the Equator, in metres
// In pixels before scaling for print; the click test uses the same radius.
constexpr double kRaioMarcador = 10;
constexpr double kMargem = 36;                      // pixels around the whole route when it is fitted
// 268435456 pixels for the whole world, about 0.15 m per pixel at the Equator.
constexpr double kEscalaMaxima = 256.0 * (1 << 20); // about street level

// The view's centre falls on the middle of the area: at escala 1024 a point 0.25 to the right of
// it lands 256 pixels to the right.
QPointF paraTela(const QPointF &plano, const QRectF &area, const MapaRota::Vista &v) {
    return area.center() + (plano - v.centro) * v.escala;
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `maximo` metres.
double comprimentoRedondo(double maximo) {
    // `maximo` must be positive for the logarithm. For 340 the power is 100; 500 is too long, so
    // the result is 200.
    const double potencia = std::pow(10.0, std::floor(std::log10(maximo)));
    for (const double passo : {5.0, 2.0, 1.0})
        if (passo * potencia <= maximo)
            return passo * potencia;
    return potencia;
}

} // namespace

MapaRota::MapaRota(QWidget *parent) : QWidget(parent) {
    setObjectName(u"mapaRota"_s);
    // Focus by click and by Tab, without which keyPressEvent would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(260, 200);
    // Qt does not erase the widget first, so pinta has to fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The tangent grows without bound towards the poles, so the latitude is cut where the plane
// becomes square, y 0 in the north and 1 in the south. Latitude 0, longitude 0 gives (0.5, 0.5);
// longitude -45 gives x 0.375.
QPointF MapaRota::noPlano(const PontoGeo &ponto) {
    const double latitude = std::clamp(ponto.latitude, -85.05112878, 85.05112878) * kPi / 180;
    return {(ponto.longitude + 180) / 360,
            (1 - std::log(std::tan(latitude) + 1 / std::cos(latitude)) / kPi) / 2};
}

// Replaces everything derived from the former route, its selection included, and fits the view to
// the new one. Deliveries without a position are left out of m_paradas, which is why each entry
// carries its index in the full list.
void MapaRota::mostra(const RotaRomaneio &rota) {
    m_rota = rota;
    m_caminho.clear();
    m_caminho.reserve(rota.caminho.size());
    for (const PontoGeo &p : rota.caminho)
        m_caminho.push_back(noPlano(p));
    m_paradas.clear();
    for (size_t i = 0; i < rota.paradas.size(); ++i)
        if (rota.paradas[i].posicao)
            m_paradas.emplace_back(noPlano(*rota.paradas[i].posicao), i);
    m_deposito = rota.deposito ? std::optional<QPointF>(noPlano(*rota.deposito)) : std::nullopt;
    m_selecionado = 0;
    enquadra();
}

// An empty route leaves nothing to place, so the view falls back to the whole world; the
// background stays set.
void MapaRota::limpa() {
    mostra(RotaRomaneio{});
}

// Does not emit pedidoEscolhido, so a caller that answers that signal by selecting here does not
// set off another one.
void MapaRota::selecionaPedido(qint64 pedido) {
    if (pedido == m_selecionado)
        return;
    m_selecionado = pedido;
    update();
}

void MapaRota::defineFundo(Fundo fundo) {
    m_fundo = std::move(fundo);
    update();
}

// The limits also keep escala above zero, which the divisions in aproxima and desloca depend on.
void MapaRota::defineVista(const Vista &vista) {
    m_vista = vista;
    m_vista.escala = std::clamp(m_vista.escala, 64.0, kEscalaMaxima);
    update();
}

MapaRota::Vista MapaRota::enquadramento(const QSizeF &area) const {
    // The box of every place drawn; a lone place is a box of no size.
    double x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    // The box starts inverted, from 1 to 0, so the first point sets both corners, and x0 still
    // above x1 afterwards means that no point was included.
    auto inclui = [&](const QPointF &p) {
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    };
    for (const QPointF &p : m_caminho)
        inclui(p);
    for (const auto &parada : m_paradas)
        inclui(parada.first);
    if (m_deposito)
        inclui(*m_deposito);
    Vista v;
    if (x0 > x1)
        return v; // nothing to place: the whole world
    const QRectF caixa(QPointF(x0, y0), QPointF(x1, y1));
    v.centro = caixa.center();
    // Room for the markers at the edges, in proportion on a printed page.
    const double margem = std::max(kMargem, std::min(area.width(), area.height()) * 0.06);
    // At least one pixel, so an area smaller than its margins does not give a zero or negative
    // scale.
    const double largura = std::max(area.width() - 2 * margem, 1.0);
    // and the scale bar's strip at the bottom left free
    const double faixaEscala = 24;
    const double altura = std::max(area.height() - 2 * margem - faixaEscala, 1.0);
    // A box with no extent in one direction sets no limit there. For a box of 0.01 by 0.02 in 800
    // by 600 pixels, 728 / 0.01 is 72800 and 504 / 0.02 is 25200; the smaller one is taken so that
    // both directions fit.
    const double escalaX = caixa.width() > 0 ? largura / caixa.width() : kEscalaMaxima;
    const double escalaY = caixa.height() > 0 ? altura / caixa.height() : kEscalaMaxima;
    // A single place is shown at street level, not infinitely close.
    v.escala = std::clamp(std::min({escalaX, escalaY, 256.0 * (1 << 17)}), 64.0, kEscalaMaxima);
    // y grows southwards, so moving the centre down by 12 pixels lifts the route by as much and
    // leaves the strip at the bottom.
    v.centro.ry() += faixaEscala / 2 / v.escala;
    return v;
}

// Sets the flag that resizeEvent reads; the zoom and pan handlers clear it.
void MapaRota::enquadra() {
    m_vista = enquadramento(size());
    m_enquadrado = true;
    update();
}

void MapaRota::aproxima(double fator, const QPointF &emTorno) {
    // The place under the cursor stays under it.
    const QPointF antes = m_vista.centro + (emTorno - QRectF(rect()).center()) / m_vista.escala;
    // The scale is limited before the centre is worked out from it, so at either limit the map
    // does not drift while the wheel keeps turning.
    m_vista.escala = std::clamp(m_vista.escala * fator, 64.0, kEscalaMaxima);
    m_vista.centro = antes - (emTorno - QRectF(rect()).center()) / m_vista.escala;
    update();
}

// The drawing follows `pixels`, so the centre goes the opposite way: 60 pixels to the right at
// escala 1024 take 0.0586 off its x.
void MapaRota::desloca(const QPointF &pixels) {
    m_vista.centro -= pixels / m_vista.escala;
    update();
}

// The point may lie outside the widget when the view has been moved away from the delivery.
std::optional<QPointF> MapaRota::posicaoNaTela(qint64 pedido) const {
    for (const auto &[plano, indice] : m_paradas)
        if (m_rota.paradas[indice].pedido == pedido)
            return paraTela(plano, QRectF(rect()), m_vista);
    return std::nullopt;
}

// Later layers cover earlier ones: background, path, depot, deliveries, scale bar, source of the
// tiles, notices. Though const, each call resets m_desenho, a printed page included, so
// ultimoDesenho tells of the latest drawing on any painter.
void MapaRota::pinta(QPainter &pintor, const QRectF &area, const Vista &vista) const {
    m_desenho = {};
    pintor.save();
    // Tiles and lines that cross the edge would otherwise spill over, on paper into the table of
    // deliveries.
    pintor.setClipRect(area);
    pintor.fillRect(area, QColor(0xf2, 0xef, 0xe9));
    if (m_fundo.pinta)
        m_fundo.pinta(pintor, area, vista);
    pintor.setRenderHint(QPainter::Antialiasing);
    // Stays 1 up to 600 pixels of height; an area 3000 pixels high gives 5, hence a path 15 pixels
    // thick.
    const double unidade = std::max(1.0, area.height() / 600); // thicker lines on a printed page

    // The path, only the stretches inside the area, each reduced to what the area can show: a point that
    // adds less than a pixel to the drawing is left out.
    if (m_caminho.size() >= 2) {
        const double caneta = 3 * unidade;
        // Wider by the pen, so a line running just outside the area still shows the part of its
        // thickness that reaches in.
        const QRectF visivel = area.adjusted(-caneta, -caneta, caneta, caneta);
        pintor.setPen(
            QPen(QColor(0x1f, 0x5f, 0xbf, 220), caneta, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        std::vector<QPointF> trecho;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        // Draws the stretch gathered so far and empties it for the next. The point count runs on
        // across stretches, so only the very first point starts the bounding box and the later
        // ones extend it.
        auto desenhaTrecho = [&] {
            if (trecho.size() < 2) {
                trecho.clear();
                return;
            }
            const std::vector<QPointF> reduzido = reduzCaminho(trecho, 1.0);
            pintor.drawPolyline(reduzido.data(), static_cast<int>(reduzido.size()));
            for (const QPointF &p : reduzido) {
                const bool primeiro = m_desenho.pontosCaminho++ == 0;
                x0 = primeiro ? p.x() : std::min(x0, p.x());
                x1 = primeiro ? p.x() : std::max(x1, p.x());
                y0 = primeiro ? p.y() : std::min(y0, p.y());
                y1 = primeiro ? p.y() : std::max(y1, p.y());
            }
            trecho.clear();
        };
        QPointF anterior = paraTela(m_caminho.front(), area, vista);
        for (size_t i = 1; i < m_caminho.size(); ++i) {
            // The segment's box is widened by a pixel on each side below, because a level or
            // upright segment has no height or width and QRectF::intersects finds no meeting with
            // an empty rectangle.
            const QPointF atual = paraTela(m_caminho[i], area, vista);
            // A segment is drawn when its box meets the area; a run of them is one stretch.
            if (visivel.intersects(QRectF(anterior, atual).normalized().adjusted(-1, -1, 1, 1))) {
                // A stretch begins with the point before the segment, even one outside, so the
                // line enters from the edge.
                if (trecho.empty())
                    trecho.push_back(anterior);
                trecho.push_back(atual);
            } else {
                desenhaTrecho();
            }
            anterior = atual;
        }
        // The loop draws a stretch when a segment falls outside; one that reaches the end of the
        // path is still waiting here.
        desenhaTrecho();
        if (m_desenho.pontosCaminho > 0)
            m_desenho.caixaCaminho = QRectF(QPointF(x0, y0), QPointF(x1, y1));
    }

    QFont fonte = pintor.font();
    fonte.setPixelSize(static_cast<int>(std::lround(10 * unidade)));
    fonte.setBold(true);
    pintor.setFont(fonte);
    if (m_deposito) {
        const QPointF c = paraTela(*m_deposito, area, vista);
        const QRectF quadrado(c - QPointF(8, 8) * unidade, QSizeF(16, 16) * unidade);
        // The white pen draws both the outline and the letter on the dark square.
        pintor.setPen(QPen(Qt::white, unidade));
        pintor.setBrush(QColor(0x33, 0x33, 0x33));
        pintor.drawRect(quadrado);
        pintor.drawText(quadrado, Qt::AlignCenter, u"D"_s);
        m_desenho.deposito = true;
    }
    // The deliveries, the last first so that the first ones stay on top where they meet.
    const double raio = kRaioMarcador * unidade;
    for (auto it = m_paradas.rbegin(); it != m_paradas.rend(); ++it) {
        const ParadaMapa &parada = m_rota.paradas[it->second];
        const QPointF c = paraTela(it->first, area, vista);
        // A marker whose centre is outside by less than its radius is still drawn, cut by the
        // clip; those further out are not counted either.
        if (!area.adjusted(-raio, -raio, raio, raio).contains(c))
            continue;
        // 0 stands for no selection, so a delivery numbered 0 is not highlighted.
        const bool selecionada = parada.pedido == m_selecionado && m_selecionado != 0;
        pintor.setPen(QPen(selecionada ? QColor(0x8b, 0, 0) : QColor(0x1f, 0x3f, 0x7f), 1.5 * unidade));
        pintor.setBrush(selecionada ? QColor(0xd9, 0x30, 0x25) : QColor(Qt::white));
        pintor.drawEllipse(c, raio, raio);
        pintor.setPen(selecionada ? Qt::white : QColor(0x1f, 0x3f, 0x7f));
        pintor.drawText(QRectF(c - QPointF(raio, raio), QSizeF(2 * raio, 2 * raio)), Qt::AlignCenter,
                        QString::number(parada.sequencia));
        ++m_desenho.marcadores;
    }

    // The scale bar, for the latitude at the centre of the area.
    fonte.setBold(false);
    pintor.setFont(fonte);
    // The inverse of the y formula in noPlano: y 0.5 gives latitude 0.
    const double latitudeCentro = std::atan(std::sinh(kPi * (1 - 2 * vista.centro.y())));
    // Mercator stretches the ground by 1 / cos(latitude). At escala 256 a pixel covers about
    // 156543 m on the Equator and half of that at 60 degrees.
    const double metrosPorPixel = kCircunferenciaM * std::cos(latitudeCentro) / vista.escala;
    // The bar takes at most 120 units. At 156543 m per pixel that is 18785 km, rounded down to
    // 10000 km, a bar about 64 pixels long.
    const double metros = comprimentoRedondo(120 * unidade * metrosPorPixel);
    const double largura = metros / metrosPorPixel;
    const QPointF base = area.bottomLeft() + QPointF(12, -14) * unidade;
    pintor.setPen(QPen(Qt::black, 2 * unidade));
    pintor.drawLine(base, base + QPointF(largura, 0));
    pintor.drawLine(base, base - QPointF(0, 5 * unidade));
    pintor.drawLine(base + QPointF(largura, 0), base + QPointF(largura, -5 * unidade));
    // The text box is wider than the bar, so the label of a short bar has room.
    pintor.drawText(QRectF(base.x(), base.y() - 20 * unidade, largura + 60 * unidade, 14 * unidade),
                    Qt::AlignLeft | Qt::AlignBottom,
                    metros >= 1000 ? u"%1 km"_s.arg(metros / 1000) : u"%1 m"_s.arg(metros));
    if (m_fundo.pinta && !m_fundo.atribuicao.isEmpty()) {
        const double largura =
            QFontMetricsF(pintor.font()).horizontalAdvance(m_fundo.atribuicao) + 8 * unidade;
        const QRectF caixa(area.right() - largura - 2 * unidade, area.bottom() - 16 * unidade, largura,
                           14 * unidade);
        // A translucent ground keeps the text readable over the tiles.
        pintor.fillRect(caixa, QColor(255, 255, 255, 190));
        pintor.drawText(caixa, Qt::AlignRight | Qt::AlignVCenter, m_fundo.atribuicao);
    }

    // What the map cannot show is said on it.
    QStringList avisos;
    if (m_rota.caminhoIlegivel)
        avisos << u"O caminho do roteirizador não pôde ser lido e não foi desenhado."_s;
    // A route without deliveries gives no notice, so a cleared map stays plain.
    if (!m_rota.paradas.empty() && m_paradas.empty())
        avisos << u"Nenhuma entrega deste romaneio tem coordenadas."_s;
    if (!avisos.isEmpty()) {
        // One line of 18 units for each notice; drawn last, so no other layer covers them.
        const QRectF caixa(area.topLeft() + QPointF(8, 8) * unidade,
                           QSizeF(area.width() - 16 * unidade, 18 * unidade * avisos.size()));
        pintor.fillRect(caixa, QColor(255, 250, 205, 230));
        pintor.setPen(QColor(0x80, 0x30, 0));
        pintor.drawText(caixa.adjusted(6 * unidade, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        avisos.join(u'\n'));
    }
    pintor.restore();
}

void MapaRota::paintEvent(QPaintEvent *) {
    QPainter pintor(this);
    pinta(pintor, QRectF(rect()), m_vista);
    // Drawn after pinta, which fills the whole widget; it shows that the keys act on the map.
    if (hasFocus()) {
        pintor.setPen(QPen(palette().highlight().color(), 1));
        pintor.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void MapaRota::resizeEvent(QResizeEvent *evento) {
    // Resizing brings its own repaint, so the new view needs no update() here.
    QWidget::resizeEvent(evento);
    // Until the operator moves the map, it keeps showing the whole route.
    if (m_enquadrado)
        m_vista = enquadramento(size());
}

void MapaRota::wheelEvent(QWheelEvent *evento) {
    // A notch of a common wheel is 120, a zoom of 1.25; two at once give 1.5625, and finer devices
    // give fractions of a step.
    const double passos = evento->angleDelta().y() / 120.0;
    // Sideways scrolling has no vertical part and must not end the fitted state.
    if (passos != 0) {
        m_enquadrado = false;
        aproxima(std::pow(1.25, passos), evento->position());
    }
    // Accepted even without a zoom, so the event does not go on to scroll a parent widget.
    evento->accept();
}

void MapaRota::mousePressEvent(QMouseEvent *evento) {
    if (evento->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(evento);
    // The first position stays fixed to measure how far the mouse went; the last one follows each
    // move to give the next step.
    m_inicioArrasto = m_ultimoArrasto = evento->position();
    m_arrastando = false;
    setCursor(Qt::ClosedHandCursor);
}

void MapaRota::mouseMoveEvent(QMouseEvent *evento) {
    if (!(evento->buttons() & Qt::LeftButton))
        return;
    // A hand that trembles during a click must not pan: a move of (2, 1) counts 3 and is still a
    // click, (3, 1) counts 4 and starts the drag.
    if (!m_arrastando && (evento->position() - m_inicioArrasto).manhattanLength() >= 4)
        m_arrastando = true;
    if (m_arrastando) {
        m_enquadrado = false;
        desloca(evento->position() - m_ultimoArrasto);
    }
    // Followed below the threshold too, so the map does not jump by the distance already covered
    // when the drag starts.
    m_ultimoArrasto = evento->position();
}

void MapaRota::mouseReleaseEvent(QMouseEvent *evento) {
    unsetCursor();
    // The release that ends a drag chooses no delivery.
    if (evento->button() != Qt::LeftButton || m_arrastando) {
        m_arrastando = false;
        return;
    }
    // A click: the delivery under it, the one drawn on top (the earliest) where markers meet.
    const QRectF area(rect());
    // The list is in the order of the route and is painted backwards, so the first match is the
    // marker on top.
    for (const auto &[plano, indice] : m_paradas) {
        const QPointF d = paraTela(plano, area, m_vista) - evento->position();
        // Squared distances spare the root. The reach is 12 pixels, 2 more than the marker: (8, 8)
        // gives 128 against 144 and hits, (9, 9) gives 162 and misses.
        if (d.x() * d.x() + d.y() * d.y() <= (kRaioMarcador + 2) * (kRaioMarcador + 2)) {
            const qint64 pedido = m_rota.paradas[indice].pedido;
            // Selected before the signal, so its receivers already read the new pedidoSelecionado.
            selecionaPedido(pedido);
            Q_EMIT pedidoEscolhido(pedido);
            return;
        }
    }
}

void MapaRota::keyPressEvent(QKeyEvent *evento) {
    const QPointF centro = QRectF(rect()).center();
    switch (evento->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus shares its key with equals, which then zooms without Shift.
    case Qt::Key_Equal:
        m_enquadrado = false;
        aproxima(1.5, centro);
        break;
    case Qt::Key_Minus:
        m_enquadrado = false;
        aproxima(1 / 1.5, centro);
        break;
    case Qt::Key_Left:
        m_enquadrado = false;
        // The arrow names the side to look at, so the drawing moves the other way.
        desloca({60, 0});
        break;
    case Qt::Key_Right:
        m_enquadrado = false;
        desloca({-60, 0});
        break;
    case Qt::Key_Up:
        m_enquadrado = false;
        desloca({0, 60});
        break;
    case Qt::Key_Down:
        m_enquadrado = false;
        desloca({0, -60});
        break;
    case Qt::Key_Home:
    case Qt::Key_0:
        // Also sets m_enquadrado again, so resizes go back to fitting the route.
        enquadra();
        break;
    default:
        // Keys not used here are left to the base class, which lets the parent have them.
        QWidget::keyPressEvent(evento);
    }
}

// Works out the number of pages before drawing, since each footer states the total. The page
// layout is set before the painter begins, and all measures are taken from it. Returns 0 when the
// printer cannot be opened.
int imprimeRota(const MapaRota &mapa, QPrinter &impressora) {
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    const RotaRomaneio &rota = mapa.rota();
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    // Printer dots per millimetre: 23.6 at 600 dots per inch.
    const double mm = impressora.resolution() / 25.4;
    QFont fonte(u"DejaVu Sans"_s, 9);
    QFont negrito = fonte;
    negrito.setBold(true);
    // Measured for the printer and not the screen, so row heights and shortened texts match its
    // resolution.
    const QFontMetricsF medidas(fonte, &impressora);
    const double linha = medidas.height() * 1.4;
    const double folga = 1.2 * mm;

    // The table's columns as shares of the page width.
    struct Coluna {
        QString titulo;
        double peso;
        Qt::Alignment alinhamento;
    };
    const std::vector<Coluna> colunas{{u"Seq."_s, 0.6, Qt::AlignRight},
                                      {u"Pedido"_s, 1.2, Qt::AlignRight},
                                      {u"Cliente"_s, 4.2, Qt::AlignLeft},
                                      {u"Peso (kg)"_s, 1.2, Qt::AlignRight},
                                      {u"Coordenadas"_s, 2.4, Qt::AlignLeft}};
    // The shares add up to 9.6, so the client's 4.2 takes 43.75% of the width; changing one share
    // resizes all the columns.
    double pesos = 0;
    for (const Coluna &c : colunas)
        pesos += c.peso;
    auto celulas = [&](const ParadaMapa &p) {
        return QStringList{
            QString::number(p.sequencia), QString::number(p.pedido), p.cliente,
            QLocale(QLocale::Portuguese, QLocale::Brazil).toString(p.peso, 'f', 2),
            p.posicao ? u"%1, %2"_s.arg(p.posicao->latitude, 0, 'f', 6).arg(p.posicao->longitude, 0, 'f', 6)
                      : u"sem coordenadas"_s};
    };

    const double titulo = 8 * mm;
    const double rodape = 6 * mm;
    const QRectF areaMapa(pagina.left(), titulo, pagina.width(), pagina.height() * 0.55);
    const double inicioPrimeira = areaMapa.bottom() + 4 * mm;
    // One row is taken off for the headings. The first page may hold no delivery at all, with the
    // table going on after it.
    const int porPrimeira = std::max(0, int((pagina.height() - rodape - inicioPrimeira) / linha) - 1);
    // At least one row, since this divides below and every further page must advance the list.
    const int porPagina = std::max(1, int((pagina.height() - rodape - titulo) / linha) - 1);
    const int total = static_cast<int>(rota.paradas.size());
    // The remainder is rounded up to whole pages: 50 deliveries with 10 on the first page and 30
    // on the others give 1 + 69 / 30 = 3. An empty route still gives one page.
    const int paginas = 1 + (total > porPrimeira ? (total - porPrimeira + porPagina - 1) / porPagina : 0);

    // Carried from page to page; each one continues at the delivery where the last stopped.
    int proxima = 0;
    for (int p = 0; p < paginas; ++p) {
        if (p > 0)
            impressora.newPage();
        pintor.setFont(negrito);
        pintor.setPen(Qt::black);
        pintor.drawText(QRectF(0, 0, pagina.width(), titulo), Qt::AlignLeft | Qt::AlignVCenter,
                        u"Rota do romaneio %1%2"_s.arg(rota.romaneio)
                            .arg(rota.placa.isEmpty() ? QString() : u" - placa "_s + rota.placa));
        double y = titulo;
        if (p == 0) {
            // The whole route, fitted to the printed area whatever the screen shows.
            const MapaRota::Vista vista = mapa.enquadramento(areaMapa.size());
            mapa.pinta(pintor, areaMapa, vista);
            pintor.setPen(QPen(Qt::gray, 0.3 * mm));
            // Without a brush the frame leaves the map inside it visible.
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRect(areaMapa);
            y = inicioPrimeira;
        }
        const int fim = std::min(total, proxima + (p == 0 ? porPrimeira : porPagina));
        pintor.fillRect(QRectF(0, y, pagina.width(), linha), QColor(230, 230, 230));
        pintor.setPen(Qt::black);
        // Moves y down by a row after drawing, so headings and deliveries follow one another by
        // repeated calls.
        auto desenhaLinha = [&](const QStringList &textos) {
            double x = 0;
            for (size_t c = 0; c < colunas.size(); ++c) {
                const double largura = pagina.width() * colunas[c].peso / pesos;
                const QRectF caixa(x + folga, y, largura - 2 * folga, linha);
                pintor.drawText(caixa, int(colunas[c].alinhamento | Qt::AlignVCenter),
                                medidas.elidedText(textos[int(c)], Qt::ElideRight, caixa.width()));
                x += largura;
            }
            y += linha;
        };
        QStringList titulos;
        for (const Coluna &c : colunas)
            titulos << c.titulo;
        desenhaLinha(titulos);
        pintor.setFont(fonte);
        for (; proxima < fim; ++proxima) {
            desenhaLinha(celulas(rota.paradas[static_cast<size_t>(proxima)]));
            // Grey for the line under the row only; black must be back before the next row's text.
            pintor.setPen(QColor(200, 200, 200));
            pintor.drawLine(QPointF(0, y), QPointF(pagina.width(), y));
            pintor.setPen(Qt::black);
        }
        pintor.drawText(QRectF(0, pagina.height() - rodape, pagina.width(), rodape),
                        Qt::AlignRight | Qt::AlignVCenter, u"Página %1 de %2"_s.arg(p + 1).arg(paginas));
    }
    pintor.end();
    return paginas;
}

void visualizaImpressaoRota(const MapaRota &mapa, QWidget *pai) {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setWindowState(Qt::WindowMaximized);
    // The preview asks for the pages again when its settings change, and each time the whole
    // document is drawn anew. The map is held by reference, which is valid because exec returns
    // only after the dialog closes.
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter *p) { imprimeRota(mapa, *p); });
    previa.exec();
}
