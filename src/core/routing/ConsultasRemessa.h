#pragma once

#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"

#include <QDate>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

class BancoDados;

// The source queries of the Roadnet and PathFind files. The sets of orders, vehicles, families and
// groups come in through the lists of KOVRA.CLAUSULA_IN; the item volumes, weights and values are the
// rules of RegrasItemPedido, the same the order lists show. Numbers the files carry as text are
// returned as exact numerics (read them after Consulta::exata()) and written by textoDecimal.
namespace ListaClausulaIn {
constexpr int Pedidos = 1;  // ticked orders of an export run
constexpr int Veiculos = 2; // ticked vehicles of an initial load
constexpr int Familias = 3; // families of the ticked product groups
constexpr int Grupos = 4;   // groups of the ticked product groups
} // namespace ListaClausulaIn

namespace ConsultasRemessa {

// qryRemessaCliente (:CODIGO_EMPRESA): the consignee, or else the client, of each order of list 1, at
// the order's delivery place or else at the client's address; one row per distinct client and address.
QString remessaCliente();
// Q_CargaIinicialCliente (:CODIGO_EMPRESA, :DATA_FATURAMENTO_INICIAL, :DATA_FATURAMENTO_FINAL): the
// clients of the company's orders of the period that are not cancelled, once per delivery place.
QString cargaInicialCliente();
// qryRemessaPedido and qryRemessaItensPedido (:CODIGO_EMPRESA) as one statement: the orders of list 1,
// by client and order number, each followed by its items by product (one row per item, or one row
// without item for an order that has none), and TOTAL_PEDIDOS. Only the columns of the parts asked
// (PedidosComItens::Parte) beside the ones every file carries: each one costs the server and the reader
// on every item row.
QString remessaPedidoComItens(int partes);
// qryRemessaProduto (:CODIGO_EMPRESA): the active products of the items of list 1, once per order.
QString remessaProduto();
// qryCargaInicialProduto: the active products of the ticked product groups: lists 3 and 4 hold their
// families and groups side by side, and a product is taken only for a (family, group) pair ticked.
QString cargaInicialProduto();
// qryRemessaVeiculo: the active vehicles of list 2, by plate.
QString remessaVeiculo();

} // namespace ConsultasRemessa

// Which client query a client file is written from.
struct ConsultaClientes {
    enum class Origem { Remessa, CargaInicial };
    Origem origem = Origem::Remessa;
    QDate faturamentoInicial, faturamentoFinal; // period of an initial load

    // The clients of the orders of an export run (list 1).
    static ConsultaClientes remessa() { return {}; }
    // The clients of an initial load: the period the client list was last loaded with. Without dates
    // the query finds no client.
    static ConsultaClientes cargaInicial(const QDate &inicial, const QDate &final_) {
        return {Origem::CargaInicial, inicial, final_};
    }

    QString sql() const;
    // Binds the company (and the period) and runs the query.
    void executa(Consulta &consulta, int codigoEmpresa) const;
};

// Which product query a product file is written from: an export run (0, qryRemessaProduto, which takes
// the company) or an initial load (1, qryCargaInicialProduto, which takes no parameter).
enum class TipoRemessaProduto { Remessa = 0, CargaInicial = 1 };
QString sqlConsultaProdutos(TipoRemessaProduto tipo);
// Binds the company for an export run and runs the product query.
void executaConsultaProdutos(Consulta &consulta, TipoRemessaProduto tipo, int codigoEmpresa);

// The orders of an export run with their items: one statement (one snapshot, so that an order changed
// meanwhile by another user cannot part its items from it), read row by row, handing out each order and
// then its items, adding up the order's sums as they go.
class PedidosComItens {
public:
    // What a file carries beyond the order's client and representative and the item's product, weight
    // and boxes: the order's sums (only those are added up: Valor the value not rounded item by item,
    // Volumes the volumes the order lists count, Pesos the weight and the weight of the "CCO" products),
    // and with Entrega each order's delivery kind and date (TIPO_ENTREGA, ANO, MES, DIA) and each item's
    // VOLUME.
    enum Parte { Valor = 0x1, Volumes = 0x2, Pesos = 0x4, Entrega = 0x8 };
    PedidosComItens(const BancoDados &banco, int codigoEmpresa, int partes);
    ~PedidosComItens();

    int totalPedidos() const { return m_total; }
    // The next order; its items not read are skipped. Raises Erro when an order comes back after
    // another one.
    bool proximoPedido();
    // The next item of the current order.
    bool proximoItem();
    // The current item's weight and, with Pesos, its weight as a "CCO" product (exact numerics).
    const QString &pesoItem() const { return m_pesoItem; }
    const QString &pesoCcoItem() const { return m_pesoCcoItem; }

    // Exact sums of the current order over the items read so far, so complete once proximoItem() has
    // returned false: the value (not rounded item by item), the volumes as the order lists count them,
    // the weight and the weight of the "CCO" products. "0" for an order without items.
    QString valorTotal() const { return m_valorTotal.texto(); }
    QString totalQtde() const { return m_totalQtde.texto(); }
    QString totalPeso() const { return m_totalPeso.texto(); }
    QString pesoCco() const { return m_pesoCco.texto(); }

    // A column of the current order (kept while its items are read); empty for a null.
    QString textoPedido(int coluna) const;
    // A column of the current item's row, as text (Consulta::texto).
    QString textoItem(int coluna) const { return m_linha->texto(coluna); }
    // Positions of the order's and the item's columns (raise Erro for a column there is not).
    int colunaPedido(const QString &nome) const;
    int colunaItem(const QString &nome) const;

private:
    void avanca();
    qlonglong pedidoDaLinha() const;

    std::unique_ptr<Consulta> m_consulta;
    std::optional<Consulta::Linha> m_linha; // the row the statement stands on
    QSqlRecord m_colunas;                   // described once, before the rows are read
    QList<int> m_colunasPedido;
    QVector<QString> m_pedido; // the current order's columns, as text
    QSet<qlonglong> m_vistos;
    int m_somas;
    int m_total = 0;
    int m_colunaPedido, m_colunaItem, m_colunaValor, m_colunaVolume, m_colunaPeso, m_colunaPesoCco;
    SomaDecimal m_valorTotal, m_totalQtde, m_totalPeso, m_pesoCco;
    QString m_pesoItem, m_pesoCcoItem;
    qlonglong m_pedidoAtual = 0;
    bool m_temPedido = false;
    bool m_temLinha = false;       // the statement stands on a row
    bool m_linhaConsumida = false; // that row's item was handed out (or it has none)
};
