// The plug-in as the host sees it: loaded with dlopen, given the host's session by name.

#include "BancoTeste.h"
#include "Caminhos.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList avisosQt;
void capturaAvisos(QtMsgType tipo, const QMessageLogContext &, const QString &mensagem) {
    if (tipo != QtDebugMsg && tipo != QtInfoMsg)
        avisosQt << mensagem;
}

TEST(PluginCarregado, UsaASessaoDoHostSemGuardarCopia) {
    const QString caminho = pastaBuild() + QStringLiteral("/libroteirizacao.so");
    const QString conexaoHost = u"kovra_host_teste"_s;
    auto *t = new BancoTeste();
    {
        QSqlDatabase host = QSqlDatabase::cloneDatabase(t->nomeConexao(), conexaoHost);
        ASSERT_TRUE(host.open());
        QSqlQuery q(host);
        // The host's rows are written inside the host's own open transaction: only the host's session sees
        // them, so the plug-in finds them only if it works in that very session.
        ASSERT_TRUE(q.exec(u"BEGIN"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO kovra.kovra_session (name, c_value, n_value) VALUES "
                           "('*BDE*LANGUAGE', '3', 1), ('*BDE*DEFAULT COMPANY', '5', 2)"_s));
    }

    void *biblioteca = dlopen(caminho.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    auto dbSync = reinterpret_cast<void (*)(void *, void *, void *)>(dlsym(biblioteca, "DBSync"));
    auto abreTela = reinterpret_cast<void (*)(void *, unsigned char)>(
        dlsym(biblioteca, "Ex_F_IntegracaoPedidosRoteirizacao"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(biblioteca, "LibExit"));
    ASSERT_TRUE(dbSync && abreTela && libExit);
    EXPECT_EQ(dlsym(biblioteca, "_Z19inicializaBibliotecav"), nullptr); // nothing else is visible

    QByteArray nome = conexaoHost.toUtf8();
    dbSync(nullptr, nome.data(), nullptr);
    {
        QSqlQuery q(QSqlDatabase::database(conexaoHost, false));
        ASSERT_TRUE(q.exec(u"SELECT count(*) FROM kovra.kovra_session WHERE name LIKE '*BDE*%'"_s) &&
                    q.next());
        EXPECT_EQ(q.value(0).toInt(), 0); // read and deleted in the host's transaction
        EXPECT_EQ(t->valor(u"SELECT count(*) FROM kovra.kovra_session"_s).toInt(),
                  0); // nothing committed elsewhere
        ASSERT_TRUE(q.exec(u"COMMIT"_s));
    }

    // modeless opening: the screen stays open after the call, with its caption
    abreTela(nullptr, 0);
    QWidget *tela = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Integração Roteirização"_s)
            tela = w;
    ASSERT_NE(tela, nullptr);
    tela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    libExit();
    // The plug-in kept no copy of the host's connection: removing it raises no warning.
    qInstallMessageHandler(capturaAvisos);
    QSqlDatabase::database(conexaoHost, false).close();
    QSqlDatabase::removeDatabase(conexaoHost);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(avisosQt.isEmpty()) << avisosQt.join(u'\n').toStdString();
    dlclose(biblioteca);
    delete t;
}

} // namespace
