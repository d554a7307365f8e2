#pragma once

#include <QDateTime>
#include <QString>

// Rules every Trafegus request shares.

// A trip's forecast as Trafegus reads it: ISO 8601 with milliseconds and the offset from UTC of the time
// given ("2024-03-05T14:17:09.000-03:00"); a zero offset is written "Z".
QString dataHoraTrafegus(const QDateTime &momento);

// ValidaStatusHttp: a status from 400 to 499 raises Erro with what it says about the API registry or the
// network; any other status passes.
void ValidaStatusHttp(long status);
