#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class QIODevice;

// Windows-1252 bytes of a text, exactly one byte per UTF-16 unit, so that a fixed-width line keeps its
// width on disk. A character the code page lacks becomes "?" (an encoder left to itself would write the
// control byte 0x1A, which the planners read as end of file).
QByteArray textoWindows1252(QStringView texto);

// The lines of an interchange text file: Windows-1252, each line ended by CR LF. Works over any
// QIODevice, so a test can hand it a device that fails half-way. A write the device refuses raises Erro
// with the device's reason; conclui() makes sure buffered bytes reached the file before a run reports
// success.
class ArquivoTextoAnsi {
public:
    // `nome` is the file the user knows the lines by (the device may be a temporary file); by default the
    // device's own file name.
    explicit ArquivoTextoAnsi(QIODevice &dispositivo, QString nome = QString());

    // One record. A line break or other control character inside the text would split the record in
    // two for the reader, so each becomes a blank (the width stays the same).
    void escreveLinha(const QString &linha);
    // Flushes what the device still buffers; raises Erro when the bytes cannot be written.
    void conclui();

private:
    [[noreturn]] void falhaGravacao() const;

    QIODevice &m_dispositivo;
    QString m_nome;
    QByteArray m_bytes;
};
