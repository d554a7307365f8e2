#include "common/arquivos/LoteArquivos.h"

#include "common/Erros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kPrefixoReserva = u".reserva_"_s;
const QString kPrefixoLote = u".lote_"_s;
const QString kExtensaoJornal = u".lote"_s;
const QString kExtensaoDono = u".dono"_s;

QByteArray nomeLocal(const QString &caminho) {
    return QFile::encodeName(caminho);
}

bool mesmoArquivo(const QString &a, const QString &b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(nomeLocal(a).constData(), &sa) == 0 && ::stat(nomeLocal(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Gives the temporary file its final name without ever replacing another file: true when the final name
// holds these bytes (now or already, from an earlier attempt).
bool nomeia(const QString &temporario, const QString &final) {
    if (!QFileInfo::exists(temporario))
        return QFileInfo::exists(final);
    if (::link(nomeLocal(temporario).constData(), nomeLocal(final).constData()) != 0 &&
        !(errno == EEXIST && mesmoArquivo(temporario, final)))
        return false;
    QFile::remove(temporario);
    return true;
}

// A journal as written: its transaction and, per file, the temporary, final and reserved names (names in
// the folder).
struct Jornal {
    qint64 transacao = 0;
    struct Linha {
        QString temporario, final, reserva;
    };
    std::vector<Linha> linhas;
};

std::optional<Jornal> leJornal(const QString &caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    Jornal jornal;
    QTextStream entrada(&arquivo);
    while (!entrada.atEnd()) {
        const QStringList campos = entrada.readLine().split(u'\t');
        if (campos.value(0) == u"transacao"_s)
            jornal.transacao = campos.value(1).toLongLong();
        else if (campos.value(0) == u"arquivo"_s && campos.size() == 4)
            jornal.linhas.push_back({campos[1], campos[2], campos[3]});
    }
    if (jornal.transacao == 0)
        return std::nullopt;
    return jornal;
}

// The id of a batch from the name of one of its files (".lote_<id>.lote", ".lote_<id>_<n>.txt", ...):
// the transaction, a dash and a hexadecimal number (a hexadecimal number alone for batches of earlier
// versions, whose journal alone names their transaction). Empty for a name that is not one.
QString idDoLote(const QString &nome) {
    static const QRegularExpression id(u"^\\.lote_([0-9a-f]+(?:-[0-9a-f]+)?)(?:[._]|$)"_s);
    return id.match(nome).captured(1);
}

} // namespace

LoteArquivos::LoteArquivos(QString pasta, qint64 transacao)
    : m_pasta(std::move(pasta)), m_transacao(transacao),
      m_id(QString::number(transacao) + u'-' +
           QString::number(QRandomGenerator::system()->generate64(), 16)) {}

LoteArquivos::~LoteArquivos() {
    if (!m_concluido && !m_entregue)
        descarta();
}

std::unique_ptr<QFile> LoteArquivos::Arquivo::abre() const {
    auto arquivo = std::make_unique<QFile>(temporario);
    if (!arquivo->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(final),
                                                                    arquivo->errorString()));
    return arquivo;
}

LoteArquivos::Arquivo LoteArquivos::reserva(const std::function<QString(int)> &nome) {
    const QDir pasta(m_pasta);
    const QString dono = criaDono();
    constexpr int kMaximoNumeros = 100000; // a folder that claims every name must not hang the run
    for (int numero = 0; numero < kMaximoNumeros; ++numero) {
        const QString final = nome(numero);
        if (QFileInfo::exists(final))
            continue;
        // A link to the batch's owner file: the reservation appears with the batch's id in it or not at
        // all, so that a batch killed before its journal names the reservation still owns it.
        const QString reserva = pasta.filePath(kPrefixoReserva + QFileInfo(final).fileName());
        if (::link(nomeLocal(dono).constData(), nomeLocal(reserva).constData()) != 0) {
            if (errno == EEXIST)
                continue; // another batch holds the name
            throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(
                QDir::toNativeSeparators(reserva), QString::fromLocal8Bit(std::strerror(errno))));
        }
        // A run that named its file between our look and our reservation keeps it.
        if (QFileInfo::exists(final)) {
            QFile::remove(reserva);
            continue;
        }
        m_reservas << reserva;
        const QString sufixo = QFileInfo(final).suffix();
        Arquivo arquivo{pasta.filePath(kPrefixoLote + m_id + u'_' + QString::number(m_arquivos.size()) +
                                       (sufixo.isEmpty() ? QString() : u'.' + sufixo)),
                        final};
        m_arquivos.push_back(arquivo);
        gravaJornal();
        return arquivo;
    }
    throw Erro(u"Não foi possível criar o arquivo %1: há arquivos demais com esse nome."_s.arg(
        QDir::toNativeSeparators(nome(0))));
}

QString LoteArquivos::criaDono() {
    const QString caminho = QDir(m_pasta).filePath(kPrefixoLote + m_id + kExtensaoDono);
    if (m_temDono)
        return caminho;
    QFile dono(caminho);
    const QByteArray id = m_id.toLatin1();
    if (!dono.open(QIODevice::WriteOnly | QIODevice::NewOnly) || dono.write(id) != id.size() || !dono.flush())
        throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(caminho),
                                                                    dono.errorString()));
    m_temDono = true;
    return caminho;
}

void LoteArquivos::gravaJornal() const {
    // Written beside and renamed over the last one, so that a kill leaves the previous journal or this one,
    // never half of one. Not synced to disk: the files it names are not either; what it guards against is
    // a run killed, not the machine losing power.
    const QString caminho = QDir(m_pasta).filePath(kPrefixoLote + m_id + kExtensaoJornal);
    QFile novo(caminho + u".novo"_s);
    const auto falha = [&](const QFile &f) {
        return Erro(u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(caminho),
                                                                      f.errorString()));
    };
    if (!novo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw falha(novo);
    QByteArray texto = "transacao\t" + QByteArray::number(m_transacao) + '\n';
    for (size_t i = 0; i < m_arquivos.size(); ++i)
        texto += "arquivo\t" + QFileInfo(m_arquivos[i].temporario).fileName().toUtf8() + '\t' +
                 QFileInfo(m_arquivos[i].final).fileName().toUtf8() + '\t' +
                 QFileInfo(m_reservas[qsizetype(i)]).fileName().toUtf8() + '\n';
    if (novo.write(texto) != texto.size() || !novo.flush())
        throw falha(novo);
    novo.close();
    if (::rename(nomeLocal(novo.fileName()).constData(), nomeLocal(caminho).constData()) != 0) {
        QFile::remove(novo.fileName());
        throw Erro(u"Não foi possível gravar o arquivo %1: %2"_s.arg(
            QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void LoteArquivos::conclui() {
    for (const Arquivo &arquivo : m_arquivos)
        if (!nomeia(arquivo.temporario, arquivo.final))
            throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(
                QDir::toNativeSeparators(arquivo.final), QString::fromLocal8Bit(std::strerror(errno))));
    for (const QString &reserva : std::as_const(m_reservas))
        QFile::remove(reserva);
    removeArquivosDoLote();
    m_concluido = true;
}

void LoteArquivos::descarta() {
    for (const Arquivo &arquivo : m_arquivos)
        QFile::remove(arquivo.temporario);
    for (const QString &reserva : std::as_const(m_reservas))
        QFile::remove(reserva);
    removeArquivosDoLote();
}

void LoteArquivos::removeArquivosDoLote() const {
    if (!m_temDono)
        return; // nothing of the batch was ever written
    const QString base = QDir(m_pasta).filePath(kPrefixoLote + m_id);
    QFile::remove(base + kExtensaoJornal);
    QFile::remove(base + kExtensaoJornal + u".novo"_s);
    QFile::remove(base + kExtensaoDono);
}

int LoteArquivos::recupera(const QString &pasta,
                           const std::function<std::optional<bool>(qint64, const QStringList &)> &situacao) {
    const QDir dir(pasta);
    // Every file of a batch starts with ".lote_<id>", and its id starts with its transaction: a batch
    // killed before its first journal is still known by its files' names.
    std::map<QString, QStringList> arquivosDoLote;
    for (const QString &nome :
         dir.entryList({kPrefixoLote + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString id = idDoLote(nome);
        if (!id.isEmpty())
            arquivosDoLote[id] << nome;
    }
    if (arquivosDoLote.empty())
        return 0;
    // Reservations name their batch in their bytes (a link to its owner file).
    std::map<QString, QStringList> reservasDoLote;
    for (const QString &nome :
         dir.entryList({kPrefixoReserva + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        QFile reserva(dir.filePath(nome));
        if (reserva.open(QIODevice::ReadOnly))
            reservasDoLote[QString::fromLatin1(reserva.read(64))] << nome;
    }

    int nomeados = 0;
    for (const auto &[id, arquivos] : arquivosDoLote) {
        const std::optional<Jornal> jornal = leJornal(dir.filePath(kPrefixoLote + id + kExtensaoJornal));
        const qint64 transacao = jornal              ? jornal->transacao
                                 : id.contains(u'-') ? id.section(u'-', 0, 0).toLongLong()
                                                     : 0;
        if (transacao == 0)
            continue; // a batch that names no transaction: nobody can tell its fate
        QStringList finais;
        if (jornal)
            for (const Jornal::Linha &l : jornal->linhas)
                finais << dir.filePath(l.final);
        const std::optional<bool> confirmada = situacao(transacao, finais);
        if (!confirmada)
            continue; // still running, or nobody can tell yet
        bool completo = true;
        if (jornal && *confirmada) {
            for (const Jornal::Linha &l : jornal->linhas) {
                const bool tinhaTemporario = QFileInfo::exists(dir.filePath(l.temporario));
                if (nomeia(dir.filePath(l.temporario), dir.filePath(l.final)))
                    nomeados += tinhaTemporario ? 1 : 0;
                else
                    completo = false;
            }
        }
        if (!completo)
            continue; // a name another file took: left for the console, nothing thrown away
        if (jornal)
            for (const Jornal::Linha &l : jornal->linhas)
                QFile::remove(dir.filePath(l.reserva));
        // What is left: reservations made before the journal named them, the journal, its next version,
        // the owner file and, when the transaction did not commit, the files' bytes.
        if (const auto r = reservasDoLote.find(id); r != reservasDoLote.end())
            for (const QString &reserva : r->second)
                QFile::remove(dir.filePath(reserva));
        for (const QString &arquivo : arquivos)
            QFile::remove(dir.filePath(arquivo));
    }
    return nomeados;
}
