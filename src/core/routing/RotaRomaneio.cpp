/*
 * Loads a manifest's depot, planner path and deliveries from the database, then turns them into
 * GeoJSON or thins a path for drawing. Stored text becomes points through the polyline decoder and
 * the coordinate parser, which share one range check, so unusable places end up as absent values
 * rather than wrong ones. The loaded route is a plain value: the GeoJSON builder and the file
 * writer work from it without the database. The path reduction stands apart and works on plane
 * points in whatever unit its tolerance uses.
 */
#include "routing/RotaRomaneio.h"

#include "common/Erros.h"
#include "common/arquivos/ArquivoSeguro.h"
#include "common/bd/Consulta.h"
#include "orders/RegrasItemPedido.h"

#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

bool noGlobo(const PontoGeo &p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::abs(p.latitude) <= 90 &&
           std::abs(p.longitude) <= 180;
}

// A JSON string, quotes included, escaped by the JSON library the services' bodies use.
void textoJson(QByteArray &saida, const QString &texto) {
    saida += QByteArray::fromStdString(nlohmann::json(texto.toStdString()).dump());
}

// Longitude before latitude, six decimals (about 10 cm).
void posicaoJson(QByteArray &saida, const PontoGeo &p) {
    // QByteArray::number ignores the locale, so the decimal mark is a dot even on a system that
    // writes commas; a comma here would break the JSON array.
    saida +=
        '[' + QByteArray::number(p.longitude, 'f', 6) + ',' + QByteArray::number(p.latitude, 'f', 6) + ']';
}

} // namespace

// Each character carries 6 bits after subtracting 63: five of data, lowest group first, and 0x20
// when more follow. The lowest bit of the assembled value is its sign, and the rest is the change
// since the previous value of the same axis, in 1e-5 degrees. For "_ibE" the groups are 0, 10, 3
// and 6, which make 200000; halved, that is 100000, or 1 degree.
std::optional<std::vector<PontoGeo>> decodificaPolilinha(QStringView texto) {
    texto = texto.trimmed();
    std::vector<PontoGeo> pontos;
    // Only a guess at the capacity; the vector still grows when the points take fewer characters
    // each.
    pontos.reserve(static_cast<size_t>(texto.size() / 4));
    qint64 valores[2] = {0, 0};
    int eixo = 0;
    qsizetype i = 0;
    while (i < texto.size()) {
        qint64 resultado = 0;
        int deslocamento = 0;
        int parte = 0;
        do {
            // Shifts run from 0 to 30, so a value has at most seven groups, or 35 bits, which fit
            // in the 64-bit result. The index is tested again here because a continuation bit in
            // the last character would otherwise read past the end.
            if (i >= texto.size() || deslocamento > 30)
                return std::nullopt; // a value cut short, or longer than any coordinate
            parte = texto[i++].unicode() - 63;
            if (parte < 0 || parte > 63)
                return std::nullopt;
            resultado |= qint64(parte & 0x1f) << deslocamento;
            deslocamento += 5;
        } while (parte >= 0x20);
        // Undoes the sign folding: an even result is halved (4 gives 2), an odd one is halved and
        // complemented (3 gives -2, 1 gives -1). The sum is kept per axis because the text stores
        // differences, so one misread value would shift every later point.
        valores[eixo] += (resultado & 1) ? ~(resultado >> 1) : (resultado >> 1);
        if (eixo == 1) {
            const PontoGeo p{valores[0] / 1e5, valores[1] / 1e5};
            if (!noGlobo(p))
                return std::nullopt;
            pontos.push_back(p);
        }
        eixo ^= 1;
    }
    if (eixo != 0)
        return std::nullopt; // a latitude without its longitude
    return pontos;
}

// Only the decimal comma is handled: a text with a thousands mark, such as "1.234,5", becomes
// "1.234.5" and fails to parse. A zero on one axis alone is accepted, since the equator and the
// Greenwich meridian are real places.
std::optional<PontoGeo> coordenadaDeTexto(const QString &latitude, const QString &longitude) {
    bool okLat = false, okLon = false;
    const PontoGeo p{QString(latitude).replace(u',', u'.').trimmed().toDouble(&okLat),
                     QString(longitude).replace(u',', u'.').trimmed().toDouble(&okLon)};
    if (!okLat || !okLon || !noGlobo(p) || (p.latitude == 0 && p.longitude == 0))
        return std::nullopt;
    return p;
}

// The copies keep their sequence numbers, so the list can be matched with the numbers on the map.
std::vector<ParadaMapa> RotaRomaneio::paradasSemPosicao() const {
    std::vector<ParadaMapa> sem;
    for (const ParadaMapa &p : paradas)
        if (!p.posicao)
            sem.push_back(p);
    return sem;
}

// The header query comes first, so an unknown manifest throws before its deliveries are read. Its
// joins are outer, so a missing vehicle or company record leaves the plate or the depot blank
// instead of hiding the manifest. The weight is a subquery, which keeps an order with several
// items from coming back as several rows.
RotaRomaneio leRotaRomaneio(const BancoDados &banco, qint64 romaneio) {
    RotaRomaneio rota;
    rota.romaneio = romaneio;
    Consulta cabecalho(banco, u"SELECT R.CODIGO_EMPRESA, R.POLYLINE_ROTEIRIZADOR, E.NUMERO_PLACA, "
                              "EMP.LATITUDE, EMP.LONGITUDE\n"
                              "FROM KOVRA_VEN.ROMANEIO R\n"
                              "LEFT JOIN KOVRA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO\n"
                              "LEFT JOIN KOVRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
                              "WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO"_s);
    cabecalho.param(u"ROMANEIO"_s, romaneio).executa();
    if (!cabecalho.proxima())
        throw Erro(u"Romaneio %1 não encontrado."_s.arg(romaneio));
    rota.codigoEmpresa = cabecalho.valor(u"CODIGO_EMPRESA"_s).toInt();
    rota.placa = cabecalho.texto(u"NUMERO_PLACA"_s);
    rota.deposito = coordenadaDeTexto(cabecalho.texto(u"LATITUDE"_s), cabecalho.texto(u"LONGITUDE"_s));
    rota.textoCaminho = cabecalho.texto(u"POLYLINE_ROTEIRIZADOR"_s);
    // A blank text leaves the path empty without raising the flag; only a text that was stored and
    // failed to decode counts as unreadable.
    if (!rota.textoCaminho.trimmed().isEmpty()) {
        if (auto caminho = decodificaPolilinha(rota.textoCaminho))
            rota.caminho = std::move(*caminho);
        else
            rota.caminhoIlegivel = true;
    }

    // The deliveries in the order the ERP keeps them: the delivery sequence, else the planner's sequence
    // for the run that created the manifest, then the order's number.
    Consulta paradas(
        banco,
        u"SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE, C.RAZAO_SOCIAL,\n"
        "COALESCE(LE.LATITUDE, C.LATITUDE) AS LATITUDE, COALESCE(LE.LONGITUDE, C.LONGITUDE) AS LONGITUDE,\n"
        "(SELECT COALESCE(SUM(%1), 0) FROM KOVRA_VEN.ITEM_PEDIDO IT\n"
        " LEFT JOIN KOVRA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = IT.CODIGO_PRODUTO\n"
        " WHERE IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AS PESO\n"
        "FROM KOVRA_VEN.PEDIDO P\n"
        "JOIN KOVRA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
        "LEFT JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
        "LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA\n"
        "LEFT JOIN KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L\n"
        "  ON L.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR AND L.SEQUENCIAL_PEDIDO = "
        "P.SEQUENCIAL_PEDIDO\n"
        "WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO\n"
        "ORDER BY P.ORDEM_ENTREGA NULLS LAST, L.ORDEM_CARREGAMENTO NULLS LAST, P.SEQUENCIAL_PEDIDO"_s.arg(
            RegrasItemPedido::peso()));
    paradas.param(u"ROMANEIO"_s, romaneio).executa();
    while (paradas.proxima()) {
        ParadaMapa p;
        // The number is the position in the sorted result, not the stored ORDEM_ENTREGA: orders
        // stored with 10, 20 and none become 1, 2 and 3.
        p.sequencia = static_cast<int>(rota.paradas.size()) + 1;
        p.pedido = paradas.valor(u"SEQUENCIAL_PEDIDO"_s).toLongLong();
        p.codigoCliente = paradas.valor(u"CODIGO_CLIENTE"_s).toLongLong();
        p.cliente = paradas.texto(u"RAZAO_SOCIAL"_s);
        p.peso = paradas.numero(u"PESO"_s);
        p.posicao = coordenadaDeTexto(paradas.texto(u"LATITUDE"_s), paradas.texto(u"LONGITUDE"_s));
        rota.paradas.push_back(std::move(p));
    }
    return rota;
}

// The text is assembled by hand: the abre lambda writes the separating comma and opens a feature
// up to its coordinates, and each block must then close the geometry, add the properties and close
// the feature. Adding a feature without going through it would lose the comma.
QByteArray geoJsonRota(const RotaRomaneio &rota) {
    QByteArray saida;
    // An estimate to avoid reallocations, not a limit. The longest point with its comma,
    // "[-180.000000,-90.000000],", takes 25 characters.
    saida.reserve(static_cast<qsizetype>(64 + rota.caminho.size() * 26 + rota.paradas.size() * 160));
    saida += "{\"type\":\"FeatureCollection\",\"features\":[";
    bool primeira = true;
    auto abre = [&](const char *tipoGeometria) {
        if (!primeira)
            saida += ',';
        primeira = false;
        saida += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"";
        saida += tipoGeometria;
        saida += "\",\"coordinates\":";
    };
    const QByteArray romaneio = QByteArray::number(rota.romaneio);
    // A GeoJSON LineString needs at least two positions, so a path of a single point is left out.
    if (rota.caminho.size() >= 2) {
        abre("LineString");
        saida += '[';
        for (size_t i = 0; i < rota.caminho.size(); ++i) {
            if (i > 0)
                saida += ',';
            posicaoJson(saida, rota.caminho[i]);
        }
        saida += "]},\"properties\":{\"tipo\":\"caminho\",\"romaneio\":" + romaneio + "}}";
    }
    if (rota.deposito) {
        abre("Point");
        posicaoJson(saida, *rota.deposito);
        saida += "},\"properties\":{\"tipo\":\"deposito\",\"romaneio\":" + romaneio + "}}";
    }
    for (const ParadaMapa &p : rota.paradas) {
        // Skipping a delivery does not renumber the others, so the sequence in the output may read
        // 1, 3.
        if (!p.posicao)
            continue;
        abre("Point");
        posicaoJson(saida, *p.posicao);
        saida += "},\"properties\":{\"tipo\":\"entrega\",\"romaneio\":" + romaneio +
                 ",\"sequencia\":" + QByteArray::number(p.sequencia) +
                 ",\"pedido\":" + QByteArray::number(p.pedido) +
                 ",\"codigo_cliente\":" + QByteArray::number(p.codigoCliente) + ",\"cliente\":";
        // The client's name is the only free text in the output, so it must be escaped; a quote in
        // it would otherwise end the string early. The other values are numbers or fixed words.
        textoJson(saida, p.cliente);
        saida += ",\"peso\":" + QByteArray::number(p.peso, 'f', 3) + "}}";
    }
    saida += "]}\n";
    return saida;
}

// The existing file is replaced only by the last call, reached once the whole text has been
// accepted; a short write throws before it.
void gravaGeoJsonRota(const RotaRomaneio &rota, const QString &caminho) {
    const QFileInfo destino(caminho);
    ArquivoSeguro arquivo(destino.absolutePath());
    const QByteArray json = geoJsonRota(rota);
    if (arquivo.dispositivo().write(json) != json.size())
        throw Erro(u"Não foi possível gravar o arquivo %1."_s.arg(caminho));
    arquivo.concluiSubstituindo(destino.absoluteFilePath());
}

// Works in two passes with the same tolerance, given in the unit of the points. The first is
// linear and cheap, and shrinks the input of the second, whose cost can grow with the square of
// the number of points.
std::vector<QPointF> reduzCaminho(const std::vector<QPointF> &pontos, double tolerancia) {
    if (pontos.size() <= 2)
        return pontos;
    // First the points closer than the tolerance to the last one kept (cheap, and most of them when the
    // path is seen from afar)...
    std::vector<QPointF> proximos;
    proximos.reserve(std::min<size_t>(pontos.size(), 8192));
    proximos.push_back(pontos.front());
    // Distances are compared squared to spare the square roots. With a tolerance of 2 the limit is
    // 4: a point offset by (1,1) from the last one kept gives 2 and is dropped, one offset by
    // (2,0) gives 4 and stays.
    const double limite = tolerancia * tolerancia;
    for (size_t i = 1; i + 1 < pontos.size(); ++i) {
        const QPointF d = pontos[i] - proximos.back();
        if (d.x() * d.x() + d.y() * d.y() >= limite)
            proximos.push_back(pontos[i]);
    }
    // The last point is added without a distance test, so the path still reaches its end; the loop
    // stops one short of it so that it is not added twice.
    proximos.push_back(pontos.back());
    // ... then those that stray less than the tolerance from the line between the points kept around them
    // (Douglas-Peucker): a straight or gently curving stretch needs only its ends.
    std::vector<char> mantido(proximos.size(), 0);
    mantido.front() = mantido.back() = 1;
    // An explicit stack replaces recursion, so a long path cannot exhaust the call stack. The
    // order in which stretches are taken does not matter, as they only set marks.
    std::vector<std::pair<size_t, size_t>> trechos{{0, proximos.size() - 1}};
    while (!trechos.empty()) {
        const auto [inicio, fim] = trechos.back();
        trechos.pop_back();
        const QPointF a = proximos[inicio], b = proximos[fim];
        const QPointF ab = b - a;
        const double comprimento2 = ab.x() * ab.x() + ab.y() * ab.y();
        // Starting below zero means a stretch with no inner points never exceeds the limit, which
        // is what ends the splitting.
        double maior = -1;
        size_t escolhido = inicio;
        for (size_t i = inicio + 1; i < fim; ++i) {
            const QPointF ap = proximos[i] - a;
            double distancia2;
            // On a closed stretch both ends coincide and there is no line to measure from, so the
            // distance to that point is used and the division by zero avoided.
            if (comprimento2 == 0) {
                distancia2 = ap.x() * ap.x() + ap.y() * ap.y();
            } else {
                // The cross product is the length of ab times the distance from its line. For a =
                // (0,0), b = (4,0) and a point at (1,3) it is 12, and 144 / 16 = 9, the square of
                // the distance 3.
                const double vetorial = ab.x() * ap.y() - ab.y() * ap.x();
                distancia2 = vetorial * vetorial / comprimento2;
            }
            if (distancia2 > maior) {
                maior = distancia2;
                escolhido = i;
            }
        }
        // The farthest point stays and becomes an end of both halves, each of which is shorter
        // than the stretch it came from. Otherwise every inner point of the stretch is dropped at
        // once.
        if (maior > limite) {
            mantido[escolhido] = 1;
            trechos.emplace_back(inicio, escolhido);
            trechos.emplace_back(escolhido, fim);
        }
    }
    std::vector<QPointF> reduzido;
    for (size_t i = 0; i < proximos.size(); ++i)
        if (mantido[i])
            reduzido.push_back(proximos[i]);
    return reduzido;
}
