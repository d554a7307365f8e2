#include "ComandosCli.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);
    QTextStream erros(stderr);
    QTextStream entrada(stdin);
    return executaCli(app.arguments().mid(1), saida, erros, entrada);
}
