#pragma once

#include "common/Erros.h"
#include "common/Interacao.h"
#include "routing/ResultadoImportacao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

class BancoDados;
class QIODevice;

// One stop of a planned route: an order in its place of the route.
struct ParadaRota {
    qint64 pedido = 0; // SEQUENCIAL_PEDIDO
    QString placa;     // plate of the stop: PLACA of the link row and of the order's inconsistencies
    double ordemCarregamento =
        0; // ORDEM_CARREGAMENTO of the link row (and of the order, as the planner wants)
    // Further columns of the order that the planner sets when the stop is linked (PathFind second layout).
    std::vector<std::pair<QString, QVariant>> colunasPedido;
    QVariant codigoRotaVisilog; // CODIGO_ROTA_VISILOG of the link row (Visilog only)
    // The sequence as the file writes it, when the planner converts it only for a stop that is linked
    // (PathFind): a stop refused by its checks may carry anything there.
    std::optional<QString> ordemCarregamentoTexto = std::nullopt;
    // Why the planner's own check refuses the stop, made after the common ones (PathFind 14_6: a route
    // identifier other than the file's); empty when it passes.
    QString recusaPlanejador = QString();
    // Client and coordinates the stop gives its delivery place (PathFind).
    qint64 cliente = 0;
    QString latitude = QString(), longitude = QString();
};

// One route as the planner returns it: one vehicle, its distance and toll, its stops in order.
struct RotaImportada {
    QString placa;
    double distanciaKm = 0;
    double valorPedagio = 0;
    std::vector<ParadaRota> paradas;
    int quantidadeEntregas = 0;                      // deliveries the planner counts for the route (PathFind)
    std::optional<QString> polilinha = std::nullopt; // drawn path of the route (PathFind)
    QString codigoRota{}; // the planner's code of the route, named when the route comes without a plate
};

// How the planner's vehicle plate is compared with the fleet's NUMERO_PLACA.
enum class ComparacaoPlaca {
    SemHifenNemBranco, // hyphens and blanks removed on both sides (Roadnet, Visilog)
    HifenComoBranco,   // trimmed, hyphens read as blanks (PathFind)
};

// Which order columns take the stop's sequence besides the three every import sets.
enum class OrdemNoPedido { Nenhuma, Carregamento, CarregamentoEEntrega };

// What one planner's import does differently from the others. Each reader gives its own; the run itself
// is the same for all.
struct VarianteImportacao {
    QString tipoTransporte = QStringLiteral("PR"); // TIPO_TRANSPORTE of the manifests
    bool gravaFrete = true;                        // FRETE "E"; otherwise left empty
    bool modalidadeZeroQuandoVazia = true;         // CODIGO_MODALIDADE_FRETE "0" when FRETE_PADRAO is empty
    bool gravaQuilometragem = true;                // KM_FINAL and KM_TOTAL_VIAGEM_ROTEIRIZACAO from the route
    bool veiculoNuloQuandoAusente = true;          // CODIGO_VEICULO Null (else 0) when the plate is unknown
    ComparacaoPlaca comparacaoPlaca = ComparacaoPlaca::SemHifenNemBranco;
    bool paradaExigeVeiculo = true;             // stops of a route without a vehicle are inconsistent
    bool placaDaRotaNasInconsistencias = false; // a stop's record names the route's plate, not the stop's
    OrdemNoPedido ordemNoPedido = OrdemNoPedido::CarregamentoEEntrega;
    bool desfazComInconsistencia = true;  // any inconsistency leaves no trace of the run (file planners)
    bool gravaInconsistencias = false;    // the records are also kept in RETORNO_ROTEIRIZADOR_INCONSIS
    bool removeRomaneioSemPedido = false; // a manifest to which no stop was linked is deleted again
    bool guardaArquivo = true;            // the file's bytes go into ARQUIVO of a stored run
    bool ajustaOrdem = true;              // the ERP renumbers the deliveries of each manifest of a stored run
    // A route without a plate is one inconsistency of its own and is skipped: no manifest, no stop read.
    bool rotaSemPlacaInconsistente = false;
    bool gravaPedagio = true;               // VALOR_PEDAGIO from the route; otherwise left empty
    bool gravaPlacaETransportadora = false; // PLACA_VEICULO and the vehicle owner's SEQUENCIAL_TRANSPORTADORA
    bool vinculoExigeCodigoRota = false;    // a linked stop must carry its CODIGO_ROTA_VISILOG
    bool inconsistenciaSemHora = false;     // DATA_IMPORTACAO of a stored inconsistency is the day only
};

// What the run offers a planner that writes more than the common rows, inside the run's transaction.
class ContextoImportacao {
public:
    virtual ~ContextoImportacao() = default;
    virtual const BancoDados &banco() const = 0;
    virtual int empresa() const = 0;
    virtual QDateTime agora() const = 0; // the server's time of the run
    virtual QString usuario() const = 0;
    // The active vehicle of a plate; when there is none, "Veículo não cadastrado." is recorded again for
    // the manifest (without counting) and 0 returned.
    virtual int codigoVeiculo(const QString &placa, int romaneio) = 0;
    // Records a problem of a route (order 0) and counts it as an inconsistency of the run.
    virtual void registraInconsistencia(int romaneio, const QString &placa, const QString &descricao) = 0;
};

// The rows a planner writes besides those of the common run (PathFind: polyline, toll expense,
// coordinates of the delivery places).
class ComplementoImportacao {
public:
    virtual ~ComplementoImportacao() = default;
    // Once, before the first route.
    virtual void inicia(ContextoImportacao &) {}
    // Right after the route's manifest was written, before its stops.
    virtual void rotaGravada(ContextoImportacao &, const RotaImportada &, int /*romaneio*/) {}
    // Right after a stop was linked to its order.
    virtual void paradaVinculada(ContextoImportacao &, const ParadaRota &, int /*pedido*/) {}
    // Once, when the run ends, written or undone: what the complement kept on the run's session goes.
    virtual void termina() noexcept {}
};

// A return the reader refuses as a whole: the user is told why (information), then the run ends as an
// aborted operation, with nothing written.
class RetornoRecusado : public Erro {
public:
    // "Operation aborted" is the text the platform gives an abandoned operation.
    explicit RetornoRecusado(const QString &motivo)
        : Erro(QStringLiteral("Operation aborted")), m_motivo(motivo) {}
    const QString &motivo() const { return m_motivo; }

private:
    QString m_motivo;
};

// Reads one planner's return into routes. A reader reads the whole return before the run writes anything,
// so a return that cannot be read never opens a transaction.
class LeitorRotas {
public:
    virtual ~LeitorRotas() = default;
    virtual VarianteImportacao variante() const = 0;
    // The routes in the order the return gives them. Raises Erro with the reason (line, field, value) when
    // the return cannot be read.
    virtual std::vector<RotaImportada> le(QIODevice &origem) = 0;
    // What the planner writes besides the common rows; none by default.
    virtual ComplementoImportacao *complemento() { return nullptr; }
    // After le(): when not empty, a run with inconsistencies ends with this error instead of listing them.
    virtual QString erroNoLugarDasInconsistencias() const { return QString(); }
};

// A reason why an order or a route was not imported.
struct InconsistenciaImportacao {
    qint64 romaneio = 0; // manifest of the route being imported
    qint64 pedido = 0;   // 0 for a route-level inconsistency
    QString placa;
    QString descricao;
};

// The route import shared by every planner: one run row, one manifest per route, the checks of each stop,
// the links and order updates, all in one transaction (or, inside a transaction of the host, behind a
// savepoint of its own). A file planner's run is all or nothing: one inconsistency, an error, or the
// process dying half-way leaves nothing of it in the database.
class ImportacaoRotas {
public:
    ImportacaoRotas(const BancoDados &banco, Interacao &interacao);

    // processaRetorno of the file planners: reads the file once (a file that cannot be opened or read
    // raises Erro before anything is written), then imports it for the company.
    ResultadoImportacao processaRetorno(const QString &caminho, int empresa, LeitorRotas &leitor);
    // The run over a return already in memory; nomeArquivo is stored without its folder.
    ResultadoImportacao importa(const QByteArray &conteudo, const QString &nomeArquivo, int empresa,
                                LeitorRotas &leitor);

    // Inconsistencies of the last run, in the order they were found.
    const std::vector<InconsistenciaImportacao> &inconsistencias() const { return m_inconsistencias; }
    // Number of inconsistencies counted (stops of a route without vehicle count without a record of their
    // own).
    int contagemInconsistencias() const { return m_contagem; }
    // How long the run waits for an order that another session holds before it gives up.
    void defineEsperaBloqueio(int milissegundos) { m_esperaBloqueioMs = milissegundos; }

private:
    // One run's writes: its statements, the orders of the return and the manifests it creates.
    class Execucao;

    ResultadoImportacao executa(const std::vector<RotaImportada> &rotas, const QByteArray &conteudo,
                                const QString &nomeArquivo, int empresa, LeitorRotas &leitor);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    std::vector<InconsistenciaImportacao> m_inconsistencias;
    int m_contagem = 0;
    int m_esperaBloqueioMs = 10000;
};
