#pragma once

class BancoDados;

// The demo host's menu of the plug-in's shared dialogs over demo queries (clients, products, vehicles),
// and a sample database error and online-accounting error shown by the error form.
int abreDemonstracaoDialogos(const BancoDados &banco);
