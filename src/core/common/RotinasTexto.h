#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Text routines used when writing interface files. Pure functions of their arguments.
QString SubstituiTodos(const QString &texto, const QString &procurado, const QString &substituto);
QString SomenteNumeros(const QString &texto);
QString RemoveAcentos(const QString &texto, bool remover);
QString Espacos(int quantidade);
QString TrocaCaractere(const QString &texto, QChar antigo, QChar novo);
// A number as the planners' files write it: "." as decimal separator, no thousands separator, an optional
// sign and exponent, whatever the user's regional settings; nothing else (no "inf", no blanks). Empty when
// the text is not such a number.
std::optional<double> NumeroArquivo(const QString &texto);

// The ERP's Null: a variant that holds a type but no value (what a NULL column reads back as).
// A never-assigned variant (QVariant()) is "empty", which is not Null.
QVariant Nulo();
bool EhNulo(const QVariant &valor);
QVariant Nvl(const QVariant &a, const QVariant &b);
