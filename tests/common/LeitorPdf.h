#pragma once

#include <QByteArray>
#include <QString>

// Reads back what a PDF written by Qt's printer shows: its pages and its texts. The texts are those of
// the content streams, through the fonts' ToUnicode maps; a string is tried with every map, so the
// text holds each decoding (enough to find a caption, not to read the page in order).
int paginasPdf(const QByteArray &pdf);
QString textoPdf(const QByteArray &pdf);
// Whether the PDF shows the text. Qt's printer maps a blank to a tab and may draw ligatures, so the
// comparison leaves out blanks and reads ligatures as their letters.
bool pdfMostra(const QByteArray &pdf, const QString &texto);
