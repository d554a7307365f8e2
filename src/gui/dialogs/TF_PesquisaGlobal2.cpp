/*
 * Configures the shared search dialog with its own button caption and operator list, switching off
 * three optional behaviours.
 */
#include "dialogs/TF_PesquisaGlobal2.h"

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget *parent)
    : TF_PesquisaGlobal5(Variante{QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                  operadoresPesquisa2(), false, false, false},
                         parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}
