/*
 * Lets GoogleTest print QString and QStringList values as quoted text.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &texto, std::ostream *os) {
    *os << '"' << texto.toStdString() << '"';
}
inline void PrintTo(const QStringList &lista, std::ostream *os) {
    *os << '{';
    // Items a and b print as {"a", "b"}, an empty list as {}.
    for (qsizetype i = 0; i < lista.size(); ++i)
        *os << (i ? ", \"" : "\"") << lista[i].toStdString() << '"';
    *os << '}';
}
