#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class BancoDados;

// A place on the Earth, in degrees (WGS 84, as the planners and the ERP write them).
struct PontoGeo {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const PontoGeo &) const = default;
};

// The path of an encoded polyline (five decimals, latitude before longitude, as the planners write the
// route they drew). An empty text is an empty path; a text that is not such a polyline (a character out of
// its alphabet, a value cut short, a point off the globe) gives nothing.
std::optional<std::vector<PontoGeo>> decodificaPolilinha(QStringView texto);

// Coordinates as the ERP keeps them in text ("-23.550520" or "-23,550520"); nothing when they do not make
// a usable place (blank, not a number, off the globe, or 0,0, which the ERP writes for "unknown").
std::optional<PontoGeo> coordenadaDeTexto(const QString &latitude, const QString &longitude);

// One delivery of a manifest, in delivery order.
struct ParadaMapa {
    int sequencia = 0; // 1, 2, 3 ... in delivery order
    qint64 pedido = 0;
    qint64 codigoCliente = 0;
    QString cliente;
    double peso = 0;                 // kg, the order's items
    std::optional<PontoGeo> posicao; // the delivery place's coordinates, else the client's
};

// What the map of a manifest shows: the depot (the company's coordinates, when the ERP has them), the path
// the planner drew, and the deliveries in order.
struct RotaRomaneio {
    qint64 romaneio = 0;
    int codigoEmpresa = 0;
    QString placa;
    std::optional<PontoGeo> deposito;
    // The planner's text as stored with the manifest; empty when the planner drew no path.
    QString textoCaminho;
    std::vector<PontoGeo> caminho;
    // A path text was stored but could not be read: no path is drawn, and the map says so.
    bool caminhoIlegivel = false;
    std::vector<ParadaMapa> paradas;

    // The deliveries without coordinates, which the map lists instead of guessing their place.
    std::vector<ParadaMapa> paradasSemPosicao() const;
};

// Reads the route of a manifest. Fails with "Romaneio N não encontrado." for a manifest that does not exist.
RotaRomaneio leRotaRomaneio(const BancoDados &banco, qint64 romaneio);

// The route as a GeoJSON FeatureCollection (RFC 7946, longitude before latitude): a LineString of the
// planner's path, a Point for the depot and one Point per delivery with its order, client, sequence and
// weight. Deliveries without coordinates are left out.
QByteArray geoJsonRota(const RotaRomaneio &rota);
// Writes it to the file the operator named (replacing it), whole or not at all; raises Erro on failure.
void gravaGeoJsonRota(const RotaRomaneio &rota, const QString &caminho);

// A path ready to be drawn at a resolution: the points that add less than `tolerancia` to the drawing
// (closer than that to the last point kept, or straying less than that from the line between their kept
// neighbours) are dropped; the first and the last always stay. A long path costs what the screen can show.
std::vector<QPointF> reduzCaminho(const std::vector<QPointF> &pontos, double tolerancia);
