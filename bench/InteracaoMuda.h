/*
 * Stands in for the user interface so that code needing an Interacao runs unattended, with no
 * dialog to wait on.
 */
#pragma once

#include "common/Interacao.h"

#include <cstdio>

// Answers Yes and shows nothing but errors: a benchmark measures the run, not a person.
class InteracaoMuda : public Interacao {
public:
    // Holds only the latest error, since each one overwrites the last; nothing here clears it
    // between runs.
    QString ultimoErro;
    void aviso(const QString &) override {}
    void erro(const QString &t) override {
        ultimoErro = t;
        // Goes to stderr, apart from the figures the benchmarks print on stdout.
        std::fprintf(stderr, "erro: %s\n", qPrintable(t));
    }
    void informacao(const QString &) override {}
    bool pergunta(const QString &, const QString &) override { return true; }
    // An empty path: no file is chosen, unlike the Yes given to questions.
    QString arquivoParaSalvar(const QString &, const QStringList &, const QString &) override { return {}; }
    QString arquivoParaAbrir(const QString &, const QStringList &, const QString &) override { return {}; }
    void progresso(int, int, const QString &) override {}
    void ocultaProgresso() override {}
    void registro(const QString &, Cor) override {}
};
