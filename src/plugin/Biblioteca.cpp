#include "Biblioteca.h"

#include "U_Datamodule_Library.h"
#include "common/Configuracao.h"
#include "common/Interacao.h"
#include "common/bd/RotinasBanco.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>
#include <utility>

TDataModule_Library *DataModule_Library = nullptr;
QPointer<TF_IntegracaoPedidosRoteirizacao> F_IntegracaoPedidosRoteirizacao;

namespace {
// Every integration screen opened and not yet destroyed: a modeless one lives on after its call, over
// the data module's session, and must go before the data module does.
QList<QPointer<TF_IntegracaoPedidosRoteirizacao>> telasAbertas;

QString pastaDaBiblioteca() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&inicializaBiblioteca), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}
} // namespace

QString pastaExecutavelHost() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

void inicializaBiblioteca() {
    if (DataModule_Library)
        return;
    Configuracao::defineDiretorioPadrao(pastaDaBiblioteca());
    DataModule_Library = new TDataModule_Library(pastaExecutavelHost());
}

void finalizaBiblioteca() {
    // The screens first: none may outlive the session it works on.
    for (const QPointer<TF_IntegracaoPedidosRoteirizacao> &tela : std::exchange(telasAbertas, {}))
        delete tela.data();
    // Clear the reference first, so nothing reaches an object while it is being destroyed.
    TDataModule_Library *modulo = DataModule_Library;
    DataModule_Library = nullptr;
    delete modulo;
}

void sincronizaBanco(const char *nomeConexaoHost) {
    inicializaBiblioteca();
    DataModule_Library->DBSync(QString::fromUtf8(nomeConexaoHost ? nomeConexaoHost : ""));
}

void abreIntegracao(bool modal, Interacao &interacao, const std::function<QDateTime()> &relogioLocal) {
    auto *tela = new TF_IntegracaoPedidosRoteirizacao(DataModule_Library->Database1);
    F_IntegracaoPedidosRoteirizacao = tela;
    telasAbertas.removeAll(nullptr);
    telasAbertas.append(tela);
    if (!modal) {
        tela->setAttribute(Qt::WA_DeleteOnClose);
        tela->showMaximized();
        return;
    }
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> dono(tela);
    const QDateTime servidor = DataHoraServidor(DataModule_Library->Database1);
    if (!RelogiosCompativeis(servidor, relogioLocal())) {
        interacao.aviso(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    tela->setWindowState(Qt::WindowMaximized);
    tela->exec();
}
