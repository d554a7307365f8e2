/*
 * Writes a file under a hidden temporary name and publishes it under its final name in one file
 * system step. The caller first asks for the device, writes to it, then calls one of the two
 * concluding methods; both flush first so that a write error surfaces before the name appears.
 * Until one of them succeeds, m_concluido stays false and the destructor deletes the temporary
 * file.
 */
#include "common/arquivos/ArquivoSeguro.h"

#include "common/Erros.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace Qt::StringLiterals;

ArquivoSeguro::ArquivoSeguro(const QString &pasta)
    : m_temporario(QDir(pasta).filePath(u".gravando_XXXXXX"_s)) {}

ArquivoSeguro::~ArquivoSeguro() {
    if (!m_concluido)
        m_temporario.remove();
}

QIODevice &ArquivoSeguro::dispositivo() {
    // The first call creates the file; later calls return the same open device, so writing goes on
    // where it stopped.
    if (!m_temporario.isOpen() && !m_temporario.open())
        throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(
            QDir::toNativeSeparators(m_temporario.fileTemplate()), m_temporario.errorString()));
    return m_temporario;
}

QString ArquivoSeguro::conclui(const std::function<QString(int)> &nome) {
    if (!m_temporario.flush())
        throw Erro(u"Não foi possível gravar o arquivo: "_s + m_temporario.errorString());
    const QByteArray temporario = QFile::encodeName(m_temporario.fileName());
    constexpr int kMaximoNumeros = 100000; // a folder that claims every name must not hang the run
    for (int numero = 0; numero < kMaximoNumeros; ++numero) {
        const QString caminho = nome(numero);
        // A hard link is made only when no file has the name: an existing file is never replaced.
        if (::link(temporario.constData(), QFile::encodeName(caminho).constData()) == 0) {
            // The data now has two names; removing the temporary one leaves the file under its
            // final name.
            m_temporario.close();
            m_temporario.remove();
            m_concluido = true;
            return caminho;
        }
        // Only a taken name moves on to the next number. Another error, such as a missing
        // permission, ends the search at once.
        if (errno != EEXIST)
            throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(
                caminho, QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw Erro(u"Não foi possível criar o arquivo %1: há arquivos demais com esse nome."_s.arg(nome(0)));
}

QString ArquivoSeguro::concluiSubstituindo(const QString &caminho) {
    if (!m_temporario.flush())
        throw Erro(u"Não foi possível gravar o arquivo: "_s + m_temporario.errorString());
    // The flush above has already reported any write error, so closing comes after it and before
    // the rename.
    m_temporario.close();
    if (::rename(QFile::encodeName(m_temporario.fileName()).constData(),
                 QFile::encodeName(caminho).constData()) != 0)
        throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(
            caminho, QString::fromLocal8Bit(std::strerror(errno))));
    m_concluido = true;
    return caminho;
}
