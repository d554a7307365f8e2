#include "ArquivosPathFind.h"

#include "ArquivosRoadnet.h"

#include <QIODevice>
#include <QRegularExpression>
#include <cmath>

namespace {

constexpr qsizetype kLarguraPedido = 118;
constexpr qsizetype kLarguraItem = 68;
// Reais per kilometre of route: the demo knows no toll plazas, so a longer route pays more.
constexpr double kPedagioPorKm = 0.11;

// Positions are 1-based and both ends included, as the file layout counts them.
QString campo(const QString &linha, int inicio, int fim) {
    return linha.mid(inicio - 1, fim - inicio + 1).trimmed();
}

QString esquerda(const QString &texto, qsizetype largura) {
    return texto.left(largura).leftJustified(largura);
}

// Numbers are never cut: one too wide for its field makes the line longer, and is refused there.
QString direita(const QString &texto, qsizetype largura, QChar enchimento = u' ') {
    return texto.rightJustified(largura, enchimento);
}

// A coordinate in the ten characters of a stop line, with as many decimals as fit; blank when the stop
// was not located.
QString textoCoordenada(std::optional<double> valor) {
    if (!valor)
        return QString(10, u' ');
    for (int casas = 6; casas > 0; --casas) {
        const QString texto = QString::number(*valor, 'f', casas);
        if (texto.size() <= 10)
            return texto.leftJustified(10);
    }
    return QString::number(*valor, 'f', 0).leftJustified(10);
}

// One coordinate difference, in hundred-thousandths of a degree, as five-bit groups from the lowest,
// each but the last flagged with 0x20, offset into printable characters.
void codificaPolilinha(QString &saida, qint64 delta) {
    quint64 valor = delta < 0 ? ~(quint64(delta) << 1) : quint64(delta) << 1;
    while (valor >= 0x20) {
        saida += QChar(char16_t((0x20 | (valor & 0x1f)) + 63));
        valor >>= 5;
    }
    saida += QChar(char16_t(valor + 63));
}

} // namespace

std::vector<PedidoRoteirizavel> lePedidosPathFind(QIODevice &origem, QStringList &avisos) {
    return lePedidos(origem, avisos, [](const QString &l, int linha) {
        static const QRegularExpression peso(QStringLiteral("^\\d+(\\.\\d*)?$"));
        const QString arquivo = QStringLiteral("Arquivo de pedidos");
        if (l.size() < kLarguraPedido || (l.size() - kLarguraPedido) % kLarguraItem != 0)
            falhaNaLinha(arquivo, linha,
                         QStringLiteral("esperados %1 caracteres mais %2 por item, há %3.")
                             .arg(kLarguraPedido)
                             .arg(kLarguraItem)
                             .arg(l.size()));
        PedidoRoteirizavel pedido;
        pedido.sequencial = numeroPedido(campo(l, 44, 58), linha);
        pedido.cliente = campo(l, 20, 34);
        for (qsizetype item = kLarguraPedido; item < l.size(); item += kLarguraItem) {
            const QString textoPeso = l.mid(item + 15, 15).trimmed();
            if (!peso.match(textoPeso).hasMatch())
                falhaNaLinha(arquivo, linha,
                             QStringLiteral("'%1' não é um peso (PESO_BRUTO do item).").arg(textoPeso));
            pedido.pesoGramas += std::llround(*numeroDecimal(textoPeso) * 1000.0);
        }
        return pedido;
    });
}

double pedagioDaRota(const RotaPlanejada &rota) {
    return std::round(rota.distanciaKm * kPedagioPorKm * 100.0) / 100.0;
}

QString polilinhaDaRota(const Coordenada &deposito, const RotaPlanejada &rota) {
    std::vector<Coordenada> pontos{deposito};
    for (const PedidoRoteirizavel &p : rota.paradas)
        if (p.local)
            pontos.push_back(*p.local);
    pontos.push_back(deposito);
    QString saida;
    qint64 latitude = 0, longitude = 0;
    for (const Coordenada &c : pontos) {
        const qint64 lat = std::llround(c.latitude * 1e5), lon = std::llround(c.longitude * 1e5);
        codificaPolilinha(saida, lat - latitude);
        codificaPolilinha(saida, lon - longitude);
        latitude = lat;
        longitude = lon;
    }
    return saida;
}

QByteArray retornoPathFind(const std::vector<RotaPlanejada> &rotas, const Coordenada &deposito,
                           LayoutPathFind layout, const QString &idRoute) {
    QString texto;
    int numeroRota = 0;
    for (const RotaPlanejada &rota : rotas) {
        ++numeroRota;
        const QString placa = esquerda(rota.veiculo.placa.trimmed(), kLarguraPlacaPathFind);
        // HEADER, plate, deliveries at 25-26, distance at 76-83, toll at 84-90: 90 characters.
        const QString cabecalho = esquerda(QStringLiteral("HEADER"), 7) + placa + QString(9, u' ') +
                                  direita(QString::number(rota.paradas.size()), 2, u'0') + QString(49, u' ') +
                                  direita(QString::number(rota.distanciaKm, 'f', 2), 8) +
                                  direita(QString::number(pedagioDaRota(rota), 'f', 2), 7);
        if (cabecalho.size() != 90)
            throw FalhaArquivo(QStringLiteral("Rota %1: as entregas, a distância ou o pedágio não cabem no "
                                              "cabeçalho do arquivo do PathFind.")
                                   .arg(numeroRota));
        texto += cabecalho + QStringLiteral("\r\n");
        // The path follows its header: the import gives it to the route being read.
        texto += esquerda(QStringLiteral("POLY"), 7) + placa + u' ' + polilinhaDaRota(deposito, rota) +
                 QStringLiteral("\r\n");
        int sequencia = 0;
        for (const PedidoRoteirizavel &parada : rota.paradas) {
            ++sequencia;
            const QString ordem = direita(QString::number(sequencia), 3, u'0');
            const QString cliente = esquerda(parada.cliente, 15);
            const QString pedido = direita(QString::number(parada.sequencial), 15, u'0');
            const QString latitude =
                textoCoordenada(parada.local ? std::optional(parada.local->latitude) : std::nullopt);
            const QString longitude =
                textoCoordenada(parada.local ? std::optional(parada.local->longitude) : std::nullopt);
            if (layout == LayoutPathFind::Primeiro) {
                texto += QString(7, u' ') + placa + u' ' + ordem + cliente + QString(9, u' ') + pedido +
                         QString(3, u' ') + latitude + u' ' + longitude;
            } else {
                // Stop code: route and stop number; point of interest: the client's.
                const QString codigo = QStringLiteral("R%1%2")
                                           .arg(numeroRota, 3, 10, QLatin1Char('0'))
                                           .arg(sequencia, 3, 10, QLatin1Char('0'));
                const QString poi = QStringLiteral("POI") + parada.cliente.rightJustified(8, u'0');
                texto += esquerda(codigo, 9) + esquerda(idRoute, 25) + placa + u' ' + ordem + cliente +
                         QString(9, u' ') + pedido + u' ' + esquerda(poi, 15) + QString(3, u' ') + latitude +
                         u' ' + longitude;
            }
            texto += QStringLiteral("\r\n");
        }
    }
    return textoAscii(texto);
}
