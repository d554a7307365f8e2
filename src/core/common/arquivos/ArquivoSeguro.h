#pragma once

#include <QString>
#include <QTemporaryFile>
#include <functional>

// A file written under a temporary name in its folder and given its final name only once it is
// complete: a planner reading the folder never meets half a file, a failed write leaves nothing behind,
// and (unless asked to replace) an existing file is never overwritten, not even one that another
// workstation creates meanwhile.
class ArquivoSeguro {
public:
    explicit ArquivoSeguro(const QString &pasta);
    ~ArquivoSeguro();
    ArquivoSeguro(const ArquivoSeguro &) = delete;
    ArquivoSeguro &operator=(const ArquivoSeguro &) = delete;

    // The temporary file, open for writing; raises Erro when it cannot be made.
    QIODevice &dispositivo();
    // Gives the file the first of the names nome(0), nome(1), ... that no file has, and returns it.
    // Raises Erro when the file cannot be named.
    QString conclui(const std::function<QString(int)> &nome);
    // Gives the file this name, replacing a file of that name.
    QString concluiSubstituindo(const QString &caminho);

private:
    QTemporaryFile m_temporario;
    bool m_concluido = false;
};
