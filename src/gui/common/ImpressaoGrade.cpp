/*
 * Paints tabular model data onto a QPrinter, either as a grid in its on-screen column order or as
 * a report with weighted columns and wrapping rows. Both painters return the number of pages, or 0
 * when painting can't begin. They work in printer pixels, converting millimetres through the
 * printer's resolution, and settle column widths and page breaks before drawing anything. The
 * preview functions share one helper that prepares the printer and hands it to the painter on
 * every paint request, so each request lays out the pages again from the model.
 */
#include "common/ImpressaoGrade.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <functional>

namespace {
constexpr double kMargemMm = 12.7;
// Height of one band: the grid's title line and footer, and in a report the title, each header
// line and the footer.
constexpr double kCabecalhoMm = 6.35;
// White space on each side of a cell's text, so neighbouring columns never run together on paper.
constexpr double kFolgaCelulaMm = 1.2;

// One printed column. The vector's order is the visual order, while logica is the model column the
// data is read from. largura starts as the natural width in printer pixels and is later scaled to
// the page; alinhamento holds only the horizontal part, since the vertical part is added when a
// cell is drawn.
struct Coluna {
    int logica;
    QString titulo;
    double largura;
    Qt::Alignment alinhamento;
};
} // namespace

// Must run before painting starts: both painters read the page rectangle once, right after begin,
// and derive their widths and page breaks from it.
void configuraImpressoraGrade(QPrinter &impressora) {
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                                         QPageLayout::Millimeter));
}

int imprimeGrade(const QTableView &grade, const QString &titulo, QPrinter &impressora) {
    const QAbstractItemModel *modelo = grade.model();
    const QHeaderView *cabecalho = grade.horizontalHeader();
    QPainter pintor;
    // The model is tested first, so without one begin isn't called and no print job is started.
    if (!modelo || !pintor.begin(&impressora))
        return 0;

    // Only the width and height are used below: outside full-page mode, QPainter's origin on a
    // printer is already the corner of the printable area, so drawing starts at 0,0.
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    // Dots per inch divided by the 25.4 mm in an inch. At 1200 dpi a millimetre is about 47.2
    // pixels, and the 6.35 mm band becomes 300 pixels.
    const double pxPorMm = impressora.resolution() / 25.4;
    const double alturaCabecalho = kCabecalhoMm * pxPorMm;
    const double folga = kFolgaCelulaMm * pxPorMm;
    QFont fonte(QStringLiteral("DejaVu Sans"), 8);
    pintor.setFont(fonte);
    // Metrics taken for the printer, not the screen; otherwise the text would be measured at
    // screen resolution and the widths wouldn't match what is painted.
    const QFontMetricsF medidas(fonte, &impressora);
    const double alturaLinha = medidas.height() * 1.35;

    // Widths by content (caption and a sample of rows), then scaled to the page width.
    std::vector<Coluna> colunas;
    // Walks visual positions and maps each to its model column, so columns the user dragged come
    // out in the order shown.
    for (int v = 0; v < cabecalho->count(); ++v) {
        const int c = cabecalho->logicalIndex(v);
        if (grade.isColumnHidden(c))
            continue;
        Coluna col{c, modelo->headerData(c, Qt::Horizontal).toString(), 0, Qt::AlignLeft};
        col.largura = medidas.horizontalAdvance(col.titulo) + 2 * folga;
        // At most the first 500 rows are measured, which bounds the cost on long lists. A longer
        // text further down doesn't widen its column; it is elided when drawn. With no rows the
        // caption alone sets the width.
        const int amostra = std::min(modelo->rowCount(), 500);
        for (int r = 0; r < amostra; ++r) {
            const QModelIndex i = modelo->index(r, c);
            col.largura = std::max(col.largura, medidas.horizontalAdvance(i.data().toString()) + 2 * folga);
            // The first row decides the alignment of the whole column, caption included. The mask
            // drops any vertical flag so that it can't conflict with the vertical centring added
            // in celula.
            if (r == 0 && i.data(Qt::TextAlignmentRole).isValid())
                col.alinhamento =
                    Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        }
        colunas.push_back(col);
    }
    double total = 0;
    for (const Coluna &c : colunas)
        total += c.largura;
    // The same factor applies to all columns, whether it stretches or shrinks them. Natural widths
    // of 300, 500 and 200 on a page 2000 wide give a factor of 2, so 600, 1000 and 400. With no
    // visible columns the total is 0 and the division is skipped.
    const double escala = total > 0 ? pagina.width() / total : 1;
    for (Coluna &c : colunas)
        c.largura *= escala;

    const double topoCorpo = alturaCabecalho;
    const double fimCorpo = pagina.height() - alturaCabecalho;
    // One line height is taken off for the caption row repeated on each page. A body of 4000 with
    // lines of 100 holds (4000 - 100) / 100 = 39 rows. The minimum of 1 also keeps the next
    // division from dividing by zero.
    const int linhasPorPagina = std::max(1, int((fimCorpo - topoCorpo - alturaLinha) / alturaLinha));
    const int linhas = modelo->rowCount();
    // Rounds up: 80 rows at 39 per page give (80 + 38) / 39 = 3 pages. An empty model still prints
    // one page, with the title, captions and footer.
    const int paginas = std::max(1, (linhas + linhasPorPagina - 1) / linhasPorPagina);
    // Read once, so that every page carries the same time even if painting runs past a minute.
    const QString emissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));

    // Draws one cell with its left edge at x and its top at y, keeping the padding inside the
    // column. The text is cut with an ellipsis to the padded width, so it can't run into the next
    // column.
    auto celula = [&](double x, double y, const Coluna &c, const QString &texto) {
        const QRectF r(x + folga, y, c.largura - 2 * folga, alturaLinha);
        pintor.drawText(r, int(c.alinhamento | Qt::AlignVCenter),
                        medidas.elidedText(texto, Qt::ElideRight, r.width()));
    };
    for (int p = 0; p < paginas; ++p) {
        // begin has already opened the first page, so a new one is asked for only from the second
        // on.
        if (p > 0)
            impressora.newPage();
        pintor.drawText(QRectF(0, 0, pagina.width(), alturaCabecalho), Qt::AlignLeft | Qt::AlignVCenter,
                        titulo);
        pintor.drawText(QRectF(0, 0, pagina.width(), alturaCabecalho), Qt::AlignRight | Qt::AlignVCenter,
                        emissao);
        double y = topoCorpo;
        double x = 0;
        pintor.fillRect(QRectF(0, y, pagina.width(), alturaLinha), QColor(230, 230, 230));
        for (const Coluna &c : colunas) {
            celula(x, y, c, c.titulo);
            x += c.largura;
        }
        y += alturaLinha;
        // The last page may be partly filled: with 80 rows at 39 per page, the third page covers
        // rows 78 and 79.
        const int fim = std::min(linhas, (p + 1) * linhasPorPagina);
        for (int r = p * linhasPorPagina; r < fim; ++r) {
            x = 0;
            for (const Coluna &c : colunas) {
                celula(x, y, c, modelo->index(r, c.logica).data().toString());
                x += c.largura;
            }
            // Grey is only for the line under the row. The pen also colours text, so black is
            // restored before the next cell is drawn.
            pintor.setPen(QColor(200, 200, 200));
            pintor.drawLine(QPointF(0, y + alturaLinha), QPointF(pagina.width(), y + alturaLinha));
            pintor.setPen(Qt::black);
            y += alturaLinha;
        }
        pintor.drawText(QRectF(0, pagina.height() - alturaCabecalho, pagina.width(), alturaCabecalho),
                        Qt::AlignRight | Qt::AlignVCenter,
                        QStringLiteral("Página %1 de %2").arg(p + 1).arg(paginas));
    }
    pintor.end();
    return paginas;
}

namespace {
// The print preview, maximised, painted by the given function on the printer it is handed.
void visualiza(QWidget *pai, const std::function<void(QPrinter &)> &pinta) {
    QPrinter impressora(QPrinter::HighResolution);
    configuraImpressoraGrade(impressora);
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setWindowState(Qt::WindowMaximized);
    // The preview emits this again whenever it needs its pages rebuilt, for instance after a page
    // setup change, so pinta must paint the whole document each time and keep no state between
    // calls.
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested, [&](QPrinter *p) { pinta(*p); });
    previa.exec();
}
} // namespace

// The grid is captured by reference and must outlive the call, which holds because the preview's
// exec returns only after the dialog closes.
void visualizaImpressaoGrade(const QTableView &grade, const QString &titulo, QWidget *pai) {
    visualiza(pai, [&](QPrinter &p) { imprimeGrade(grade, titulo, p); });
}

// Works in two passes: the first measures the rows and splits them into page ranges, the second
// draws those ranges. Both take row heights from alturaDaLinha, so what was measured is what is
// drawn.
int imprimeRelatorio(const QAbstractItemModel &modelo, const RelatorioGrade &relatorio,
                     QPrinter &impressora) {
    QPainter pintor;
    if (!pintor.begin(&impressora))
        return 0;
    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    const double pxPorMm = impressora.resolution() / 25.4;
    const double alturaFaixa = kCabecalhoMm * pxPorMm;
    const double folga = kFolgaCelulaMm * pxPorMm;
    QFont fonte(QStringLiteral("DejaVu Sans"), 8);
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetricsF medidas(fonte, &impressora);
    const double alturaLinha = medidas.height() * 1.35;

    // The weights are relative and needn't add up to anything in particular: weights 1 and 3 on a
    // page 2000 wide give 500 and 1500. If they add up to 0, each width is 0.
    double pesos = 0;
    for (const ColunaRelatorio &c : relatorio.colunas)
        pesos += c.peso;
    std::vector<double> larguras;
    for (const ColunaRelatorio &c : relatorio.colunas)
        larguras.push_back(pesos > 0 ? pagina.width() * c.peso / pesos : 0);

    // Height of a row: one line, or as many as the wrapped text of its tallest column needs.
    auto alturaDaLinha = [&](int r) {
        double altura = alturaLinha;
        for (size_t i = 0; i < relatorio.colunas.size(); ++i) {
            if (!relatorio.colunas[i].quebraTexto)
                continue;
            const QString texto = modelo.index(r, relatorio.colunas[i].coluna).data().toString();
            // Only the width limits the box; the huge height lets the text wrap as far as it
            // needs. The wrap flags must match those used for drawing, or the reserved height
            // would no longer fit the text.
            const QRectF caixa = medidas.boundingRect(QRectF(0, 0, larguras[i] - 2 * folga, 1e9),
                                                      Qt::TextWordWrap | Qt::TextWrapAnywhere, texto);
            // Adds the spacing a single line has. With a font height of 20 and a line height of
            // 27, text measuring 60 needs a row of 67.
            altura = std::max(altura, caixa.height() + alturaLinha - medidas.height());
        }
        return altura;
    };
    // Title band, one band per header line, then the caption row. This must agree with what the
    // drawing loop puts above the first row, or the page breaks would be wrong.
    const double topoCorpo = alturaFaixa * (1 + relatorio.cabecalho.size()) + alturaLinha;
    const double fimCorpo = pagina.height() - alturaFaixa;

    // Pages laid out first, so the footer can name them; a row never splits across pages.
    std::vector<std::pair<int, int>> paginas; // first row, end row
    {
        int inicio = 0;
        double y = topoCorpo;
        for (int r = 0; r < modelo.rowCount(); ++r) {
            const double h = alturaDaLinha(r);
            // With a body 100 high and rows of 40, 40 and 30, the third would end at 110, so it
            // opens a new page. Requiring r > inicio stops a row taller than the body from
            // producing an empty page before it; such a row gets a page to itself.
            if (y + h > fimCorpo && r > inicio) {
                paginas.emplace_back(inicio, r);
                inicio = r;
                y = topoCorpo;
            }
            y += h;
        }
        // Closes the last range. With no rows it is the range 0 to 0, so one page with headers and
        // footer is still printed.
        paginas.emplace_back(inicio, modelo.rowCount());
    }
    const QString emissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    for (size_t p = 0; p < paginas.size(); ++p) {
        if (p > 0)
            impressora.newPage();
        pintor.setFont(negrito);
        pintor.drawText(QRectF(0, 0, pagina.width(), alturaFaixa), Qt::AlignHCenter | Qt::AlignVCenter,
                        relatorio.titulo);
        // Back to the regular font, the one medidas was built from; rows drawn in another font
        // wouldn't match their measured heights.
        pintor.setFont(fonte);
        double y = alturaFaixa;
        for (const QString &linha : relatorio.cabecalho) {
            pintor.drawText(QRectF(0, y, pagina.width(), alturaFaixa), Qt::AlignLeft | Qt::AlignVCenter,
                            linha);
            y += alturaFaixa;
        }
        pintor.fillRect(QRectF(0, y, pagina.width(), alturaLinha), QColor(230, 230, 230));
        double x = 0;
        pintor.setFont(negrito);
        for (size_t i = 0; i < relatorio.colunas.size(); ++i) {
            pintor.drawText(QRectF(x + folga, y, larguras[i] - 2 * folga, alturaLinha),
                            Qt::AlignLeft | Qt::AlignVCenter, relatorio.colunas[i].titulo);
            x += larguras[i];
        }
        pintor.setFont(fonte);
        y += alturaLinha;
        for (int r = paginas[p].first; r < paginas[p].second; ++r) {
            const double h = alturaDaLinha(r);
            x = 0;
            for (size_t i = 0; i < relatorio.colunas.size(); ++i) {
                const QString texto = modelo.index(r, relatorio.colunas[i].coluna).data().toString();
                const QRectF caixa(x + folga, y, larguras[i] - 2 * folga, h);
                // Wrapped text starts at the top, lowered by half the line spacing, so its first
                // line is level with the vertically centred text of a one-line row.
                if (relatorio.colunas[i].quebraTexto)
                    pintor.drawText(caixa.adjusted(0, (alturaLinha - medidas.height()) / 2, 0, 0),
                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere,
                                    texto);
                else
                    pintor.drawText(caixa, Qt::AlignLeft | Qt::AlignVCenter,
                                    medidas.elidedText(texto, Qt::ElideRight, caixa.width()));
                x += larguras[i];
            }
            pintor.setPen(QColor(200, 200, 200));
            pintor.drawLine(QPointF(0, y + h), QPointF(pagina.width(), y + h));
            pintor.setPen(Qt::black);
            y += h;
        }
        // The three footer texts share one rectangle and are kept apart only by their alignment.
        const QRectF rodape(0, pagina.height() - alturaFaixa, pagina.width(), alturaFaixa);
        pintor.drawText(rodape, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Integração Roteirização"));
        pintor.drawText(rodape, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Emissão: ") + emissao);
        pintor.drawText(rodape, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pag.: %1").arg(p + 1));
    }
    pintor.end();
    return int(paginas.size());
}

void visualizaRelatorio(const QAbstractItemModel &modelo, const RelatorioGrade &relatorio, QWidget *pai) {
    visualiza(pai, [&](QPrinter &p) { imprimeRelatorio(modelo, relatorio, p); });
}
