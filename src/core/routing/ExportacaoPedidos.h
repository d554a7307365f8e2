#pragma once

#include "common/Configuracao.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/Planejador.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class BancoDados;
class Interacao;
class ListaPedidos;
class LoteArquivos;

// What the marking needs of an order: its number and its status at the moment of the export.
struct TPedidoRoadnet {
    QString numeroPedido, situacaoPedido, situacaoIntegracao = QStringLiteral("E");
};

// What the marking needs of a client sent: its code (CLIENTE_INTEGRACAO.CODIGO_CLIENTE) and its mark.
struct TClienteIntegracao {
    QString codigoCliente, situacaoIntegracao = QStringLiteral("E");
};

// What a planner's export wrote and what the run marks with it.
struct ResultadoExportacao {
    QStringList arquivos;         // every file written, full paths
    QList<TPedidoRoadnet> marcas; // the orders written, to be marked as sent
    QString nomeMarcacao;         // the file name the marks carry
    QString mensagemFinal;        // shown after the marking; empty for none
    QList<int> pedidosMarcados;   // orders marked as sent, in order (filled by the run)
};

// The server clock written as a file-name stamp: 13122026_210509, or 13122026 at midnight.
QString carimboArquivo(const QDateTime &servidor, const ConfiguracaoRegional &regional);

// Refreshes the screen's lists during a long run at most a few times a second, and always once at its
// end (also when it fails), so the user sees the rows written so far without the run reloading whole
// lists for every record.
class AtualizacaoListas {
public:
    explicit AtualizacaoListas(std::function<void()> atualiza, int intervaloMs = 300);
    ~AtualizacaoListas();
    void talvez();

private:
    std::function<void()> m_atualiza;
    QElapsedTimer m_relogio;
    int m_intervalo;
    bool m_pendente = false;
};

// Settles the exports of the folder whose programs died: the files of an export whose marks were
// committed take their names, those of one rolled back are thrown away. Returns how many files took their
// names. The next export and the screen's opening run it.
int recuperaExportacoes(const BancoDados &banco, const QString &pasta);

// "Gerar": writes the ticked orders in the format of the company's planner and marks each one as sent.
// The orders written and the orders marked are always the same: the ticked rows the grid shows, less those
// another workstation or user holds or has just sent.
//
// Several workstations export at once, so a run first takes its orders under row locks (waiting at most
// [Banco] EsperaBloqueio seconds) and reads again which of them are still to send; the orders another run
// holds or sent meanwhile are left out, and the user is told how many. Its files are written under
// temporary names (LoteArquivos) and take their names only once the marks are committed, in the same
// transaction as the locks: after a crash every order is either marked and in a complete file under its
// name, or neither.
class ExportacaoPedidos {
public:
    using Resultado = ResultadoExportacao;

    ExportacaoPedidos(const BancoDados &banco, Interacao &interacao, const ParametrosRoteirizacao &parametros,
                      int codigoEmpresa, ConfiguracaoRegional regional = {});
    ~ExportacaoPedidos();

    // Reloads the screen's lists (the "Localizar" command); empty for the command line.
    std::function<void()> atualizaListas;
    // Runs the service's "Envia Pedidos" over the orders of list 1 (`pedidoAtual` is the order the screen
    // points at): the screen shows the monitoring form in its background mode. When not given, the
    // monitoring run tells its progress through this run's Interacao (the command line).
    std::function<void(int pedidoAtual)> enviaPedidosServico;

    const Planejador &planejador() const { return m_parametros.planejador(); }

    // First export from "Pendentes" and sending again from "Enviados". `visiveis` are the rows the grid
    // shows, in the grid's order. Silent ends (No to the question, a refusal, a writer that failed) end
    // without marking anything.
    Resultado exportaPedidosPendentes(const ListaPedidos &lista, const QVector<int> &visiveis);
    Resultado reenviaPedidosEnviados(const ListaPedidos &lista, const QVector<int> &visiveis);
    // "Enviar" of a planner that takes the orders through a service: every ticked order of the pending
    // list, whatever the grid shows.
    Resultado enviaPedidos(const ListaPedidos &pendentes);

    // List 1 of KOVRA.CLAUSULA_IN: the orders of the given rows; the number put in.
    int preencheClausulaInPedidos(const ListaPedidos &lista, const QVector<int> &linhas);
    // Marks the orders as sent in the file, all in one statement (sqlMarcaPedidos: parameters PEDIDOS and
    // SITUACOES as arrays, SITUACAO_INTEGRACAO, NOME_ARQUIVO).
    void atualizaPedidoIntegracao(const QList<TPedidoRoadnet> &pedidos, const QString &nomeArquivo);
    static QString sqlMarcaPedidos();
    // Locks the rows of the orders of the array PEDIDOS, in the orders' order (two runs never wait on each
    // other crosswise), and returns the orders it holds.
    static QString sqlReservaPedidos();
    void atualizaClienteIntegracao(const QList<TClienteIntegracao> &clientes, const QString &nomeArquivo);

    // What the planners' exports share.
    const BancoDados &banco() const { return m_banco; }
    Interacao &interacao() const { return m_interacao; }
    const ParametrosRoteirizacao &parametros() const { return m_parametros; }
    int codigoEmpresa() const { return m_empresa; }
    const ConfiguracaoRegional &regional() const { return m_regional; }
    // The export folder; refuses the command ("OPERAÇÃO NÃO PERMITIDA! ...") when none is configured.
    QString pastaConfigurada();
    // The export folder configured, created when missing and writable, checked before anything is asked
    // or queried for an export: raises Erro with the one message that says what is wrong.
    void confirmaPastaExportacao();
    // The next file of a generic or Visilog export in the export folder, created when missing:
    // "PED"/"CLI" + the server's stamp (+ "_1", "_2", ... when the name is taken) + extension. Its bytes go
    // to `temporario`; it takes the name `caminho` with the run's other files once the orders are marked.
    // The progress shows "Gerando Arquivo <name>..." over `total`.
    struct ArquivoExportacao {
        QString pasta, nome, caminho, temporario, rotulo;
    };
    ArquivoExportacao preparaArquivo(const QString &prefixo, const QString &extensao, int total);
    // The files of the run being exported in the folder, named together once its orders are marked.
    LoteArquivos *loteDaPasta(const QString &pasta);

    // How long the run waits for orders another session holds ([Banco] EsperaBloqueio, in seconds).
    void defineEsperaBloqueio(int milissegundos) { m_esperaBloqueioMs = milissegundos; }

private:
    Resultado exporta(const ListaPedidos &lista, const QVector<int> &linhas, bool reenvio);
    // Locks the orders of the rows (bounded wait) and keeps the rows still to send; tells the user of the
    // orders left out.
    QVector<int> reservaPedidos(const ListaPedidos &lista, const QVector<int> &linhas, bool reenvio);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    const ParametrosRoteirizacao &m_parametros;
    int m_empresa;
    ConfiguracaoRegional m_regional;
    int m_esperaBloqueioMs;
    std::unique_ptr<LoteArquivos> m_lote;
    qint64 m_transacao = 0;
    QDateTime m_horaArquivos;
};
