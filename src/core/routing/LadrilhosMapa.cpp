/*
 * Turns a zoom level and a tile position into a server address and a cache path, reads cached
 * tiles and downloads new ones. The download goes straight to the network, so a caller that wants
 * the cached copy has to ask doDisco before baixa. What baixa receives is written under the
 * configured folder and added to a byte count, and that count decides when limitaPasta walks the
 * folder and deletes old files.
 */
#include "routing/LadrilhosMapa.h"

#include "common/Configuracao.h"
#include "common/web/ClienteHttp.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

ConfiguracaoLadrilhos ConfiguracaoLadrilhos::de(const Configuracao &configuracao) {
    ConfiguracaoLadrilhos c;
    c.modelo = configuracao.valor(u"Mapa/Tiles"_s).toString().trimmed();
    c.atribuicao = configuracao.valor(u"Mapa/Atribuicao"_s).toString();
    bool ok = false;
    const qint64 mb = configuracao.valor(u"Mapa/CacheMB"_s, 200).toLongLong(&ok);
    // Text that is not a number, zero and negatives fall back to 200, which gives 209715200 bytes;
    // a setting of 50 gives 52428800.
    c.limiteBytes = (ok && mb > 0 ? mb : 200) * 1024 * 1024;
    // One folder per server, so that two servers' tiles never mix.
    c.pasta = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
              u"/roteirizacao/mapa/"_s +
              QString::fromLatin1(
                  QCryptographicHash::hash(c.modelo.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return c;
}

LadrilhosMapa::LadrilhosMapa(ConfiguracaoLadrilhos configuracao) : m_configuracao(std::move(configuracao)) {}

QString LadrilhosMapa::url(int z, int x, int y) const {
    return QString(m_configuracao.modelo)
        .replace(u"{z}"_s, QString::number(z))
        .replace(u"{x}"_s, QString::number(x))
        .replace(u"{y}"_s, QString::number(y));
}

QString LadrilhosMapa::arquivo(int z, int x, int y) const {
    return u"%1/%2/%3/%4.tile"_s.arg(m_configuracao.pasta).arg(z).arg(x).arg(y);
}

// A file that opens but holds nothing comes back as an empty array, not as nullopt.
std::optional<QByteArray> LadrilhosMapa::doDisco(int z, int x, int y) const {
    QFile f(arquivo(z, x, y));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QByteArray LadrilhosMapa::baixa(ClienteHttp &cliente, int z, int x, int y) {
    RequisicaoHttp requisicao;
    requisicao.url = url(z, x, y);
    const RespostaHttp resposta = cliente.executa(requisicao);
    // An empty body is refused even with status 200, so no empty file is left for doDisco to find.
    if (resposta.status != 200 || resposta.corpo.isEmpty())
        return QByteArray();
    const QString caminho = arquivo(z, x, y);
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    // Whole or not at all: a map opened meanwhile never reads half a tile.
    QSaveFile f(caminho);
    // After a failed or short write there is no commit, and QSaveFile then drops its temporary
    // file; the caller still gets the tile.
    if (f.open(QIODevice::WriteOnly) && f.write(resposta.corpo) == resposta.corpo.size())
        f.commit();
    // The folder is measured now and then, not after every tile.
    m_gravadosDesdeLimite += resposta.corpo.size();
    // With a 200 MB limit, this happens once more than 10 MB were added since the last measuring.
    if (m_gravadosDesdeLimite > m_configuracao.limiteBytes / 20) {
        m_gravadosDesdeLimite = 0;
        limitaPasta();
    }
    return resposta.corpo;
}

void LadrilhosMapa::limitaPasta() const {
    struct Arquivo {
        QString caminho;
        qint64 tamanho;
        QDateTime gravado;
    };
    std::vector<Arquivo> arquivos;
    qint64 total = 0;
    QDirIterator it(m_configuracao.pasta, {u"*.tile"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        arquivos.push_back({info.absoluteFilePath(), info.size(), info.lastModified()});
        total += info.size();
    }
    if (total <= m_configuracao.limiteBytes)
        return;
    std::sort(arquivos.begin(), arquivos.end(),
              [](const Arquivo &a, const Arquivo &b) { return a.gravado < b.gravado; });
    for (const Arquivo &a : arquivos) {
        if (total <= m_configuracao.limiteBytes)
            break;
        // Only a file really removed lowers the total, so one that cannot be deleted makes the
        // loop go on to the next oldest.
        if (QFile::remove(a.caminho))
            total -= a.tamanho;
    }
}
