#pragma once

#include <QStringList>
#include <QTextStream>

// The command-line front end over core: parses the arguments, opens the session given by --db (or the
// ROTEIRIZACAO_DB environment variable) and runs one command. Returns the process exit code. With `cores`
// the coloured lines of a run's log are written in their colours (for a terminal); with `progresso` a long
// run's progress is one line on `erros`, written over (for a terminal).
int executaCli(const QStringList &argumentos, QTextStream &saida, QTextStream &erros, QTextStream &entrada,
               bool cores = false, bool progresso = false);

// "roteirizacao <version>", what --version prints.
QString versaoCli();
// The manual page (roff) of the command, written from the same table as the usage.
QString paginaManual();
