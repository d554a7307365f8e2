#pragma once

#include "common/Configuracao.h"
#include "common/bd/Consulta.h"
#include "integration/CorpoMonitoramento.h"

#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ComandoIntegracao;

// The orders of list 1 registered at Ravex so it can plan them: for each order, whatever it refers to and
// Ravex does not know yet (the client's type, the state and city of its delivery address, the client, the
// products), then the order and its items, each Ravex id kept in the ERP row it registered. What already
// has its id is not sent again, so a command that stopped half-way resumes where it stopped. An order
// whose items all went through is marked as sent ("E") for the route-planning lists.
class PedidoRavex {
public:
    explicit PedidoRavex(ComandoIntegracao &run);

    // "Envia Pedido": every order of list 1, in order, stopping at the first failure.
    bool envia();

    // openQuerys("EnviaPedidoRavex"): Q_Pedido of the run's vSequencialPedido with the client's
    // registration (Q_ValidaClienteRavex) and the order's weight (Q_Peso, two decimals and a point); no row
    // for an order the company does not have.
    std::optional<LinhaConsulta> dadosPedido() const;
    // Q_ItemPedido: the order's items with their products.
    std::vector<LinhaConsulta> itens() const;

    // The statement that marks an order as sent ("E"): the row of Q_PedidoIntegracao updated, or inserted
    // when the order has none (parameter :sequencial_pedido).
    static QString sqlMarcaEnviado();

private:
    bool enviaPedido();
    bool enviarGrupoReferencia(const LinhaConsulta &pedido);
    bool ObterEstado(const LinhaConsulta &pedido);
    bool ObterCidade(const LinhaConsulta &pedido);
    void enviarPontoReferencia(const LinhaConsulta &pedido);
    bool enviarProdutos(const LinhaConsulta &item);
    // The order's new Ravex id; null when the registration failed.
    QString enviarPedido(const LinhaConsulta &pedido);
    bool enviarItensPedido(const LinhaConsulta &item);
    // The order marked as sent ("E") for the route-planning lists.
    void marcaEnviado();
    // Q_Pedido and Q_ItemPedido of every order of list 1 at once.
    void leLista();
    QString numeroPedido() const;

    ComandoIntegracao &m_run;
    ConfiguracaoRegional m_regional;
    // Products registered by this command: an order holding the same product twice sends it once.
    QSet<QString> m_produtosEnviados;
    // The orders of list 1 and their items as leLista() read them, until a registration of something the
    // orders share (a client's type, state, city or itself, a product) makes that reading stale.
    std::map<qint64, LinhaConsulta> m_lotePedidos;
    std::map<qint64, std::vector<LinhaConsulta>> m_loteItens;
    bool m_loteValido = false;
    // The "E" mark of an order, prepared at the first order and run again for each next one.
    std::unique_ptr<Consulta> m_marca;
};
