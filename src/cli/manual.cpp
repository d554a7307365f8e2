// Prints the manual page of the command line (roff) on stdout; the build writes roteirizacao.1 with it.

#include "ComandosCli.h"

#include <QTextStream>

int main() {
    QTextStream saida(stdout);
    saida << paginaManual();
    return 0;
}
