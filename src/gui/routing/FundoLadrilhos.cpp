/*
 * Draws the map tiles that lie under a view and has the absent ones fetched on a worker thread.
 * Painting looks for each tile in memory, then on disk, and otherwise emits pede, which is queued
 * to the worker. The bytes return by a queued signal to recebe, which keeps the image and emits
 * chegou so that the map can be painted again. The memory cache and the sets of pending and failed
 * tiles stay on this object's side; the worker receives numbers and sends back bytes.
 */
#include "routing/FundoLadrilhos.h"

#include "common/Configuracao.h"
#include "common/web/ClienteHttp.h"
#include "common/web/ConfiguracaoWeb.h"

#include <QPainter>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One key format serves the memory cache and both sets, so a tile found in one can be looked up in
// the others: level 3, column 4, row 2 is "3/4/2".
QString chave(int z, int x, int y) {
    return u"%1/%2/%3"_s.arg(z).arg(x).arg(y);
}

// Fetches tiles on its own thread, one at a time, over one connection to the server.
class Baixador : public QObject {
    Q_OBJECT
public:
    Baixador(const ConfiguracaoLadrilhos &configuracao, const QString &autoridades)
        : m_ladrilhos(configuracao), m_autoridades(autoridades) {}
    void baixa(int z, int x, int y) {
        if (!m_cliente) {
            // Made on the worker's thread, where it is used.
            m_cliente = std::make_unique<ClienteHttp>();
            aplicaConfiguracaoWeb(*m_cliente, Configuracao());
            if (!m_autoridades.isEmpty())
                m_cliente->defineAutoridades(m_autoridades);
            // This can lower the configured limit but not raise it, which also bounds how long the
            // destructor waits.
            m_cliente->defineTempoLimite(std::min(m_cliente->tempoLimite(), 15000));
        }
        // Emitted even when the result is empty, since recebe must take the tile off the pending
        // set either way.
        Q_EMIT baixado(z, x, y, m_ladrilhos.baixa(*m_cliente, z, x, y));
    }
Q_SIGNALS:
    void baixado(int z, int x, int y, const QByteArray &dados);

private:
    LadrilhosMapa m_ladrilhos;
    QString m_autoridades;
    std::unique_ptr<ClienteHttp> m_cliente;
};

} // namespace

FundoLadrilhos::FundoLadrilhos(ConfiguracaoLadrilhos configuracao, const QString &autoridades,
                               QObject *parent)
    : QObject(parent), m_configuracao(std::move(configuracao)), m_disco(m_configuracao) {
    // Made without a parent, because Qt refuses to move an object that has one to another thread;
    // deleteLater on finished frees it instead.
    auto *baixador = new Baixador(m_configuracao, autoridades);
    baixador->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, baixador, &QObject::deleteLater);
    connect(this, &FundoLadrilhos::pede, baixador, &Baixador::baixa);
    connect(baixador, &Baixador::baixado, this, &FundoLadrilhos::recebe);
    m_thread.start();
}

FundoLadrilhos::~FundoLadrilhos() {
    // A request under way finishes (bounded by the client's time limit); the ones still queued are
    // dropped with the thread.
    m_thread.quit();
    // Destroying a QThread that still runs aborts the program, so the wait must end before the
    // members go.
    m_thread.wait();
}

MapaRota::Fundo FundoLadrilhos::fundo() {
    // The function keeps a bare pointer to this object, which must outlive its use by the map.
    return {[this](QPainter &pintor, const QRectF &area, const MapaRota::Vista &vista) {
                pinta(pintor, area, vista);
            },
            m_configuracao.atribuicao};
}

void FundoLadrilhos::recebe(int z, int x, int y, const QByteArray &dados) {
    const QString k = chave(z, x, y);
    m_pendentes.remove(k);
    QImage imagem;
    if (dados.isEmpty() || !imagem.loadFromData(dados)) {
        m_falhos.insert(k); // not asked again while this map lives
        return;
    }
    // The cache owns the image and drops the least recently used ones beyond its 512 entries.
    m_memoria.insert(k, new QImage(std::move(imagem)));
    Q_EMIT chegou();
}

void FundoLadrilhos::pinta(QPainter &pintor, const QRectF &area, const MapaRota::Vista &vista) {
    m_desenhados = 0;
    // The level whose tiles are drawn closest to their own 256 pixels.
    const int z = std::clamp(static_cast<int>(std::lround(std::log2(vista.escala / 256))), 0, 19);
    // With escala 100000, log2(390.6) is 8.6, so z is 9, n is 512 and each tile is drawn 195.3
    // pixels wide.
    const int n = 1 << z;
    const double lado = vista.escala / n;
    const QPointF canto = vista.centro - QPointF(area.width(), area.height()) / 2 / vista.escala;
    // The range is cut to the tiles that exist, 0 to n - 1; a view wholly outside the plane leaves
    // the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(canto.x() * n)));
    const int y0 = std::max(0, static_cast<int>(std::floor(canto.y() * n)));
    const int x1 =
        std::min(n - 1, static_cast<int>(std::floor((canto.x() + area.width() / vista.escala) * n)));
    const int y1 =
        std::min(n - 1, static_cast<int>(std::floor((canto.y() + area.height() / vista.escala) * n)));
    pintor.save();
    pintor.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const QString k = chave(z, x, y);
            const QImage *imagem = m_memoria.object(k);
            if (!imagem && !m_pendentes.contains(k) && !m_falhos.contains(k)) {
                QImage lida;
                if (const auto dados = m_disco.doDisco(z, x, y); dados && lida.loadFromData(*dados)) {
                    m_memoria.insert(k, new QImage(std::move(lida)));
                    // Read back from the cache, which took ownership. It is drawn before the next
                    // insertion could evict it.
                    imagem = m_memoria.object(k);
                } else if (m_pendentes.size() < 64) {
                    // Beyond 64 pending tiles nothing is recorded, so a later painting can still
                    // ask for the rest.
                    m_pendentes.insert(k);
                    Q_EMIT pede(z, x, y);
                }
            }
            if (!imagem)
                continue;
            const QRectF destino(area.left() + (x / double(n) - canto.x()) * vista.escala,
                                 area.top() + (y / double(n) - canto.y()) * vista.escala, lado, lado);
            pintor.drawImage(destino, *imagem);
            ++m_desenhados;
        }
    }
    pintor.restore();
}

#include "FundoLadrilhos.moc"
