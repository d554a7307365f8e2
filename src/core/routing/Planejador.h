#pragma once

#include "routing/ArquivoRemessa.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class BancoDados;
class ConsultaClientes;
class PlanejamentoPorServico;
class ExportacaoPedidos;
class ImportacaoRotas;
class LeitorRotas;
class ListaPedidos;
struct ResultadoExportacao;
struct ResultadoImportacao;

// What the integration screen shows for a company's planner.
struct AparenciaLayout {
    QString legendaTela;          // empty: the caption stays as it is
    bool gerarComoEnviar = false; // "Gerar" reads "Enviar": the orders go to a service
    bool retornoVisivel = false;  // "Processar Retorno" and the "Roteirizados" tab
    bool cargaInicialVisivel = false;
    bool cargaProdutos = false, cargaVeiculos = false, cargaClientes = false;
    bool colunaIdRavex = false; // "ID Ravex" in the vehicle grid and the details window
    QString legendaImportacao;  // caption of the import window; empty: the file planners' own
};

// How a planner's routes come back.
enum class TipoRetorno {
    Nenhum,        // the planner returns nothing to import
    Arquivo,       // a file the user picks, read by leitorRetorno()
    Servico,       // the routes of a period asked of the planner's web service (consultaRetorno)
    NaoDisponivel, // a return this version does not import yet
    Monitoramento, // the planner's service hands the routes over, fetched by the trip-monitoring run
};

// One route planner: what differs from one planner to another, chosen once from the company's
// LAYOUT_EXPORTACAO_DADOS by criaPlanejador. Runs, screens and the command line ask the planner instead of
// testing the layout number.
class Planejador {
public:
    virtual ~Planejador() = default;

    virtual AparenciaLayout aparencia() const = 0;

    // Writes the ticked rows (`marcadas`, in the grid's order) of a list in the planner's files and
    // returns what was written and the orders to mark; the run marks them. `reenvio` when the orders
    // are sent again from "Enviados".
    virtual ResultadoExportacao exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                        const QVector<int> &marcadas, bool reenvio) const = 0;
    // True when "Gerar" hands every ticked pending order to a service instead ("Enviar").
    virtual bool enviaPorServico() const { return false; }

    virtual TipoRetorno tipoRetorno() const { return TipoRetorno::Nenhum; }
    // The reader of a return file (TipoRetorno::Arquivo) for a company, whose parameters may choose the
    // file's layout.
    virtual std::unique_ptr<LeitorRotas> leitorRetorno(const BancoDados &banco, int empresa) const;
    // The routes of the company from `de` to `ate` as the planner's service returns them
    // (TipoRetorno::Servico); "[]" when there is none. Raises Erro when the service gives no reply.
    virtual QString consultaRetorno(const BancoDados &banco, int empresa, const QDate &de,
                                    const QDate &ate) const;
    // Imports a reply of consultaRetorno for the company.
    virtual ResultadoImportacao importaRetorno(ImportacaoRotas &importacao, const QString &resposta,
                                               int empresa) const;
    // Whether an imported run of this planner may be undone here.
    virtual bool desfazPermitido() const { return true; }
    // The initial loads' product and client files in the planner's own layout; nothing for a planner
    // whose initial loads are PathFind's (the vehicles' always are).
    virtual std::optional<ResultadoRemessa> cargaInicialProdutos(const ContextoRemessa &) const {
        return std::nullopt;
    }
    virtual std::optional<ResultadoRemessa> cargaInicialClientes(const ContextoRemessa &,
                                                                 const ConsultaClientes &) const {
        return std::nullopt;
    }
    // The orders sent and the routes brought back through the planner's web service, for a planner that
    // plans through one; nullptr for the others.
    virtual const PlanejamentoPorServico *planejamentoPorServico() const { return nullptr; }
};

// The planner of a LAYOUT_EXPORTACAO_DADOS value: 1 generic, 2 Visilog, 3 PathFind, 4 Ravex, 5 Roadnet;
// any other value, and a company without parameters, exports as PathFind with nothing else of its own.
std::unique_ptr<Planejador> criaPlanejador(std::optional<int> layout);
