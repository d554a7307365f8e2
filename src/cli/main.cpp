#include "ComandosCli.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    QTextStream entrada(stdin);
    // Colours and the progress line only where a person reads them: not in a file or a pipe.
    return executaCli(app.arguments().mid(1), saida, erros, entrada, isatty(fileno(stdout)) == 1,
                      isatty(fileno(stderr)) == 1);
}
