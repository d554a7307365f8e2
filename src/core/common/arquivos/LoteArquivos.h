#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The files of one export, written under temporary names and given their final names together, only once
// the database transaction that marks their records has committed. A planner reading the folder never
// meets a file whose records are not marked, and a record is never marked without its file.
//
// In the folder, all hidden from the planner (their names start with "."), <id> being the batch's
// transaction, a dash and a random number:
// - ".lote_<id>.dono": the batch's owner file, holding its id;
// - ".reserva_<final name>": the final name a batch holds, a link to its owner file; another batch takes
//   the next one ("_1", "_2", ...), so a file never replaces a file of another run;
// - ".lote_<id>_<n>.<final extension>": the bytes of a file until it takes its name;
// - ".lote_<id>.lote": the batch's journal: its transaction and, per file, the temporary, final and
//   reserved names (".lote_<id>.lote.novo" while its next version is written).
// A batch whose program died is settled by the next one that looks (recupera): its files take their names
// when its transaction committed, and are thrown away with their reservations when it did not, wherever
// the program stopped.
class LoteArquivos {
public:
    // A batch in the folder, for the transaction `transacao` (its id, txid_current()).
    LoteArquivos(QString pasta, qint64 transacao);
    // A batch not concluded throws its files and reservations away (its transaction did not commit).
    ~LoteArquivos();
    LoteArquivos(const LoteArquivos &) = delete;
    LoteArquivos &operator=(const LoteArquivos &) = delete;

    const QString &pasta() const { return m_pasta; }

    struct Arquivo {
        QString temporario; // where the bytes go, with the final name's extension
        QString final;      // the name the file takes once the batch is concluded
        // The temporary file opened for its bytes (never over an existing one); raises Erro naming the
        // final name when it cannot be made.
        std::unique_ptr<QFile> abre() const;
    };
    // Holds the first of the names nome(0), nome(1), ... that no file has and no other batch holds, and
    // returns it with the temporary path of its bytes; the journal names it from here on. Raises Erro when
    // the folder takes no file.
    Arquivo reserva(const std::function<QString(int)> &nome);

    // After the commit: each file takes its name (never replacing one), and the journal and the
    // reservations go. Raises Erro when a file cannot be named; the journal then stays for recupera.
    void conclui();
    // Leaves the batch to recupera (its transaction's fate is not known yet: the host's own transaction).
    void entregaARecuperacao() { m_entregue = true; }

    // Messages the writers of the batch left for after its conclusion.
    QStringList mensagens;

    // Settles the batches of the folder whose programs are gone: `situacao` tells the fate of a batch's
    // transaction, given its id and the final paths of its files (true committed, false rolled back,
    // nullopt still running or unknown). Returns how many files took their names.
    static int recupera(const QString &pasta,
                        const std::function<std::optional<bool>(qint64, const QStringList &)> &situacao);

private:
    void gravaJornal() const;
    QString criaDono();
    void removeArquivosDoLote() const;
    void descarta();

    QString m_pasta;
    qint64 m_transacao;
    QString m_id;
    std::vector<Arquivo> m_arquivos;
    QStringList m_reservas;
    bool m_temDono = false;
    bool m_concluido = false;
    bool m_entregue = false;
};
