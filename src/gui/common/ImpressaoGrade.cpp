#include "common/ImpressaoGrade.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

namespace {
constexpr double kMargemMm = 12.7;
constexpr double kCabecalhoMm = 6.35;

struct Coluna {
    int logica;
    QString titulo;
    double largura;
    Qt::Alignment alinhamento;
};
} // namespace

void configuraImpressoraGrade(QPrinter &impressora) {
    impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                                         QPageLayout::Millimeter));
}

int imprimeGrade(const QTableView &grade, const QString &titulo, QPrinter &impressora) {
    const QAbstractItemModel *modelo = grade.model();
    const QHeaderView *cabecalho = grade.horizontalHeader();
    QPainter pintor;
    if (!modelo || !pintor.begin(&impressora))
        return 0;

    const QRectF pagina = impressora.pageLayout().paintRectPixels(impressora.resolution());
    const double pxPorMm = impressora.resolution() / 25.4;
    const double alturaCabecalho = kCabecalhoMm * pxPorMm;
    QFont fonte(QStringLiteral("DejaVu Sans"), 8);
    pintor.setFont(fonte);
    const QFontMetricsF medidas(fonte, &impressora);
    const double alturaLinha = medidas.height() * 1.35;

    // Widths by content (caption and a sample of rows), then scaled to the page width.
    std::vector<Coluna> colunas;
    for (int v = 0; v < cabecalho->count(); ++v) {
        const int c = cabecalho->logicalIndex(v);
        if (grade.isColumnHidden(c))
            continue;
        Coluna col{c, modelo->headerData(c, Qt::Horizontal).toString(), 0, Qt::AlignLeft};
        col.largura = medidas.horizontalAdvance(col.titulo) + 8;
        const int amostra = std::min(modelo->rowCount(), 500);
        for (int r = 0; r < amostra; ++r) {
            const QModelIndex i = modelo->index(r, c);
            col.largura = std::max(col.largura, medidas.horizontalAdvance(i.data().toString()) + 8);
            if (r == 0 && i.data(Qt::TextAlignmentRole).isValid())
                col.alinhamento =
                    Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        }
        colunas.push_back(col);
    }
    double total = 0;
    for (const Coluna &c : colunas)
        total += c.largura;
    const double escala = total > 0 ? pagina.width() / total : 1;
    for (Coluna &c : colunas)
        c.largura *= escala;

    const double topoCorpo = alturaCabecalho;
    const double fimCorpo = pagina.height() - alturaCabecalho;
    const int linhasPorPagina = std::max(1, int((fimCorpo - topoCorpo - alturaLinha) / alturaLinha));
    const int linhas = modelo->rowCount();
    const int paginas = std::max(1, (linhas + linhasPorPagina - 1) / linhasPorPagina);
    const QString emissao = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));

    auto celula = [&](double x, double y, const Coluna &c, const QString &texto) {
        const QRectF r(x + 2, y, c.largura - 4, alturaLinha);
        pintor.drawText(r, int(c.alinhamento | Qt::AlignVCenter),
                        medidas.elidedText(texto, Qt::ElideRight, r.width()));
    };
    for (int p = 0; p < paginas; ++p) {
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
        const int fim = std::min(linhas, (p + 1) * linhasPorPagina);
        for (int r = p * linhasPorPagina; r < fim; ++r) {
            x = 0;
            for (const Coluna &c : colunas) {
                celula(x, y, c, modelo->index(r, c.logica).data().toString());
                x += c.largura;
            }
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

void visualizaImpressaoGrade(const QTableView &grade, const QString &titulo, QWidget *pai) {
    QPrinter impressora(QPrinter::HighResolution);
    configuraImpressoraGrade(impressora);
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setWindowState(Qt::WindowMaximized);
    QObject::connect(&previa, &QPrintPreviewDialog::paintRequested,
                     [&](QPrinter *p) { imprimeGrade(grade, titulo, *p); });
    previa.exec();
}
