#pragma once

#include <QString>
#include <QStringList>

// The value of the first member named `campo` in the JSON object `json`, searched depth first with the
// members in their order: an object member is searched inside (its own name is not compared), an array
// member only in its first element (an empty array, or a first element that is not an object, ends the
// search with nothing), any other member is compared by its name, trimmed and without regard to case.
// The text is made 7-bit first: every character outside ASCII becomes "?". A string gives its text, a
// number its text, true/false "true"/"false"; no match, null, or a text that is not a JSON object give
// an empty result.
QString getCamposJsonString(const QString &json, const QString &campo);

// The JSON text with the values of the members named in `campos` (at any depth, names compared without
// regard to case) replaced by "****", so the text can be logged without its secrets. A text that is not
// JSON comes back unchanged.
QString mascaraCamposJson(const QString &json, const QStringList &campos);
