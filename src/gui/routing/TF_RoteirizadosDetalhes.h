#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "routing/DetalhesRoteirizacao.h"

#include <functional>

class BancoDados;
class MapaRota;
class PedidosDoRomaneio;
class Planejador;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QWidget;

// "Pedidos Detalhes": the manifests an import run created and, under them, the orders of the current
// manifest in loading sequence, each level in a grid with its own column titles; beside them the map of the
// current manifest's route (a delivery clicked on the map is the order chosen in its grid, and the other way
// round), printed for the driver or written as GeoJSON. For a company that works
// with cross docking a manifest can be marked (its orders loaded in delivery order) or unmarked (its
// loading sequence reversed), one by one or with the selection buttons.
class TF_RoteirizadosDetalhes : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_RoteirizadosDetalhes(const BancoDados &banco, QWidget *parent = nullptr);
    ~TF_RoteirizadosDetalhes() override;

    // Reads the run and shows the columns the company asks for: "ID Ravex" when its planner shows it,
    // "Cross Docking" and the selection buttons when the company works with cross docking.
    void mostraRetorno(int idRetorno, const Planejador &planejador, bool crossDocking);

    // The current manifest's row (-1 without manifests) and its current order's row (-1 without one).
    int linhaRomaneioAtual() const;
    int linhaPedidoAtual() const;

    DetalhesRoteirizacao qryRomaneios;
    QLabel *lblRetorno;
    // The two levels, the manifests over the orders of the current manifest.
    QSplitter *cxGridPedidos;
    QTableView *cxGridPedidosDBTableView;
    QLabel *lblPedidos;
    QTableView *cxGridPedidosDBTableView2;
    // The grids beside the map.
    QSplitter *pnlRota;
    // The map of the current manifest's route beside the grids, its commands and the deliveries it cannot
    // place.
    QWidget *pnlMapa;
    MapaRota *mapaRota;
    QPushButton *btnImprimirRota, *btnExportarGeoJson;
    QLabel *lblSemCoordenadas;
    // Where the GeoJSON file is offered first: the company's export folder.
    QString pastaExportacao;
    QWidget *pnlBotoesSelecao;
    QPushButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // A cross-docking change as a command of the screen: an error reaches the error handling, and the
    // manifest and order the operator was on stay current while the orders are read again.
    void altera(const std::function<void()> &acao);
    // The tick of a manifest row, as its check box would change it.
    void alternaRomaneio(int linha);
    // The order grid and the map follow the current manifest.
    void mostraPedidosDoRomaneio(int linhaRomaneio);
    void mostraRota(int linhaRomaneio);
    void exportaGeoJson();
    void ajustaColunas();

    const BancoDados &m_banco;
    InteracaoDialogos m_interacao;
    PedidosDoRomaneio *m_pedidos;
    bool m_divisaoMovida = false;
};
