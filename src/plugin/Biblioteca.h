#pragma once

#include <QDateTime>
#include <QPointer>
#include <functional>

class TDataModule_Library;
class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_IntegracaoPedidosRoteirizacao;
class Interacao;

// Process-wide objects of the plug-in, alive from library load to LibExit.
extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;
// The integration screen opened last (an earlier modeless one stays open on its own).
extern QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

// Library load: creates the shared objects. Runs once; a second call does nothing.
void inicializaBiblioteca();
// LibExit: destroys the integration screens still open, then clears each process-wide reference and
// destroys its object, in creation order.
void finalizaBiblioteca();

// DBSync: the data module takes over the host's session, the shared dialogs work in it, and the error
// form becomes the handler of every unhandled error of the plug-in's screens.
void sincronizaBanco(const char *nomeConexaoHost);

// Opens the integration screen. Modeless: shown at once, no clock check. Modal: the server and local
// clocks must agree within 3 hours, else only a warning is shown; the screen is destroyed on return.
void abreIntegracao(bool modal, Interacao &interacao,
                    const std::function<QDateTime()> &relogioLocal = &QDateTime::currentDateTime);

// Folder of the host's executable, where "traducaodevexpress.ini" is looked for.
QString pastaExecutavelHost();
