#pragma once

#include <QString>
#include <QVariant>

// Text routines used when writing interface files. Pure functions of their arguments.
QString SubstituiTodos(const QString &texto, const QString &procurado, const QString &substituto);
QString SomenteNumeros(const QString &texto);
QString RemoveAcentos(const QString &texto, bool remover);
QString Espacos(int quantidade);
QString TrocaCaractere(const QString &texto, QChar antigo, QChar novo);

// The ERP's Null: a variant that holds a type but no value (what a NULL column reads back as).
// A never-assigned variant (QVariant()) is "empty", which is not Null.
QVariant Nulo();
bool EhNulo(const QVariant &valor);
QVariant Nvl(const QVariant &a, const QVariant &b);
