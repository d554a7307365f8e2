/*
 * Encodes text as Windows-1252, one byte per UTF-16 unit, and writes it to a device as records
 * ended by CR LF. escreveLinha builds each record in m_bytes and hands it over in a single write;
 * conclui flushes at the end. Both report failure through falhaGravacao, which names the file and
 * gives the device's reason. The device is held by reference and must outlive the writer.
 */
#include "common/arquivos/ArquivoTextoAnsi.h"

#include "common/Erros.h"

#include <QFileDevice>
#include <QIODevice>

namespace {
// Bytes 0x80 to 0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ASCII and 0xA0 to 0xFF have the same value in both encodings; the rest is looked up in kFaixa80,
// where 0x20AC at index 0 gives byte 0x80. The zero entries are skipped.
char byteWindows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] != 0 && kFaixa80[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}
} // namespace

QByteArray textoWindows1252(QStringView texto) {
    QByteArray bytes(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        bytes[i] = byteWindows1252(texto[i].unicode());
    return bytes;
}

ArquivoTextoAnsi::ArquivoTextoAnsi(QIODevice &dispositivo, QString nome)
    : m_dispositivo(dispositivo), m_nome(std::move(nome)) {}

void ArquivoTextoAnsi::escreveLinha(const QString &linha) {
    // The two extra bytes are for CR LF. The buffer is a member so that successive lines can reuse
    // its storage.
    m_bytes.resize(linha.size() + 2);
    char *p = m_bytes.data();
    for (const QChar c : linha) {
        const char16_t u = c.unicode();
        *p++ = (u < 0x20 || u == 0x7F) ? ' ' : byteWindows1252(u);
    }
    *p++ = '\r';
    *p = '\n';
    // A short write counts as a failure, since the record would be incomplete.
    if (m_dispositivo.write(m_bytes) != m_bytes.size())
        falhaGravacao();
}

void ArquivoTextoAnsi::conclui() {
    // Only file devices offer flush; for any other device there is nothing to do here.
    if (auto *arquivo = qobject_cast<QFileDevice *>(&m_dispositivo)) {
        if (!arquivo->flush())
            falhaGravacao();
    }
}

void ArquivoTextoAnsi::falhaGravacao() const {
    QString destino;
    if (!m_nome.isEmpty())
        destino = QStringLiteral(" ") + m_nome;
    else if (const auto *arquivo = qobject_cast<const QFileDevice *>(&m_dispositivo))
        destino = QStringLiteral(" ") + arquivo->fileName();
    throw Erro(
        QStringLiteral("Não foi possível gravar no arquivo%1: %2").arg(destino, m_dispositivo.errorString()));
}
