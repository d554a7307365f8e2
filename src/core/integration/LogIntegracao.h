#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BancoDados;
class Consulta;

// What a call's success keeps in the ERP: columns of one row, found by its key. `coluna` takes the id the
// reply brought, or `valor` when the call keeps a value of its own (a manifest's new monitoring state);
// `extras` are further columns set in the same statement (the state that goes with a trip's id). Table and
// column names are fixed in the code; the values are bound.
struct Gravacao {
    QString tabela;
    QString colunaChave;
    QVariant chave;
    QString coluna;
    QVariant valor;
    std::vector<std::pair<QString, QVariant>> extras;
    // Only a row whose column is still empty takes the value: what a look-up finds never replaces an id the
    // ERP already keeps.
    bool soSeNula = false;

    bool vazia() const { return tabela.isEmpty(); }
};

// One row of the integration log (kovra_mat.integracao_log), as a call or a command writes it.
struct RegistroLog {
    int idRecurso = 0;
    // 0 "INCLUSÃO", 1 "ALTERAÇÃO", 2 "CONSULTA", 3 "EXCLUSÃO", 4 "PATCH": written after the identifier
    int operacao = 0;
    QString identificador;
    QString chave;
    QString envio;
    QString retorno;
    // the return message; the reply's text when null
    QString mensagem;
    // the call's HTTP status, or 999 for a failure that is no HTTP reply
    int status = 0;
    // whether the row moves its resource's pointer (the date-time of its last logged call)
    bool movePonteiro = true;
    // when the call was logged; the writer sets it when invalid
    QDateTime momento;
};

// The integration log's writer. Each row goes to the database in one statement with what its call keeps
// (the id the service gave, and the pointer of its resource), committed together: a program killed after
// it has both, a program killed before it has neither and its next run asks again. A text longer than its
// column is cut to the column's width, so one row never fails for the length of what the service answered.
class LogIntegracao {
public:
    explicit LogIntegracao(const BancoDados &banco);
    ~LogIntegracao();
    LogIntegracao(const LogIntegracao &) = delete;
    LogIntegracao &operator=(const LogIntegracao &) = delete;

    // The log's texts of an outcome: "Integração Concluida" for 200 to 299, the pending kinds otherwise.
    static QString situacao(int status);
    static bool resolvido(int status) { return status >= 200 && status <= 299; }
    static QString palavraOperacao(int operacao);

    // Writes the row and, when given, the gravação; raises ErroBanco when the database refuses, and then
    // neither is written.
    void grava(const RegistroLog &linha, const Gravacao *gravacao = nullptr);
    // The gravação alone (a call whose row waits, or a value kept with no row).
    void gravaSoValor(const Gravacao &gravacao);

    // What a service gave that the ERP could not keep stays in the log, under the step's identifier with
    // this mark and the id as the row's key, pending until the next run of the step takes it.
    static QString identificadorIdNaoGravado(const QString &identificador);
    struct IdNaoGravado {
        qint64 idLog = 0;
        QString id;
    };
    // The last id a step of the resource brought and the ERP did not keep, not taken since; an empty id
    // when there is none.
    IdNaoGravado idNaoGravado(int idRecurso, const QString &identificador, int operacao = 0);
    // The row of that id, once the ERP keeps it.
    void marcaResolvido(qint64 idLog);

    // While a flow's own transaction is open its rows wait, since a rollback would take them along; the
    // gravações still run at once, inside that transaction. gravaRetidos() writes the rows once it ended.
    void retem(bool reter) { m_retido = reter; }
    void gravaRetidos();

    // The statement that writes a row with a gravação of that shape, as grava() runs it (the benchmarks
    // time the same statement).
    static QString sqlGravacao(const Gravacao *gravacao);
    // Binds the row's and the gravação's values on a statement of sqlGravacao().
    void vincula(Consulta &comando, const RegistroLog &linha, const Gravacao *gravacao);

private:
    QString corta(const QString &coluna, const QString &texto);
    Consulta &comando(const Gravacao *gravacao);

    const BancoDados &m_banco;
    // the width of each text column of the log, read from the database at the first row
    std::map<QString, int> m_larguras;
    bool m_largurasLidas = false;
    // prepared once per shape: a loop of thousands of calls does not prepare the same text again each time
    std::map<QString, std::unique_ptr<Consulta>> m_comandos;
    std::vector<RegistroLog> m_retidos;
    bool m_retido = false;
    // the rows' time to the second, in local time
    qint64 m_segundo = -1;
    QDateTime m_hora;
};
