#pragma once

#include "common/Configuracao.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QVariant>
#include <vector>

class BancoDados;
class Interacao;

// What one import run produced, as the routed-details window shows it: the load manifests reached through
// the run's orders (qryRomaneios) and, under each, its orders in loading sequence (qryPedidos). A tree of
// two levels: manifest rows at the top, their orders below; each level has its own column titles
// (headerData for the manifests, tituloPedido for the orders). Values and dates are written in the
// regional format. The "Cross Docking" column of a manifest is a
// tick; ticking it marks the manifest as a cross-docking manifest in the database (its orders are then
// loaded in delivery order), unticking reverses its loading sequence. A manifest whose loading has started
// (lots picked for its items) is never changed.
class DetalhesRoteirizacao : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Romaneio {
        qint64 sequencial_romaneio = 0;
        QDate data_saida;
        QString hora_saida;
        QString numero_placa, modelo, proprietario;
        QVariant id_integracao_ravex;
        int cross_docking = 0;
        int carregamento_iniciado = 0;
    };
    struct Pedido {
        qint64 sequencial_pedido = 0;
        QDate data_emissao;
        QString razao_social;
        double valor = 0;
        QVariant ordem_carregamento;
        qint64 sequencial_romaneio = 0;
        QVariant id_integracao_ravex;
    };
    // Manifest columns; the order rows have columns of their own (ColunaPedido, kColunasPedido).
    enum ColunaRomaneio {
        cRomaneio,
        cCrossDocking,
        cIdRavex,
        cDataSaida,
        cHoraSaida,
        cPlaca,
        cModelo,
        cProprietario,
        kColunas
    };
    enum ColunaPedido { cPedido, cPedidoIdRavex, cEmissao, cCliente, cValor, cOrdem, kColunasPedido };
    // The title of an order column ("Pedido", "ID Ravex", "Emissão", "Cliente", "Valor", "Ordem").
    static QString tituloPedido(int coluna);

    explicit DetalhesRoteirizacao(const BancoDados &banco, Interacao &interacao, QObject *parent = nullptr);

    // The separators and date format the values are written with.
    void defineRegional(const ConfiguracaoRegional &regional) { m_regional = regional; }
    // Reads the manifests and the orders of the run.
    void abre(int idRetorno);
    // The row of a manifest, and the row of an order under its manifest; -1 when not listed.
    int linhaRomaneio(qint64 romaneio) const;
    int linhaPedido(int linhaRomaneio, qint64 pedido) const;
    int idRetorno() const { return m_idRetorno; }
    const std::vector<Romaneio> &romaneios() const { return m_romaneios; }
    std::vector<Pedido> pedidosDe(qint64 romaneio) const;

    // The manifest row's tick changed: refused with a warning when its loading has started (also when it
    // started after the window read it); otherwise the manifest is marked or unmarked. True when changed.
    bool alteraCrossDocking(int linha, bool marcar);
    // The three selection buttons: every manifest whose loading has not started, in row order.
    void selecionaTodosCrossDocking(int marca);
    void inverteSelecaoCrossDocking();

    // The two changes, each committed on its own (inside a transaction the host left open, behind a
    // savepoint, leaving the commit to the host). False when the manifest's loading has started.
    bool marcaCrossDocking(qint64 romaneio);
    bool desmarcaCrossDocking(qint64 romaneio);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // qryPedidos again: the loading sequence changed.
    void recarregaPedidos();
    // Runs the change unless the manifest's loading has started; false when it has.
    bool altera(qint64 romaneio, bool marcar);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    ConfiguracaoRegional m_regional;
    int m_idRetorno = 0;
    std::vector<Romaneio> m_romaneios;
    std::vector<Pedido> m_pedidos;
    // first order row of each manifest row, and their count
    std::vector<std::pair<int, int>> m_faixas;
};

// The warning of a manifest whose loading has started.
extern const char *const kCarregamentoIniciado;
