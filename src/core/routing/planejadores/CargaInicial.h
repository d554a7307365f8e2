#pragma once

#include "routing/ArquivoRemessa.h"
#include "routing/ListaPedidos.h"

#include <QDate>
#include <functional>
#include <vector>

class BancoDados;
class Interacao;
class ParametrosRoteirizacao;

// qryProdutos: the active product groups with their family, by family and group; ticks in the rows only.
class ListaGruposProdutos : public ListaSelecionavel {
    Q_OBJECT
public:
    explicit ListaGruposProdutos(QObject *parent = nullptr) : ListaSelecionavel(parent) {}
    static QString sql();
    // "Família" and "Grupo"; the codes are present but hidden.
    static const std::vector<ColunaVisivel> &colunasVisiveis();
    void abre(const BancoDados &banco);
};

// qryVeiculos: the active vehicles with their model, owner and denomination; ticks in the rows only.
class ListaVeiculosCarga : public ListaSelecionavel {
    Q_OBJECT
public:
    explicit ListaVeiculosCarga(QObject *parent = nullptr) : ListaSelecionavel(parent) {}
    static QString sql();
    static const std::vector<ColunaVisivel> &colunasVisiveis();
    void abre(const BancoDados &banco);
    int codigo(int linha) const { return valor(linha, QStringLiteral("CODIGO")).toInt(); }
};

// Q_CargaIinicialCliente: the clients of the company's orders billed (or issued) in a period, once per
// delivery place. Keeps the period it was loaded with: the client load writes exactly those clients.
class ListaClientesCarga : public ListaSelecionavel {
    Q_OBJECT
public:
    explicit ListaClientesCarga(QObject *parent = nullptr) : ListaSelecionavel(parent) {}
    static const std::vector<ColunaVisivel> &colunasVisiveis();
    void abre(const BancoDados &banco, int codigoEmpresa, const QDate &inicial, const QDate &final_);
    QDate faturamentoInicial() const { return m_inicial; }
    QDate faturamentoFinal() const { return m_final; }

private:
    QDate m_inicial, m_final;
};

// The initial loads of a company's planner: the ticked product groups, the ticked vehicles and the
// clients of a billing period, written by the company's planner's own writers when it has them (PathFind's
// otherwise) into the export folder.
class CargaInicial {
public:
    CargaInicial(const BancoDados &banco, Interacao &interacao, const ParametrosRoteirizacao &parametros,
                 int codigoEmpresa, const ConfiguracaoRegional &regional = {});

    // Lists 3 and 4 of KOVRA.CLAUSULA_IN: the family and the group of every ticked row (rows the grid
    // filters out included), one entry each in the same order, so that the n-th family goes with the
    // n-th group. The number of ticked rows; 0 for a closed or empty list.
    int preencheClausulaInProdutos(const ListaSelecionavel &lista);
    // List 2: the codes of the ticked vehicles; their number.
    int preencheClausulaInVeiculos(const ListaSelecionavel &lista);

    // The product file of the ticked groups. No ticked row: the user is told and the command ends
    // (AbortoSilencioso) with nothing written.
    ResultadoRemessa geraCargaProdutos(const ListaSelecionavel &lista);
    // The PathFind vehicle file of the ticked vehicles; refused as above without a ticked vehicle.
    ResultadoRemessa geraCargaVeiculos(const ListaSelecionavel &lista);
    // Hands each ticked vehicle, in list order, to `envia` (the Ravex registration); refused as above
    // without a ticked vehicle. The number of vehicles handed over.
    int enviaVeiculos(const ListaVeiculosCarga &lista, const std::function<void(int codigo)> &envia);
    // The client file of the clients of a billing period. A period without both dates or whose start
    // comes after its end is refused before anything is written.
    ResultadoRemessa geraCargaClientes(const QDate &inicial, const QDate &final_);

    static QString textoSemProduto();
    static QString textoSemVeiculo();

private:
    ContextoRemessa contexto() const;
    [[noreturn]] void recusa(const QString &texto);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    const ParametrosRoteirizacao &m_parametros;
    int m_empresa;
    ConfiguracaoRegional m_regional;
};
