#pragma once

#include <QString>
#include <QVariant>

class MonitoramentoViagens;

// The routes Ravex planned, brought back by "Processa Retorno": each route of the window since the last
// retrieval becomes a route return ("Retorno Integração RAVEX") and a load manifest of the company, its
// orders linked to that manifest in loading order.
//
// A route and what it links are written in one transaction: a failure never leaves a manifest without its
// route return, nor an order link without the order's update. A retrieval may be asked again for the same
// window (it stopped at a rejected order, or the service failed): a route whose id already has a manifest
// of the company is not created again, and its orders already linked to that manifest are taken as done.
class RotasRavex {
public:
    explicit RotasRavex(MonitoramentoViagens &run);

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
    // One route of the list; false when an order of it was rejected (the retrieval stops).
    bool processaRota(const QString &rotaJson);
    bool obterItensRota(const QString &ARecurso, const QString &APlaca, qint64 idRetornoRoterizador,
                        bool retentativa);
    bool pedidoVinculadoAoRomaneio(int empresa, qint64 pedido, qint64 romaneio);
    void vinculaPedido(qint64 pedido, const QString &placa, double ordemCarregamento,
                       qint64 idRetornoRoterizador);

    MonitoramentoViagens &m_run;
    QString vIdRota;
    QString m_usuario;
    QString m_modalidadeFrete;
};
