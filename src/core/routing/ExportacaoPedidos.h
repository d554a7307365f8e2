#pragma once

#include "common/Configuracao.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/Planejador.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class BancoDados;
class Interacao;
class ListaPedidos;
struct TClienteRastreador;

// What the marking needs of an order: its number and its status at the moment of the export.
struct TPedidoRoadnet {
    QString numeroPedido, situacaoPedido, situacaoIntegracao = QStringLiteral("E");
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

// "Gerar": writes the ticked orders in the format of the company's planner and marks each one as sent.
// The orders written and the orders marked are always the same: the ticked rows the grid shows.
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
    void atualizaPedidoIntegracao(const QList<TPedidoRoadnet> &pedidos, const QString &nomeArquivo);
    void atualizaClienteIntegracao(const QList<TClienteRastreador> &clientes, const QString &nomeArquivo);

    // What the planners' exports share.
    const BancoDados &banco() const { return m_banco; }
    Interacao &interacao() const { return m_interacao; }
    const ParametrosRoteirizacao &parametros() const { return m_parametros; }
    int codigoEmpresa() const { return m_empresa; }
    const ConfiguracaoRegional &regional() const { return m_regional; }
    // The export folder; refuses the command ("OPERAÇÃO NÃO PERMITIDA! ...") when none is configured.
    QString pastaConfigurada();
    // The next file of a generic or Visilog export ("PED"/"CLI" + the server's stamp + extension) in the
    // export folder, created when missing; the progress shows "Gerando Arquivo <name>..." over `total`.
    struct ArquivoExportacao {
        QString pasta, nome, caminho, rotulo;
    };
    ArquivoExportacao preparaArquivo(const QString &prefixo, const QString &extensao, int total);

private:
    // A name from the server's clock that no file of the folder has yet, when the clock allows.
    QString nomeArquivo(const QString &pasta, const QString &prefixo, const QString &extensao);
    Resultado exporta(const ListaPedidos &lista, const QVector<int> &linhas, bool reenvio);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    const ParametrosRoteirizacao &m_parametros;
    int m_empresa;
    ConfiguracaoRegional m_regional;
};
