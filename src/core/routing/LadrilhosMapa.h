#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class ClienteHttp;
class Configuracao;

// Where the route map's background comes from: a tile server named by the settings ("Mapa/Tiles", an
// address with {z}, {x} and {y}; none by default, and then the map never touches the network), the
// attribution it asks for ("Mapa/Atribuicao"), and the folder under the user's cache where tiles are kept
// with a size limit ("Mapa/CacheMB", 200 unless set).
struct ConfiguracaoLadrilhos {
    QString modelo;
    QString atribuicao;
    QString pasta;
    qint64 limiteBytes = 200LL * 1024 * 1024;

    static ConfiguracaoLadrilhos de(const Configuracao &configuracao);
    bool ativa() const { return !modelo.isEmpty(); }
};

// The tiles of one server: on disk when they were fetched before, fetched otherwise (with the HTTP
// client's certificate rules) and kept, the oldest files given up when the folder passes its limit.
class LadrilhosMapa {
public:
    explicit LadrilhosMapa(ConfiguracaoLadrilhos configuracao);

    const ConfiguracaoLadrilhos &configuracao() const { return m_configuracao; }
    QString url(int z, int x, int y) const;
    // The tile kept on disk; nothing when it was never fetched.
    std::optional<QByteArray> doDisco(int z, int x, int y) const;
    // Fetches a tile and keeps it; empty when it did not come (no reply, an error status). Blocks: runs
    // away from the screen.
    QByteArray baixa(ClienteHttp &cliente, int z, int x, int y);
    // Gives up the least recently written tiles until the folder is within its limit.
    void limitaPasta() const;

private:
    QString arquivo(int z, int x, int y) const;

    ConfiguracaoLadrilhos m_configuracao;
    qint64 m_gravadosDesdeLimite = 0;
};
