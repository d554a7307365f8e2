// Demo host: plays the ERP program. It opens its own database session, leaves its connection parameters
// in kovra.kovra_session as "*BDE*" rows, loads the plug-in with dlopen, hands it the session with
// DBSync, opens the integration screen and calls LibExit before unloading. With --romaneio it opens, as the
// ERP does from its manifest screen, the trip-monitoring screen of that manifest instead. With --dialogos it
// offers a menu of the shared lookup dialogs over demo queries and raises sample errors for the error form.

#include "DemonstracaoDialogos.h"
#include "common/bd/BancoDados.h"
#include "monitoring/TF_IntegracaoMonitoramentoViagens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <cstdio>
#include <dlfcn.h>
#include <libpq-fe.h>

namespace {
// Name under which the session is registered with Qt. Both BancoDados and the plug-in are given
// this name rather than the connection object, so it must stay registered until they are done.
const QString kConexao = QStringLiteral("kovra_erp");

using FuncaoDBSync = void (*)(void *, void *, void *);
using FuncaoAbreTela = void (*)(void *, unsigned char);
using FuncaoLibExit = void (*)();

// Copies a libpq connection string into db without opening it. Only five keywords are carried
// over; others are ignored. For example, "host=db port=5433 dbname=erp" sets three properties and
// leaves user and password unset. An empty string parses successfully with no values, which leaves
// the choice to libpq's defaults.
bool configura(QSqlDatabase &db, const QString &conninfo, QString &erro) {
    char *mensagem = nullptr;
    PQconninfoOption *opcoes = PQconninfoParse(conninfo.toUtf8().constData(), &mensagem);
    if (!opcoes) {
        // libpq may return no message, when it runs out of memory, hence the fallback text. The
        // message belongs to the caller and is released with PQfreemem, which accepts null.
        erro = QString::fromUtf8(mensagem ? mensagem : "conexão inválida");
        PQfreemem(mensagem);
        return false;
    }
    // The array ends at the entry whose keyword is null; a null val marks an option that the
    // string did not give.
    for (PQconninfoOption *o = opcoes; o->keyword; ++o) {
        if (!o->val)
            continue;
        const QByteArray chave(o->keyword);
        const QString valor = QString::fromUtf8(o->val);
        if (chave == "host")
            db.setHostName(valor);
        else if (chave == "port")
            db.setPort(valor.toInt());
        else if (chave == "dbname")
            db.setDatabaseName(valor);
        else if (chave == "user")
            db.setUserName(valor);
        else if (chave == "password")
            db.setPassword(valor);
    }
    PQconninfoFree(opcoes);
    return true;
}

// Binds valores to the ? marks in order. A failure is printed and returned as false, so that
// callers can chain statements with && and stop at the first one that fails.
bool executa(QSqlQuery &q, const QString &sql, const QVariantList &valores = {}) {
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
    return false;
}
// Shows what a user sees: the screen with the pending orders listed, saved as a picture.
void capturaTela(const QString &arquivo) {
    // The plug-in's windows belong to the same QApplication, so they appear in this list too and
    // can be recognised by object name.
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela->isVisible() &&
            janela->objectName() == QLatin1String("F_IntegracaoMonitoramentoViagens")) {
            janela->resize(820, 560);
            // Lets the resize and repaint take effect before the window is grabbed.
            QCoreApplication::processEvents();
            if (!janela->grab().save(arquivo))
                std::fprintf(stderr, "Não foi possível gravar %s\n", qPrintable(arquivo));
            // Closing the window also ends the tela.exec() that main is waiting in.
            janela->close();
            continue;
        }
        if (!janela->isVisible() || janela->objectName() != QLatin1String("F_IntegracaoPedidosRoteirizacao"))
            continue;
        janela->resize(1280, 760);
        // Without this button the picture is still taken, of the screen as it opened.
        if (auto *localizar = janela->findChild<QAbstractButton *>(QStringLiteral("B_Localizar")))
            localizar->click();
        QCoreApplication::processEvents();
        if (!janela->grab().save(arquivo))
            std::fprintf(stderr, "Não foi possível gravar %s\n", qPrintable(arquivo));
        janela->close();
    }
    // Ends app.exec() in main even when no window matched, so a capture run of the plug-in does
    // not wait for a user.
    QCoreApplication::quit();
}
} // namespace

// Returns 1 when the connection, the session setup, the plug-in load or the lookup of its entry
// points fails, and 0 otherwise. A failed capture is only printed and does not change the code.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("ERP de demonstração que carrega o plug-in de roteirização"));
    parser.addHelpOption();
    QCommandLineOption opConexao(QStringLiteral("conninfo"), QStringLiteral("Conexão libpq."),
                                 QStringLiteral("conexao"));
    QCommandLineOption opArquivo(QStringLiteral("conninfo-arquivo"),
                                 QStringLiteral("Arquivo com a conexão libpq."), QStringLiteral("arquivo"));
    QCommandLineOption opPlugin(QStringLiteral("plugin"), QStringLiteral("Caminho do plug-in."),
                                QStringLiteral("so"));
    QCommandLineOption opEmpresa(QStringLiteral("empresa"), QStringLiteral("Empresa padrão da sessão."),
                                 QStringLiteral("codigo"), QStringLiteral("5"));
    QCommandLineOption opIdioma(QStringLiteral("idioma"), QStringLiteral("Idioma (1, 2 ou 3)."),
                                QStringLiteral("n"), QStringLiteral("1"));
    QCommandLineOption opNaoModal(QStringLiteral("nao-modal"),
                                  QStringLiteral("Abre a tela sem bloquear o ERP."));
    QCommandLineOption opCaptura(
        QStringLiteral("captura"),
        QStringLiteral("Abre a tela, localiza os pedidos, grava a imagem da tela e sai."),
        QStringLiteral("arquivo.png"));
    QCommandLineOption opRomaneio(
        QStringLiteral("romaneio"),
        QStringLiteral("Abre a tela de monitoramento de viagem do romaneio (da empresa de --empresa)."),
        QStringLiteral("numero"));
    QCommandLineOption opDialogos(
        QStringLiteral("dialogos"),
        QStringLiteral("Abre o menu dos diálogos de pesquisa e dos erros de exemplo (clientes, produtos, "
                       "veículos)."));
    parser.addOptions(
        {opConexao, opArquivo, opPlugin, opEmpresa, opIdioma, opNaoModal, opCaptura, opRomaneio, opDialogos});
    // Ends the program by itself for --help or an unknown option.
    parser.process(app);

    QString conninfo = parser.value(opConexao);
    // The file counts only when --conninfo is empty. Trimming drops the line break at its end; a
    // file that cannot be opened leaves the string empty.
    if (conninfo.isEmpty() && parser.isSet(opArquivo)) {
        QFile f(parser.value(opArquivo));
        if (f.open(QIODevice::ReadOnly))
            conninfo = QString::fromUtf8(f.readAll()).trimmed();
    }
    const QString caminhoPlugin =
        parser.isSet(opPlugin)
            ? parser.value(opPlugin)
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libroteirizacao.so"));

    int resultado = 0;
    {
        // Lives in an inner block because Qt requires every copy of the connection, and every
        // query on it, to be gone before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kConexao);
        QString erro;
        // An erro left empty means the string parsed and open() failed, so the text then comes
        // from the driver.
        if (!configura(db, conninfo, erro) || !db.open()) {
            std::fprintf(stderr, "Não foi possível conectar: %s\n",
                         qPrintable(erro.isEmpty() ? db.lastError().text() : erro));
            return 1;
        }
        QSqlQuery q(db);
        // What the ERP does for its own session, and the parameters it leaves for the plug-in.
        const bool preparado =
            executa(q, QStringLiteral("SELECT kovra.set_nls_parameters()")) &&
            executa(q, QStringLiteral("SELECT kovra.pkg_kovra_set_empresa(?)"),
                    QVariantList{parser.value(opEmpresa).toDouble()}) &&
            executa(q, QStringLiteral("DELETE FROM kovra.kovra_session WHERE name LIKE '*BDE*%'"));
        // The password is not among these rows. Each is stored with the *BDE* prefix and its
        // position from 1: LANGUAGE, at index 3, becomes "*BDE*LANGUAGE" with n_value 4. Rows with
        // that prefix were deleted just before, so repeated runs do not pile them up.
        const QList<QPair<QString, QString>> parametros{
            {QStringLiteral("SERVER NAME"), db.hostName()},
            {QStringLiteral("DATABASE NAME"), db.databaseName()},
            {QStringLiteral("USER NAME"), db.userName()},
            {QStringLiteral("LANGUAGE"), parser.value(opIdioma)},
            {QStringLiteral("DEFAULT COMPANY"), parser.value(opEmpresa)},
        };
        bool gravado = preparado;
        for (int i = 0; gravado && i < parametros.size(); ++i)
            gravado = executa(
                q,
                QStringLiteral("INSERT INTO kovra.kovra_session (name, c_value, n_value) VALUES (?, ?, ?)"),
                QVariantList{QVariant(QStringLiteral("*BDE*") + parametros[i].first), parametros[i].second,
                             i + 1});
        // Releases the local handles before any screen opens. The connection itself stays open in
        // Qt's registry.
        q = QSqlQuery();
        db = QSqlDatabase();
        if (!gravado)
            resultado = 1;

        if (gravado && parser.isSet(opRomaneio)) {
            // The ERP's own manifest screen opens the monitoring screen, on its own session.
            const BancoDados banco(kConexao);
            TF_IntegracaoMonitoramentoViagens tela(banco);
            tela.monitoramento().vCodigoEmpresa = parser.value(opEmpresa).toInt();
            tela.monitoramento().vSequencialRomaneio = parser.value(opRomaneio).toDouble();
            // Must be scheduled before exec(), which blocks; the timer then fires inside the
            // dialog's own event loop.
            if (parser.isSet(opCaptura))
                QTimer::singleShot(300, [&] { capturaTela(parser.value(opCaptura)); });
            tela.exec();
        }
        if (gravado && parser.isSet(opDialogos))
            abreDemonstracaoDialogos(BancoDados(kConexao));
        // Either option keeps the plug-in from being loaded. When both are given, the monitoring
        // screen opens first and the menu follows once it closes.
        const bool carregaPlugin = gravado && !parser.isSet(opRomaneio) && !parser.isSet(opDialogos);
        // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
        // keeps the plug-in's symbols out of the lookup for libraries loaded later.
        void *biblioteca =
            carregaPlugin ? dlopen(caminhoPlugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL) : nullptr;
        if (carregaPlugin && !biblioteca) {
            std::fprintf(stderr, "Não foi possível carregar o plug-in: %s\n", dlerror());
            resultado = 1;
        }
        if (biblioteca) {
            auto dbSync = reinterpret_cast<FuncaoDBSync>(dlsym(biblioteca, "DBSync"));
            auto abreTela =
                reinterpret_cast<FuncaoAbreTela>(dlsym(biblioteca, "Ex_F_IntegracaoPedidosRoteirizacao"));
            auto libExit = reinterpret_cast<FuncaoLibExit>(dlsym(biblioteca, "LibExit"));
            // All three entry points are checked before the first call, so the plug-in is never
            // started without a way to shut it down.
            if (dbSync && abreTela && libExit) {
                // A modifiable copy, since DBSync takes a plain void pointer. It stays alive until
                // after LibExit.
                QByteArray nome = kConexao.toUtf8();
                dbSync(nullptr, nome.data(), nullptr);
                const bool captura = parser.isSet(opCaptura);
                // A capture forces the non-modal form: a modal call would block before the timer
                // below is set.
                const bool naoModal = parser.isSet(opNaoModal) || captura;
                abreTela(nullptr, naoModal ? 0 : 1);
                if (captura)
                    QTimer::singleShot(200, [&] { capturaTela(parser.value(opCaptura)); });
                // In non-modal use abreTela returns at once, so this loop keeps the screen running
                // until the last window closes or capturaTela quits.
                if (naoModal)
                    app.exec();
                // Has to come before dlclose, while the plug-in's code is still mapped.
                libExit();
            } else {
                std::fprintf(stderr, "O plug-in não tem os pontos de entrada esperados.\n");
                resultado = 1;
            }
            dlclose(biblioteca);
        }
    }
    // Passing false fetches the connection without reopening it if it is already closed. The
    // temporary handle is gone by the end of this statement, so the removal finds no copy in use.
    QSqlDatabase::database(kConexao, false).close();
    QSqlDatabase::removeDatabase(kConexao);
    return resultado;
}
