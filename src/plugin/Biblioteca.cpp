/*
 * Creates, connects and destroys the plug-in's shared dialogs, error form and data module, and
 * opens integration screens over them. sincronizaBanco calls inicializaBiblioteca itself, while
 * abreIntegracao needs DataModule_Library to exist already. The dialogs and screens work in
 * DataModule_Library->Database1, which dictates the teardown order in finalizaBiblioteca. That
 * function leaves the shared pointers null, so a later inicializaBiblioteca builds everything
 * again.
 */
#include "Biblioteca.h"

#include "U_Datamodule_Library.h"
#include "common/Configuracao.h"
#include "common/Interacao.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Erro.h"
#include "common/TraducaoQt.h"
#include "common/bd/RotinasBanco.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>
#include <utility>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2 *F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;
TF_Erro *F_Erro = nullptr;
TDataModule_Library *DataModule_Library = nullptr;
// Turns null by itself when the screen is destroyed, whether by closing it or by the end of a
// modal call.
QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

namespace {
// Every integration screen opened and not yet destroyed: a modeless one lives on after its call, over
// the data module's session, and must go before the data module does.
QList<QPointer<TF_IntegracaoPedidosRoteirizacao>> telasAbertas;

// Clears the process-wide reference first, so nothing reaches an object while it is being destroyed.
template <typename T> void destroi(T *&referencia) {
    T *objeto = std::exchange(referencia, nullptr);
    delete objeto;
}

QString pastaDaBiblioteca() {
    // dladdr finds the module that contains the given function, so this yields the library's
    // folder and not the host's. An empty string means the lookup failed.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&inicializaBiblioteca), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}
} // namespace

QString pastaExecutavelHost() {
    // On Linux this link points to the running program, which is the host even though the code
    // sits in a library.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

void inicializaBiblioteca() {
    // The data module is created last, so a non-null pointer means the other objects exist too.
    if (DataModule_Library)
        return;
    Configuracao::defineDiretorioPadrao(pastaDaBiblioteca());
    instalaTraducaoQt();
    F_PesquisaGlobal = new TF_PesquisaGlobal();
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2();
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5();
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report();
    F_Erro = new TF_Erro();
    DataModule_Library = new TDataModule_Library(pastaExecutavelHost());
}

void finalizaBiblioteca() {
    // The screens first: none may outlive the session it works on.
    for (const QPointer<TF_IntegracaoPedidosRoteirizacao> &tela : std::exchange(telasAbertas, {}))
        delete tela.data();
    // No unhandled error may reach the error form once it is gone.
    InteracaoDialogos::defineTratadorFalhas({});
    destroi(F_PesquisaGlobal);
    destroi(F_PesquisaGlobal2);
    destroi(F_PesquisaGlobal5);
    destroi(F_PesquisaGlobal5Report);
    destroi(F_Erro);
    // Goes after the dialogs and the error form, which were given its session.
    destroi(DataModule_Library);
    removeTraducaoQt();
}

void sincronizaBanco(const char *nomeConexaoHost) {
    inicializaBiblioteca();
    // F_Erro is looked up at each error instead of being captured, so a destroyed form is seen as
    // null and skipped.
    InteracaoDialogos::defineTratadorFalhas([](const QString &mensagem) {
        if (F_Erro)
            F_Erro->Translate(mensagem);
    });
    DataModule_Library->DBSync(QString::fromUtf8(nomeConexaoHost ? nomeConexaoHost : ""));
    const BancoDados &sessao = DataModule_Library->Database1;
    // The session is handed out after DBSync has attached it, and again on each call.
    F_Erro->defineSessao(sessao);
    F_PesquisaGlobal->defineSessao(sessao);
    F_PesquisaGlobal2->defineSessao(sessao);
    F_PesquisaGlobal5->defineSessao(sessao);
    F_PesquisaGlobal5Report->defineSessao(sessao);
}

void abreIntegracao(bool modal, Interacao &interacao, const std::function<QDateTime()> &relogioLocal) {
    auto *tela = new TF_IntegracaoPedidosRoteirizacao(DataModule_Library->Database1);
    F_IntegracaoPedidosRoteirizacao = tela;
    // Screens closed since the last opening have become null entries; dropping them keeps the list
    // from growing.
    telasAbertas.removeAll(nullptr);
    telasAbertas.append(tela);
    if (!modal) {
        // A modeless screen outlives this call, so closing it is what deletes it.
        tela->setAttribute(Qt::WA_DeleteOnClose);
        tela->showMaximized();
        return;
    }
    // Owns the modal screen on each way out, including the clock warning and an exception.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> dono(tela);
    const QDateTime servidor = DataHoraServidor(DataModule_Library->Database1);
    if (!RelogiosCompativeis(servidor, relogioLocal())) {
        interacao.aviso(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    tela->setWindowState(Qt::WindowMaximized);
    tela->exec();
}
