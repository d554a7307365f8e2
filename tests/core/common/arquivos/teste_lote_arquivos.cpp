// A batch of export files killed at every moment of its life, from its first reservation to its
// conclusion: the next look at the folder leaves either every file complete under its name (the
// transaction committed) or none (it did not), and nothing of the batch behind.

#include "common/arquivos/LoteArquivos.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kArquivos = 60;
constexpr qint64 kTransacao = 4242;
const QByteArray kConteudo = QByteArray("0123456789;linha do pedido\n").repeated(40);

// What the export does: reserves and writes every file, commits (here: leaves the mark `commit`), then
// names the files.
[[noreturn]] void exportaEMorre(const QString &pasta, const QString &commit) {
    try {
        LoteArquivos lote(pasta, kTransacao);
        for (int i = 0; i < kArquivos; ++i) {
            const LoteArquivos::Arquivo arquivo = lote.reserva([&](int n) {
                return QDir(pasta).filePath(u"PED%1%2.txt"_s.arg(i).arg(n ? u"_%1"_s.arg(n) : QString()));
            });
            arquivo.abre()->write(kConteudo);
        }
        QFile(commit).open(QIODevice::WriteOnly);
        lote.conclui();
    } catch (...) {
        ::_exit(2);
    }
    ::_exit(0);
}

// Runs the export in a child process killed after `esperaUs` microseconds (never, when negative), settles
// the folder as the next export would, and checks it. Returns the child's run time.
qint64 rodada(qint64 esperaUs) {
    QTemporaryDir fora;
    const QString pasta = fora.filePath(u"exportacao"_s);
    EXPECT_TRUE(QDir().mkpath(pasta));
    const QString commit = fora.filePath(u"commit"_s);
    QElapsedTimer relogio;
    relogio.start();
    const pid_t filho = ::fork();
    if (filho == 0)
        exportaEMorre(pasta, commit);
    EXPECT_GT(filho, 0);
    if (esperaUs >= 0) {
        QThread::usleep(esperaUs);
        ::kill(filho, SIGKILL);
    }
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    const qint64 duracao = relogio.nsecsElapsed() / 1000;
    if (WIFEXITED(estado)) {
        EXPECT_EQ(WEXITSTATUS(estado), 0);
    }

    const bool confirmada = QFileInfo::exists(commit);
    LoteArquivos::recupera(pasta, [&](qint64 transacao, const QStringList &) -> std::optional<bool> {
        EXPECT_EQ(transacao, kTransacao);
        return confirmada;
    });
    const QDir dir(pasta);
    EXPECT_EQ(dir.entryList({u".*"_s}, QDir::Files | QDir::Hidden), QStringList())
        << "killed after " << esperaUs << " µs";
    const QStringList finais = dir.entryList(QDir::Files);
    EXPECT_EQ(finais.size(), confirmada ? kArquivos : 0) << "killed after " << esperaUs << " µs";
    for (const QString &nome : finais) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kConteudo) << nome.toStdString();
    }
    return duracao;
}

TEST(LoteArquivos, MortoEmQualquerMomentoNadaFicaPelaMetade) {
    // One whole run tells how long the export takes on this machine (slower under the sanitizers); the
    // kills then come at 100 moments spread over it, from before the first reservation to after the end.
    const qint64 duracao = rodada(-1);
    for (int i = 0; i <= 100; ++i)
        rodada(duracao * i / 90);
}

} // namespace
