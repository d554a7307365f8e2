#pragma once

#include "common/Erros.h"
#include "common/RotinasTexto.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>

// Reading the planners' return files, shared by their readers: the lines of the file and the numbers of
// a line, each failure naming the line.

// The lines of a return file, written in the workstation's 8-bit code page, ended by LF or CR LF; a line
// break at the end of the file starts no further line.
inline QStringList linhasArquivoRetorno(QIODevice &origem) {
    QStringDecoder decodificador("windows-1252");
    if (!decodificador.isValid())
        decodificador = QStringDecoder(QStringConverter::Latin1);
    const QString texto = decodificador.decode(origem.readAll());
    QStringList linhas;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0)
            fim = texto.size();
        QString linha = texto.mid(inicio, fim - inicio);
        inicio = fim + 1;
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        linhas << linha;
    }
    return linhas;
}

[[noreturn]] inline void falhaNaLinha(int linha, const QString &motivo) {
    throw Erro(QStringLiteral("Linha %1: %2").arg(linha).arg(motivo));
}

// A number of the line ("." as decimal separator); campo names the field in the error.
inline double numeroDaLinha(int linha, const QString &campo, const QString &texto) {
    const auto valor = NumeroArquivo(texto);
    if (!valor)
        falhaNaLinha(linha, QStringLiteral("'%1' não é um número válido (%2).").arg(texto, campo));
    return *valor;
}

// A key (order, client) is a whole number; one with a fraction names nothing.
inline bool chaveInteira(double valor) {
    return valor == std::floor(valor) && std::fabs(valor) <= 9007199254740992.0;
}
