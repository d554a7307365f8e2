/*
 * Extracts text from a PDF by scanning its bytes, without following the object structure. fluxos
 * cuts out and inflates the streams; textoPdf sorts them into glyph maps and page content, then
 * decodes each text block with each map. pdfMostra searches that result, while paginasPdf counts
 * page objects directly in the raw bytes.
 */
#include "LeitorPdf.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <vector>

namespace {
std::vector<QByteArray> fluxos(const QByteArray &pdf) {
    std::vector<QByteArray> r;
    qsizetype pos = 0;
    while ((pos = pdf.indexOf("stream", pos)) >= 0) {
        // The match may be the tail of an "endstream", which opens no data; stepping over its 6
        // letters resumes the search behind it.
        if (pos >= 3 && pdf.mid(pos - 3, 3) == "end") {
            pos += 6;
            continue;
        }
        qsizetype inicio = pos + 6;
        // The line end after the keyword is not part of the data, and leaving it in would spoil
        // the zlib header.
        if (pdf.mid(inicio, 2) == "\r\n")
            inicio += 2;
        else if (pdf.at(inicio) == '\n')
            inicio += 1;
        const qsizetype fim = pdf.indexOf("endstream", inicio);
        if (fim < 0)
            break;
        const QByteArray dados = pdf.mid(inicio, fim - inicio);
        // The dictionary stands right before the keyword, so the nearest "<<" ahead of it is taken
        // as its start.
        const qsizetype dic = pdf.lastIndexOf("<<", pos);
        const bool comprimido = dic >= 0 && pdf.mid(dic, pos - dic).contains("FlateDecode");
        if (comprimido) {
            // qUncompress expects a 4-byte big-endian length before the zlib data, which a PDF
            // does not have. The value is only a first guess at the output size: 1000 compressed
            // bytes give 21024.
            QByteArray comTamanho(4, '\0');
            qToBigEndian<quint32>(quint32(dados.size() * 20 + 1024), comTamanho.data());
            r.push_back(qUncompress(comTamanho + dados));
        } else {
            r.push_back(dados);
        }
        pos = fim + 9;
    }
    return r;
}

// Reads the bytes in pairs as big-endian UTF-16 units: "00660069" becomes "fi". One glyph may thus
// stand for several letters, and an odd last byte is dropped.
QString deHex(const QByteArray &hex) {
    const QByteArray b = QByteArray::fromHex(hex);
    QString s;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        s += QChar(char16_t((uchar(b[i]) << 8) | uchar(b[i + 1])));
    return s;
}
} // namespace

int paginasPdf(const QByteArray &pdf) {
    // The lookahead leaves out the /Pages nodes of the page tree, which would otherwise be counted
    // as pages.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(pdf).count(pagina));
}

QString textoPdf(const QByteArray &pdf) {
    // A bfrange maps a run of glyphs either from one first code on, or code by code from an array.
    static const QRegularExpression faixa(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
    static const QRegularExpression par(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    static const QRegularExpression bloco(QStringLiteral("BT(.*?)ET"),
                                          QRegularExpression::DotMatchesEverythingOption);
    std::vector<QHash<uint, QString>> mapas;
    std::vector<QString> conteudos;
    for (const QByteArray &f : fluxos(pdf)) {
        const QString s = QString::fromLatin1(f);
        // Whatever is not a map is kept as possible page content; a stream without BT...ET blocks
        // adds nothing later.
        if (!s.contains(QLatin1String("begincmap"))) {
            conteudos.push_back(s);
            continue;
        }
        QHash<uint, QString> mapa;
        // Splitting at "beginbf" leaves parts starting with "range" or "char", which tells the two
        // table kinds apart. The piece before the first split holds no table and is skipped.
        for (const QString &parte : s.split(QStringLiteral("beginbf")).mid(1)) {
            const QString corpo = parte.section(QStringLiteral("endbf"), 0, 0);
            if (parte.startsWith(QLatin1String("range"))) {
                auto it = faixa.globalMatch(corpo);
                while (it.hasNext()) {
                    const auto m = it.next();
                    const uint de = m.captured(1).toUInt(nullptr, 16),
                               ate = m.captured(2).toUInt(nullptr, 16);
                    const QString destino = m.captured(3);
                    if (destino.startsWith(QLatin1Char('['))) {
                        auto h = hex.globalMatch(destino);
                        // <0003> <0005> [<0041> <0042> <0043>] maps 3 to A, 4 to B and 5 to C. The
                        // shorter of range and array ends the loop.
                        for (uint g = de; g <= ate && h.hasNext(); ++g)
                            mapa.insert(g, deHex(h.next().captured(1).toLatin1()));
                    } else {
                        const QString primeiro = deHex(destino.mid(1, destino.size() - 2).toLatin1());
                        // <0003> <0005> <0041> gives the same A, B, C by counting up from the
                        // first character.
                        for (uint g = de; g <= ate && !primeiro.isEmpty(); ++g)
                            mapa.insert(g, QString(QChar(char16_t(primeiro.at(0).unicode() + (g - de)))));
                    }
                }
            } else {
                auto it = par.globalMatch(corpo);
                while (it.hasNext()) {
                    const auto m = it.next();
                    mapa.insert(m.captured(1).toUInt(nullptr, 16), deHex(m.captured(2).toLatin1()));
                }
            }
        }
        mapas.push_back(mapa);
    }
    // Every text block in page order, read with one map after the other: the blocks of one font read
    // right follow each other, so a wrapped text reads on across its lines.
    QStringList blocosGlifos;
    for (const QString &c : conteudos) {
        auto blocos = bloco.globalMatch(c);
        while (blocos.hasNext()) {
            QString glifos;
            // A block may draw its text in several strings, whose digits are joined into one run
            // of glyphs.
            auto h = hex.globalMatch(blocos.next().captured(1));
            while (h.hasNext())
                glifos += h.next().captured(1);
            blocosGlifos << glifos;
        }
    }
    QStringList saida;
    for (const auto &mapa : mapas)
        for (const QString &glifos : blocosGlifos) {
            QString linha;
            // Four hex digits make one glyph code, so under the map above "00030004" reads as AB.
            // A glyph the map lacks adds nothing.
            for (qsizetype i = 0; i + 4 <= glifos.size(); i += 4)
                linha += mapa.value(glifos.mid(i, 4).toUInt(nullptr, 16));
            saida << linha;
        }
    return saida.join(QLatin1Char('\n'));
}

bool pdfMostra(const QByteArray &pdf, const QString &texto) {
    // Compatibility form: a ligature the font drew ("fi") reads as its letters.
    auto normaliza = [](const QString &t) {
        QString r = t.normalized(QString::NormalizationForm_KC);
        // This also removes the line breaks textoPdf puts between blocks, so a caption wrapped
        // over two blocks is still found. An empty text matches any PDF.
        r.remove(QRegularExpression(QStringLiteral("\\s")));
        return r;
    };
    return normaliza(textoPdf(pdf)).contains(normaliza(texto));
}
