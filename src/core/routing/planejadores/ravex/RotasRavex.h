#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

class ComandoIntegracao;

// The routes Ravex planned, brought back by "Processa Retorno": each route planned since the last
// retrieval becomes a route return ("Retorno Integração RAVEX") and a load manifest of the company, its
// orders linked to that manifest in loading order.
//
// The service is asked one day at a time, from the end of the last complete retrieval up to now, so that a
// retrieval after days without one brings every day's routes; the pointer moves to the end of each day
// fetched completely, never past one that was not. A route and what it links are written in one
// transaction: a failure never leaves a manifest without its route return, nor an order link without the
// order's update. A day may be asked again (it stopped at a rejected order, the service failed, another
// workstation fetched it too): a route whose id already has a manifest of the company is not created
// again, and its orders already linked to that manifest are taken as done. Two retrievals of the same
// company write their routes one at a time: the second waits a bounded time for the first, then stops
// with a message.
class RotasRavex {
public:
    explicit RotasRavex(ComandoIntegracao &run);

    // The retrieval; false when it stopped after a route with a rejected order (the window stays).
    // A failure raises AbortoSilencioso after telling the user.
    bool obterRotas(const QString &ARecurso = QStringLiteral("obterRotas"));

    // The checks of an order of a route; each writes its own message and returns true when the order
    // must not be linked.
    bool PedidoForaEmpresa(int empresa, qint64 pedido);
    // Linked to another manifest than `romaneio` (an order linked to `romaneio` was linked by an earlier
    // retrieval of the same route).
    bool PedidoJaVinculado(int empresa, qint64 pedido, qint64 romaneio);
    bool PedidoCancelado(int empresa, qint64 pedido, qint64 romaneio);
    // The active vehicle of the plate (hyphens and blanks ignored on both sides). None: the inconsistency
    // row is kept and the retrieval ends (AbortoSilencioso).
    int LocalizaVeiculoPlaca(const QString &placa, int empresa, qint64 romaneio);

private:
    // One day's window; false when it stopped after a route with a rejected order.
    bool obterJanela(const QString &ARecurso, const QDateTime &inicio, const QDateTime &fim);
    // One route of the list; false when an order of it was rejected (the retrieval stops).
    bool processaRota(const nlohmann::ordered_json &rota);
    // The route's items at the service; a failure ends the command.
    nlohmann::ordered_json obterItensRota(const QString &ARecurso, QString &texto, long &status);
    // Links the route's orders to its manifest, inside the route's transaction; false when one was
    // rejected.
    bool vinculaItens(const nlohmann::ordered_json &itens, const QString &texto, long status,
                      const QString &placa, qint64 idRetornoRoterizador, bool retentativa);
    // The manifest and route return an earlier retrieval made for the route, when there is one.
    bool romaneioDaRota(qint64 &romaneio, qint64 &idRetorno) const;
    // Locks the retrieval's resource: the routes of one company are written by one workstation at a time.
    void travaRecuperacao();
    bool pedidoVinculadoAoRomaneio(int empresa, qint64 pedido, qint64 romaneio);
    void vinculaPedido(qint64 pedido, const QString &placa, double ordemCarregamento,
                       qint64 idRetornoRoterizador);

    ComandoIntegracao &m_run;
    QString m_recurso;
    QString vIdRota;
    QString m_usuario;
    QString m_modalidadeFrete;
    // whether any window had routes
    bool m_algumaRota = false;
    // How long a route waits for another workstation's retrieval of the company, or for an order an ERP
    // user holds ([Banco] EsperaBloqueio, in seconds; 10 unless set).
    int m_esperaBloqueioMs;
};
