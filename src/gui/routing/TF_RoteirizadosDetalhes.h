#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "routing/DetalhesRoteirizacao.h"

class BancoDados;
class QLabel;
class QPushButton;
class QTreeView;
class QWidget;

// "Pedidos Detalhes": the manifests an import run created and, under each, its orders in loading
// sequence. For a company that works with cross docking a manifest can be marked (its orders loaded in
// delivery order) or unmarked (its loading sequence reversed), one by one or with the selection buttons.
class Planejador;

class TF_RoteirizadosDetalhes : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_RoteirizadosDetalhes(const BancoDados &banco, QWidget *parent = nullptr);

    // Reads the run and shows the columns the company asks for: "ID Ravex" when its planner shows it,
    // "Cross Docking" and the selection buttons when the company works with cross docking.
    void mostraRetorno(int idRetorno, const Planejador &planejador, bool crossDocking);

    DetalhesRoteirizacao qryRomaneios;
    QLabel *lblRetorno;
    QTreeView *cxGridPedidos;
    QWidget *pnlBotoesSelecao;
    QPushButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;

private:
    InteracaoDialogos m_interacao;
};
