/*
 * Exercises the data module, the kit translator and the library's life cycle by calling their
 * functions directly. The first tests build their own TDataModule_Library on the stack, while the
 * later ones work on the global pointers that inicializaBiblioteca fills and finalizaBiblioteca
 * clears. The order there is load, then sincronizaBanco to take over a named database session,
 * then dialogs or screens, then finalizaBiblioteca. As those globals are shared by the whole
 * process, a test that loads the library also has to finish it, or the next one starts with
 * leftovers.
 */
#include "BancoTeste.h"
#include "Biblioteca.h"
#include "InteracaoTeste.h"
#include "U_Datamodule_Library.h"
#include "common/Erros.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Erro.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal2.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Plays the host's part before a DBSync. The '*BDE*' prefix marks the rows and is gone in the list
// the module builds: '*BDE*LANGUAGE' with '3' becomes "LANGUAGE=3". The language is pasted into
// the SQL unescaped, so it must not contain a quote.
void gravaSessao(const BancoTeste &t, const QString &idioma) {
    t.executa(u"INSERT INTO kovra.kovra_session (name, c_value, n_value) VALUES "
              "('*BDE*DEFAULT COMPANY', '5', 1), ('*BDE*LANGUAGE', '"_s +
              idioma + u"', 2)"_s);
}

TEST(DataModule, DBSyncLeParametrosEIdioma) {
    BancoTeste t;
    TDataModule_Library modulo{QString()};
    EXPECT_EQ(modulo.siLangDispatcher_Main.ativo(), 1);

    gravaSessao(t, u"3"_s);
    modulo.DBSync(t.nomeConexao());
    EXPECT_EQ(modulo.parametros, (QStringList{u"DEFAULT COMPANY=5"_s, u"LANGUAGE=3"_s}));
    EXPECT_EQ(modulo.siLangDispatcher_Main.nomeAtivo(), u"English"_s);
    EXPECT_EQ(modulo.Database1.nomeConexao(), t.nomeConexao());
    // DBSync consumes the rows it reads, so each call needs them written anew.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.kovra_session"_s).toInt(), 0);

    // a second DBSync without the host writing its rows again: empty list, Portuguese, still attached
    modulo.DBSync(t.nomeConexao());
    EXPECT_TRUE(modulo.parametros.isEmpty());
    EXPECT_EQ(modulo.siLangDispatcher_Main.ativo(), 1);
    EXPECT_TRUE(modulo.Database1.anexado());

    // A language that is not a number selects entry 1, the same as no language at all.
    gravaSessao(t, u"inglês"_s);
    modulo.DBSync(t.nomeConexao());
    EXPECT_EQ(modulo.siLangDispatcher_Main.ativo(), 1);
}

TEST(DataModule, SetEmpresaEAposConectar) {
    BancoTeste t;
    TDataModule_Library modulo{QString()};
    // Attaching directly skips DBSync, so parametros stays empty and the test can fill it by hand
    // below.
    modulo.Database1.anexa(t.nomeConexao());
    modulo.SetEmpresa(4);
    EXPECT_EQ(t.valor(u"SELECT kovra.pkg_kovra_get_empresa()"_s).toInt(), 4);
    // the after-connect event takes DEFAULT COMPANY, or 1 when it is not a number
    modulo.parametros = {u"DEFAULT COMPANY=3"_s};
    modulo.Database1AfterConnect();
    EXPECT_EQ(t.valor(u"SELECT kovra.pkg_kovra_get_empresa()"_s).toInt(), 3);
    // The session is at company 3 here, so reading 1 afterwards shows the fallback was really
    // written.
    modulo.parametros = {u"DEFAULT COMPANY=x"_s};
    modulo.Database1AfterConnect();
    EXPECT_EQ(t.valor(u"SELECT kovra.pkg_kovra_get_empresa()"_s).toInt(), 1);
}

TEST(DataModule, TradutorDoKit) {
    QTemporaryDir pasta;
    {
        TDataModule_Library semArquivo{pasta.path()};
        EXPECT_TRUE(semArquivo.cxLocalizer.isEmpty()); // no file: no error, texts untranslated
    }
    QFile f(pasta.filePath(u"traducaodevexpress.ini"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section order decides the entry number: English is 0, Portuguese 1, Spanish 2. Each key is
    // the Qt context and the source text joined by a bar, and the accented letters are spelled as
    // UTF-8 bytes.
    f.write("[English]\nQPlatformTheme|&Yes=&Yes\n[Portugu\xc3\xaas]\nQPlatformTheme|&Yes=&Sim\n["
            "Espa\xc3\xb1ol]\n"
            "QPlatformTheme|&Yes=&S\xc3\xad\n");
    f.close();
    {
        TDataModule_Library modulo{pasta.path()};
        EXPECT_EQ(modulo.cxLocalizer.entradaAtiva(), 1);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Sim"_s);
    }
    // the module took its translator away from the application when it was destroyed
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), u"&Yes"_s);

    // Truncating leaves a single section, so entry 1 requested below no longer exists and entry 0
    // is taken.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[English]\nQPlatformTheme|&No=Nope\n");
    f.close();
    TradutorKit umaEntrada;
    ASSERT_TRUE(umaEntrada.carrega(f.fileName(), 1));
    EXPECT_EQ(umaEntrada.entradaAtiva(), 0); // fewer entries: the last one
    EXPECT_EQ(umaEntrada.translate("QPlatformTheme", "&No"), u"Nope"_s);
}

TEST(Biblioteca, LibExitLimpaAReferenciaAntesDeDestruir) {
    inicializaBiblioteca();
    ASSERT_NE(DataModule_Library, nullptr);
    TDataModule_Library *criado = DataModule_Library;
    inicializaBiblioteca(); // a second load does not replace the shared objects
    EXPECT_EQ(DataModule_Library, criado);
    bool referenciaLimpaAoDestruir = false;
    // The signal fires while the object is being destroyed, so the lambda sees the global as other
    // code would at that moment. Checking only after finalizaBiblioteca could not tell which came
    // first.
    QObject::connect(criado, &QObject::destroyed,
                     [&] { referenciaLimpaAoDestruir = DataModule_Library == nullptr; });
    finalizaBiblioteca();
    EXPECT_TRUE(referenciaLimpaAoDestruir);
    EXPECT_EQ(DataModule_Library, nullptr);
}

TEST(Biblioteca, DialogosGlobaisDaCargaAoLibExitEOFormDeErroDepoisDoDBSync) {
    BancoTeste t;
    inicializaBiblioteca();
    ASSERT_TRUE(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 && F_PesquisaGlobal5Report &&
                F_Erro);
    sincronizaBanco(t.nomeConexao().toUtf8().constData());
    QStringList janelas;
    {
        // The block ends this set of prepared answers before another one is created further down.
        RespostasPreDefinidas respostas;
        respostas.aoAbrirJanela = [&](QDialog &janela) { janelas << janela.objectName(); };
        InteracaoDialogos interacao;
        executaComando(interacao, [] { throw Erro(u"falhou"_s); });
        EXPECT_EQ(janelas, QStringList{u"F_Erro"_s});
        EXPECT_EQ(F_Erro->sMensagemTecnica, u"falhou"_s);
        // the dialogs work in the session DBSync took over
        respostas.aoAbrirJanela = [](QDialog &janela) {
            // The cast holds only because F_PesquisaGlobal5 is the one dialog opened while this
            // hook is set.
            static_cast<TF_PesquisaGlobal5 &>(janela).B_OK->click();
        };
        EXPECT_EQ(F_PesquisaGlobal5->Open(u"SELECT 7 AS n"_s, 1, 1, 1, pgSingle), QVariant(7));
    }
    // QPointer turns null when the object itself dies, so this proves the form was deleted and not
    // merely that the global was cleared.
    QPointer<QObject> erro = F_Erro;
    finalizaBiblioteca();
    EXPECT_TRUE(erro.isNull());
    EXPECT_FALSE(F_PesquisaGlobal || F_PesquisaGlobal2 || F_PesquisaGlobal5 || F_PesquisaGlobal5Report ||
                 F_Erro);
    // with the error form gone an unhandled error falls back to the plain error box
    RespostasPreDefinidas respostas;
    InteracaoDialogos interacao;
    executaComando(interacao, [] { throw Erro(u"depois"_s); });
    EXPECT_EQ(respostas.textos(RespostasPreDefinidas::Tipo::Erro), QStringList{u"depois"_s});
}

// Closes the modal screen once it is up, remembering that it was shown modal.
struct FechaTelaModal {
    bool aberta = false;
    RespostasPreDefinidas respostas;
    FechaTelaModal() {
        // The hook captures this, so the object must stay where it was built: a copy would still
        // write to the original.
        respostas.aoAbrirJanela = [this](QDialog &janela) {
            aberta = &janela == F_IntegracaoPedidosRoteirizacao && janela.isVisible() &&
                     QApplication::activeModalWidget() == &janela;
            // Without the close the modal call would never return to the test.
            janela.close();
        };
    }
};

TEST(Biblioteca, AberturaModalConfereORelogio) {
    BancoTeste t;
    inicializaBiblioteca();
    sincronizaBanco(t.nomeConexao().toUtf8().constData());
    const QDateTime servidor = t.valor(u"SELECT LOCALTIMESTAMP(0)"_s).toDateTime();
    struct Caso {
        qint64 segundos;
        bool abre;
    };
    // The server clock is read after this test's one: allow the seconds a slow run may take.
    const Caso casos[] = {
        {3 * 3600 - 60, true}, {-3 * 3600 + 60, true}, {3 * 3600 + 61, false}, {-3 * 3600 - 61, false}};
    // The local clock is frozen at servidor plus the offset, while the server's moves on. With
    // -10740 s and a server read 20 s later the gap is 10760 s, still under three hours (10800);
    // with 10861 s it shrinks to 10841 s, still over. Each case therefore tolerates up to 60 s of
    // delay.
    for (const Caso &c : casos) {
        InteracaoTeste i;
        FechaTelaModal fecha;
        abreIntegracao(true, i, [&] { return servidor.addSecs(c.segundos); });
        EXPECT_EQ(fecha.aberta, c.abre) << c.segundos;
        EXPECT_TRUE(fecha.respostas.mensagens.empty()) << fecha.respostas.textos().join(u"|"_s).toStdString();
        // The warning goes to the interaction passed in, and appears exactly when the screen is
        // refused.
        EXPECT_EQ(i.textos(InteracaoTeste::Tipo::Aviso).isEmpty(), c.abre) << c.segundos;
        if (!c.abre) {
            EXPECT_EQ(i.textos(InteracaoTeste::Tipo::Aviso).value(0),
                      u"Data/hora do servidor é muito diferente do computador local."_s);
        }
        EXPECT_TRUE(F_IntegracaoPedidosRoteirizacao.isNull()); // destroyed on return in both cases
    }
    finalizaBiblioteca();
}

TEST(Biblioteca, AberturaNaoModalSemConferirORelogio) {
    BancoTeste t;
    inicializaBiblioteca();
    sincronizaBanco(t.nomeConexao().toUtf8().constData());
    InteracaoTeste i;
    // A clock one day ahead would be refused in a modal opening; here it must pass without a
    // message.
    abreIntegracao(false, i, [] { return QDateTime::currentDateTime().addDays(1); });
    QPointer<TF_IntegracaoPedidosRoteirizacao> primeira = F_IntegracaoPedidosRoteirizacao;
    // The second opening points the global at the new screen, so the first is reachable only
    // through the pointer saved above.
    abreIntegracao(false, i, [] { return QDateTime::currentDateTime().addDays(1); });
    QPointer<TF_IntegracaoPedidosRoteirizacao> segunda = F_IntegracaoPedidosRoteirizacao;
    EXPECT_TRUE(i.mensagens.empty());
    ASSERT_TRUE(primeira && segunda);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira->isVisible());
    EXPECT_TRUE(segunda->isVisible());
    EXPECT_EQ(segunda->windowTitle(), u"Integração Roteirização"_s);
    primeira->close();
    // Closing only schedules the deletion, and no event loop runs here, so the pending deletes are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primeira.isNull());

    // LibExit with a modeless screen still open: the screen goes first, and the data module after it.
    bool moduloVivoAoFecharATela = false;
    QObject::connect(segunda.data(), &QObject::destroyed,
                     [&] { moduloVivoAoFecharATela = DataModule_Library != nullptr; });
    finalizaBiblioteca();
    EXPECT_TRUE(segunda.isNull());
    EXPECT_TRUE(moduloVivoAoFecharATela);
}

} // namespace
