/*
 * Turns the exported text files into orders and client coordinates, and planned routes back into
 * the bytes of a return file. The readers take the decoded lines from linhasDoArquivo; for orders,
 * lePedidos runs the loop and the duplicate check while a callback parses one line, so an order
 * format supplies just its line parser. A malformed line ends the reading with FalhaArquivo
 * through falhaNaLinha, while a repeated order only adds a warning and a client line without
 * usable coordinates is passed over. On the way out, retornoRoadnet builds a QString and leaves
 * the conversion to bytes to textoAscii.
 */
#include "ArquivosRoadnet.h"

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <functional>
#include <utility>

// "Gerar" writes in the workstation's 8-bit code page, Windows-1252 on Brazilian systems.
QStringList linhasDoArquivo(QIODevice &origem) {
    QStringDecoder decodificador("windows-1252");
    // Whether the named code page is available depends on the Qt build. Latin-1 agrees with it on
    // the accented letters of Portuguese and differs only in 0x80-0x9F.
    if (!decodificador.isValid())
        decodificador = QStringDecoder(QStringConverter::Latin1);
    const QString texto = decodificador.decode(origem.readAll());
    // "a", CR LF, "b", CR LF splits into "a" CR, "b" CR and an empty rest. Only that last rest is
    // dropped: a blank line in the middle stays, so index + 1 remains the line number used in
    // messages. An empty file gives an empty list.
    QStringList resultado = texto.split(QLatin1Char('\n'));
    for (QString &l : resultado)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The last line ends with CR LF like the others: what follows it is not a line.
    if (!resultado.isEmpty() && resultado.last().isEmpty())
        resultado.removeLast();
    return resultado;
}

std::optional<double> numeroDecimal(QString texto) {
    texto = texto.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression forma(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    return texto.toDouble();
}

void falhaNaLinha(const QString &arquivo, int linha, const QString &motivo) {
    // motivo goes in last because it may quote text from the file: a "%1" inside it is then no
    // longer taken for a placeholder.
    throw FalhaArquivo(QStringLiteral("%1, linha %2: %3").arg(arquivo).arg(linha).arg(motivo));
}

std::optional<ArquivoDoDia> arquivoMaisRecente(const QDir &pasta, const QString &nomeBase) {
    // The base name is escaped, so its characters stand for themselves, and the leading anchor
    // keeps a search for "Pedido" from taking REMESSA_PEDIDO files, which ignoring case would
    // otherwise let in. Nine digits at most for the repetition always fit an int.
    const QRegularExpression forma(QStringLiteral("^%1-(\\d{2})-(\\d{2})-(\\d{4})(?:_(\\d{1,9}))?\\.txt$")
                                       .arg(QRegularExpression::escape(nomeBase)),
                                   QRegularExpression::CaseInsensitiveOption);
    std::optional<ArquivoDoDia> maisRecente;
    const QStringList nomes = pasta.entryList(QDir::Files, QDir::Name);
    for (const QString &nome : nomes) {
        const auto m = forma.match(nome);
        if (!m.hasMatch())
            continue;
        ArquivoDoDia arquivo;
        arquivo.caminho = pasta.filePath(nome);
        arquivo.data = QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        arquivo.repeticao = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
        // The pattern checks digits only, so day 31 of month 02 gets this far and is dropped here.
        if (!arquivo.data.isValid())
            continue;
        // Day first, then repetition, compared as numbers: _10 beats _9, which an order by name
        // would get wrong. On a tie the file first by name stays.
        if (!maisRecente ||
            std::pair(arquivo.data, arquivo.repeticao) > std::pair(maisRecente->data, maisRecente->repeticao))
            maisRecente = arquivo;
    }
    return maisRecente;
}

std::vector<PedidoRoteirizavel>
lePedidos(QIODevice &origem, QStringList &avisos,
          const std::function<PedidoRoteirizavel(const QString &linha, int numeroLinha)> &leLinha) {
    std::vector<PedidoRoteirizavel> pedidos;
    QSet<qint64> vistos;
    const QStringList texto = linhasDoArquivo(origem);
    for (int i = 0; i < texto.size(); ++i) {
        const int linha = i + 1;
        PedidoRoteirizavel pedido = leLinha(texto[i], linha);
        // Compared as numbers, so "007" repeats "7". The first line wins, even when the later one
        // has another client or weight.
        if (vistos.contains(pedido.sequencial)) {
            avisos << QStringLiteral(
                          "Pedido %1 repetido na linha %2 do arquivo de pedidos: roteirizado uma vez só.")
                          .arg(pedido.sequencial)
                          .arg(linha);
            continue;
        }
        vistos.insert(pedido.sequencial);
        pedidos.push_back(std::move(pedido));
    }
    return pedidos;
}

qint64 numeroPedido(const QString &texto, int linha) {
    // Fifteen digits are far below the limit of qint64, so the conversion cannot overflow.
    static const QRegularExpression forma(QStringLiteral("^\\d{1,15}$"));
    if (!forma.match(texto).hasMatch())
        falhaNaLinha(QStringLiteral("Arquivo de pedidos"), linha,
                     QStringLiteral("'%1' não é um número de pedido.").arg(texto));
    return texto.toLongLong();
}

std::vector<PedidoRoteirizavel> lePedidosRoadnet(QIODevice &origem, QStringList &avisos) {
    return lePedidos(origem, avisos, [](const QString &texto, int linha) {
        // Narrower than numeroDecimal: a "." or a minus sign is refused here. Whatever matches
        // also matches numeroDecimal's pattern, which is why its result is dereferenced below
        // without a test.
        static const QRegularExpression peso(QStringLiteral("^\\d+(,\\d*)?$"));
        const QStringList campos = texto.split(QLatin1Char(';'));
        if (campos.size() < 7)
            falhaNaLinha(QStringLiteral("Arquivo de pedidos"), linha,
                         QStringLiteral("esperados 7 campos separados por \";\", há %1.").arg(campos.size()));
        PedidoRoteirizavel pedido;
        pedido.sequencial = numeroPedido(campos.first().trimmed(), linha);
        pedido.cliente = campos[1].trimmed();
        // The representative's name is written as it stands and may hold a ";": the weight is counted
        // from the end of the line, where the three numbers are.
        const QString textoPeso = campos[campos.size() - 3].trimmed();
        if (!peso.match(textoPeso).hasMatch())
            falhaNaLinha(QStringLiteral("Arquivo de pedidos"), linha,
                         QStringLiteral("'%1' não é um peso (TOTAL_PESO).").arg(textoPeso));
        // "12,345" becomes 12.345 and then 12345 grams. Rounding is needed because the product may
        // land just below the whole number, and truncation would lose a gram.
        pedido.pesoGramas = std::llround(*numeroDecimal(textoPeso) * 1000.0);
        return pedido;
    });
}

std::optional<Coordenada> coordenada(const QString &latitude, const QString &longitude) {
    const auto lat = numeroDecimal(latitude);
    const auto lon = numeroDecimal(longitude);
    // Only the pair 0,0 is refused; a single zero is a real place on the equator or the prime
    // meridian. The limits 90 and 180 themselves are accepted.
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180 || (*lat == 0 && *lon == 0))
        return std::nullopt;
    return Coordenada{*lat, *lon};
}

QHash<QString, Coordenada> leClientesRoadnet(QIODevice &origem) {
    // Offsets from zero, one less than the column numbers of the layout. On a line too short to
    // reach them mid gives an empty or cut text; an empty one leaves the client without a place
    // instead of raising an error.
    constexpr qsizetype colunaLatitude = 193;
    constexpr qsizetype colunaLongitude = 204;
    constexpr qsizetype larguraCoordenada = 10;
    const QString arquivo = QStringLiteral("Arquivo de clientes");
    QHash<QString, Coordenada> clientes;
    const QStringList texto = linhasDoArquivo(origem);
    for (int i = 0; i < texto.size(); ++i) {
        const QString &l = texto[i];
        if (!l.startsWith(QLatin1String("10")))
            falhaNaLinha(arquivo, i + 1, QStringLiteral("a linha não começa com o tipo de registro \"10\"."));
        const QString codigo = l.mid(2, 15).trimmed();
        // Only clients with usable coordinates are in the hash, so a first line with blanks leaves
        // the client open to be placed by a later one.
        if (codigo.isEmpty() || clientes.contains(codigo))
            continue;
        if (const auto local = coordenada(l.mid(colunaLatitude, larguraCoordenada),
                                          l.mid(colunaLongitude, larguraCoordenada)))
            clientes.insert(codigo, *local);
    }
    return clientes;
}

// Routes count from 1 in the order given, and the stop sequence starts again at 1 in each. The
// route's distance is repeated on every one of its lines.
QByteArray retornoRoadnet(const std::vector<RotaPlanejada> &rotas, const QDate &data) {
    const QString dia = data.toString(QStringLiteral("yyyy-MM-dd"));
    QString texto;
    int numeroRota = 0;
    for (const RotaPlanejada &rota : rotas) {
        ++numeroRota;
        // The import compares plates without blanks and hyphens; they are left out here as well, so a
        // plate never carries a field separator into the line.
        QString placa = rota.veiculo.placa;
        placa.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char(';'));
        const QString distancia = QString::number(rota.distanciaKm, 'f', 2);
        int sequencia = 0;
        for (const PedidoRoteirizavel &parada : rota.paradas)
            texto += placa + u';' + distancia + u';' + QString::number(++sequencia) + u';' + dia + u';' +
                     QString::number(parada.sequencial) + u';' + QString::number(numeroRota) +
                     QStringLiteral("\r\n");
    }
    return textoAscii(texto);
}

QByteArray textoAscii(const QString &texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto)
        bytes.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
    return bytes;
}

QString nomeRetornoLivre(const QDir &pasta, const QDate &data) {
    const QString base = QStringLiteral("RETORNO-") + data.toString(QStringLiteral("dd-MM-yyyy"));
    QString caminho = pasta.filePath(base + QStringLiteral(".txt"));
    // Tries the plain name, then _1, _2 and so on. The name is only found free here, not reserved:
    // the caller creates the file.
    for (int n = 1; QFileInfo::exists(caminho); ++n)
        caminho = pasta.filePath(QStringLiteral("%1_%2.txt").arg(base).arg(n));
    return caminho;
}
