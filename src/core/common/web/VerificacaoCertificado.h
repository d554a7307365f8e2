#pragma once

#include <QString>

// Opens a TLS connection to the host and port of an https URL and checks the certificate the server shows,
// as every web-service call does (against the system's authorities, or the file `autoridades`), and sends
// nothing: no request that could change anything. Empty when the certificate is trusted; otherwise why not,
// in libcurl's words.
QString verificaCertificado(const QString &url, const QString &autoridades, int tempoLimiteMs);
