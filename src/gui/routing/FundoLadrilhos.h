#pragma once

#include "routing/LadrilhosMapa.h"
#include "routing/MapaRota.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThread>

// The route map's background of tiles: drawn from memory or from the disk cache when they are there,
// fetched in the background otherwise (one worker thread with its own HTTP client), and the map redrawn as
// they arrive. A tile that does not come leaves the plain background.
class FundoLadrilhos : public QObject {
    Q_OBJECT
public:
    // `autoridades`: the file of authorities that checks the tile server's certificate (none: the
    // system's and the deployment's); `tempoLimiteMs` 0 for the deployment's.
    FundoLadrilhos(ConfiguracaoLadrilhos configuracao, const QString &autoridades = QString(),
                   QObject *parent = nullptr);
    ~FundoLadrilhos() override;

    // What the map draws under the route.
    MapaRota::Fundo fundo();
    // Tiles drawn by the last painting; tiles asked for and not yet arrived.
    int desenhados() const { return m_desenhados; }
    int pendentes() const { return static_cast<int>(m_pendentes.size()); }

Q_SIGNALS:
    // A tile arrived: the map is painted again.
    void chegou();
    // Asks the worker for a tile (queued to its thread).
    void pede(int z, int x, int y);

private:
    void pinta(QPainter &pintor, const QRectF &area, const MapaRota::Vista &vista);
    void recebe(int z, int x, int y, const QByteArray &dados);

    ConfiguracaoLadrilhos m_configuracao;
    LadrilhosMapa m_disco;
    QThread m_thread;
    QCache<QString, QImage> m_memoria{512};
    QSet<QString> m_pendentes;
    QSet<QString> m_falhos;
    int m_desenhados = 0;
};
