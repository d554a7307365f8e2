// The Debian package as a workstation receives it: made by cpack from this build into a folder of its
// own, unpacked with dpkg-deb, its command run and its plug-in loaded from where the package puts them.

#include "Caminhos.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Execucao {
    int codigo = -1;
    QString saida, erros;
};

Execucao roda(const QString &programa, const QStringList &argumentos, const QString &pasta = QString()) {
    QProcess p;
    if (!pasta.isEmpty())
        p.setWorkingDirectory(pasta);
    p.start(programa, argumentos);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(240000)) << programa.toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Every settings key the sources read: the settings are the one place that names keys "Secao/Chave".
QStringList chavesLidasPeloCodigo() {
    static const QRegularExpression leitura(uR"re(QStringLiteral\("([A-Z][A-Za-z]*/[A-Z][A-Za-z]*)"\))re"_s);
    QStringList chaves;
    QDirIterator it(pastaTestes() + u"/../src"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch &m : leitura.globalMatch(texto))
            if (!chaves.contains(m.captured(1)))
                chaves << m.captured(1);
    }
    return chaves;
}

// The template's keys as "Secao/Chave" with their value, commented (";Chave=valor") or not.
QMap<QString, QString> chavesDoModelo(const QString &arquivo) {
    QMap<QString, QString> chaves;
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << arquivo.toStdString();
    static const QRegularExpression secao(uR"re(^\[(\w+)\]$)re"_s), chave(uR"re(^;?(\w+)=(.*)$)re"_s);
    QString atual;
    for (const QString &linha : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (const auto m = secao.match(linha); m.hasMatch())
            atual = m.captured(1);
        else if (const auto c = chave.match(linha); c.hasMatch() && !atual.isEmpty())
            chaves.insert(atual + u'/' + c.captured(1), c.captured(2));
    }
    return chaves;
}

TEST(Pacote, InstalaPluginComandoConfiguracaoEManual) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const Execucao cpack = roda(u"" ROTEIRIZACAO_CPACK ""_s,
                                {u"--config"_s, pastaBuild() + u"/CPackConfig.cmake"_s, u"-B"_s, tmp.path()});
    ASSERT_EQ(cpack.codigo, 0) << cpack.saida.toStdString() << cpack.erros.toStdString();
    const QString arquitetura = roda(u"dpkg"_s, {u"--print-architecture"_s}).saida.trimmed();
    const QString deb = tmp.filePath(u"roteirizacao_" ROTEIRIZACAO_VERSAO "_"_s + arquitetura + u".deb"_s);
    ASSERT_TRUE(QFile::exists(deb)) << QDir(tmp.path()).entryList().join(u' ').toStdString();

    // dpkg-shlibdeps named the libraries both programs link; the QtSql driver loaded by name is added
    const QString depende = roda(u"dpkg-deb"_s, {u"-f"_s, deb, u"Depends"_s}).saida;
    for (const QString &pacote : {u"libqt6core6"_s, u"libqt6widgets6"_s, u"libpq5"_s, u"libcurl4"_s,
                                  u"libxlsxwriter4"_s, u"libqt6sql6-psql"_s})
        EXPECT_TRUE(depende.contains(pacote)) << pacote.toStdString() << " in " << depende.toStdString();
    EXPECT_EQ(roda(u"dpkg-deb"_s, {u"-f"_s, deb, u"Version"_s}).saida.trimmed(),
              u"" ROTEIRIZACAO_VERSAO ""_s);

    // only what a workstation needs: none of the demo's programs
    const QString conteudo = roda(u"dpkg-deb"_s, {u"-c"_s, deb}).saida;
    for (const QString &demo : {u"roteirizacao_host"_s, u"servicos_simulados"_s, u"roteirizador_demo"_s,
                                u"roteirizacao_manual"_s, u"ca.pem"_s})
        EXPECT_FALSE(conteudo.contains(demo)) << demo.toStdString();

    const QString raiz = tmp.filePath(u"raiz"_s);
    ASSERT_EQ(roda(u"dpkg-deb"_s, {u"-x"_s, deb, raiz}).codigo, 0);
    const QString comando = raiz + u"/usr/bin/roteirizacao"_s;
    const Execucao versao = roda(comando, {u"--version"_s});
    EXPECT_EQ(versao.codigo, 0);
    EXPECT_EQ(versao.saida, u"roteirizacao " ROTEIRIZACAO_VERSAO "\n"_s);
    const Execucao ajuda = roda(comando, {u"--help"_s});
    ASSERT_EQ(ajuda.codigo, 0);
    ASSERT_TRUE(ajuda.saida.startsWith(u"Uso: roteirizacao"_s)) << ajuda.saida.toStdString();

    // the manual lists every command the usage lists
    const Execucao manual =
        roda(u"sh"_s, {u"-c"_s, u"gzip -dc usr/share/man/man1/roteirizacao.1.gz"_s}, raiz);
    ASSERT_EQ(manual.codigo, 0) << manual.erros.toStdString();
    EXPECT_TRUE(manual.saida.startsWith(u".TH ROTEIRIZACAO 1"_s));
    static const QRegularExpression comandoDoUso(uR"re(^  ([a-z][a-z-]*) )re"_s,
                                                 QRegularExpression::MultilineOption);
    int comandos = 0;
    for (const QRegularExpressionMatch &m : comandoDoUso.globalMatch(ajuda.saida)) {
        ++comandos;
        EXPECT_TRUE(
            manual.saida.contains(u"\n.B "_s + QString(m.captured(1)).replace(u'-', u"\\-"_s) + u'\n'))
            << m.captured(1).toStdString();
    }
    EXPECT_GT(comandos, 10);

    // the settings template names every key the program reads, the secrets left empty
    const QMap<QString, QString> modelo = chavesDoModelo(raiz + u"/etc/roteirizacao/roteirizacao.ini"_s);
    const QStringList lidas = chavesLidasPeloCodigo();
    EXPECT_GE(lidas.size(), 15);
    for (const QString &chave : lidas)
        EXPECT_TRUE(modelo.contains(chave)) << chave.toStdString() << " missing from the settings template";
    for (const QString &segredo : {u"Banco/Senha"_s, u"Cep/PrefixoHash"_s, u"Cep/SufixoHash"_s})
        EXPECT_EQ(modelo.value(segredo, u"?"_s), QString()) << segredo.toStdString();
    EXPECT_TRUE(QFile::exists(raiz + u"/usr/share/doc/roteirizacao/copyright"_s));
    EXPECT_TRUE(roda(u"dpkg-deb"_s, {u"--ctrl-tarfile"_s, deb}).codigo == 0);

#ifndef ROTEIRIZACAO_SANITIZADORES
    // Debian's own checks find no error (the package shipped is the plain build, not the sanitized one)
    const Execucao lintian = roda(u"lintian"_s, {u"--tag-display-limit"_s, u"0"_s, deb});
    EXPECT_FALSE(lintian.saida.contains(QRegularExpression(u"^E: "_s, QRegularExpression::MultilineOption)))
        << lintian.saida.toStdString() << lintian.erros.toStdString();
#endif

    // the plug-in where the ERP loads it from, with its three entry points
    const QString plugin = raiz + u"/usr/lib/"_s +
                           roda(u"dpkg-architecture"_s, {u"-qDEB_HOST_MULTIARCH"_s}).saida.trimmed() +
                           u"/roteirizacao/libroteirizacao.so"_s;
    void *biblioteca = dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(biblioteca, nullptr) << dlerror();
    for (const char *entrada : {"DBSync", "Ex_F_IntegracaoPedidosRoteirizacao", "LibExit"})
        EXPECT_NE(dlsym(biblioteca, entrada), nullptr) << entrada;
    // as the host leaves it: what loading set up is taken down by LibExit before the library goes
    auto libExit = reinterpret_cast<void (*)()>(dlsym(biblioteca, "LibExit"));
    ASSERT_NE(libExit, nullptr);
    libExit();
    dlclose(biblioteca);
}

} // namespace
