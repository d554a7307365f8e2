#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "registration/ConsultaClienteSefaz.h"
#include "routing/Empresas.h"
#include "routing/ListaPedidos.h"
#include "routing/ListaRetornos.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/planejadores/CargaInicial.h"

class BancoDados;
class GradeLista;
class QComboBox;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

// The route-planning integration screen: company, period, the pending, inconsistent and sent order
// lists, the imported routes, the initial loads, and the export and return commands.
class TF_IntegracaoPedidosRoteirizacao : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoPedidosRoteirizacao(const BancoDados &banco, QWidget *parent = nullptr);
    ~TF_IntegracaoPedidosRoteirizacao() override;

    // Toolbar
    QToolButton *B_Localizar, *B_Gerar, *B_ProcessarRetorno;
    // Tabs and header
    QTabWidget *pgPrincipal, *pgPedidos, *pgCargaInicial;
    QWidget *tabPedidos, *tbCargaInicial, *tabPedidoPendente, *tabPedidosInconsistente, *tabPedidoEnviado,
        *tabPedidoRoteirizado, *tbProdutos, *tbVeiculos, *tbCargaClientes;
    QFrame *pnlTop;
    QComboBox *cmbEmpresa;
    QDateEdit *edtDataInicial, *edtDataFinal, *cxDtInicialCargaDados, *cxDtFinalCargaDados;
    // Order lists and their grids
    ListaPedidos Q_Pedidos{TipoListaPedidos::Pendentes};
    ListaPedidos Q_PedidosInconsistente{TipoListaPedidos::Inconsistentes};
    ListaPedidos Q_PedidosEnviados{TipoListaPedidos::Enviados};
    GradeLista *cxGridPendentes, *cxGridInconsistentes, *cxGridEnviados;
    QPushButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao, *btnExportaExcel;
    QPushButton *b_SelecionarTodosEnviados, *b_DesmarcarTodosEnviados, *b_InverterSelecaoEnviados,
        *SpeedButton1;
    QPushButton *SpeedButton3;
    // Imported routes
    ListaRetornos qryRetorno;
    GradeLista *cxGridRota;
    QPushButton *btnDetalhesRota, *btnExcluirRota, *btnVisualizarArq;
    // Opens a file with the desktop's default application (replaced by tests).
    std::function<void(const QString &)> abreArquivo;
    // Initial loads: the lists keep their ticks while they stay open, across sub-tab switches.
    ListaGruposProdutos qryProdutos;
    ListaVeiculosCarga qryVeiculos;
    ListaClientesCarga Q_CargaIinicialCliente;
    GradeLista *cxGridCargaProduto, *cxGridCargaVeiculo, *cxGridCargaCliente;
    QPushButton *btnCargaProdutos, *btnCargaVeiculos, *SpeedButton2;
    QPushButton *btnSelecionarTodosProdutos, *btnDesmarcarTodosProdutos, *btnInverterSelecaoProdutos;
    QPushButton *btnSelecionarTodosVeiculos, *btnDesmarcarTodosVeiculos, *btnInverterSelecaoVeiculos;
    // Progress panel
    QFrame *pnlProgressBar;
    QProgressBar *cxProgressBar;
    QLabel *cxLblProgressBar;

    ParametrosRoteirizacao Q_Parametros;
    std::vector<EmpresaRoteirizacao> Q_Empresa;

    Interacao &interacao() { return m_interacao; }
    // The chosen company (the combo's key), 0 when none.
    int empresaEscolhida() const;
    // Column of the vehicle grid shown only for Ravex.
    bool colunaIdRavexVisivel() const { return m_colunaIdRavex; }

    // Event handlers of the screen, public so that the command line and tests drive them like the user.
    void B_LocalizarClick();
    void cmbEmpresaCloseUp();
    void Q_ParametrosAfterOpen();
    void pgPrincipalChange();
    void pgCargaInicialChange();
    // The selection buttons of the product and vehicle grids: act on the rows the grid shows.
    void marcaSelecaoCargaInicial(GradeLista *grade, ListaSelecionavel::Acao acao);
    void carregaClientesCargaInicial();
    void btnCargaProdutosClick();
    void btnCargaVeiculosClick();
    void SpeedButton2Click();
    void tabPedidosShow();
    void SpeedButton3Click();
    void exportaGrade(GradeLista *grade);
    void B_ProcessarRetornoClick();
    void B_GerarClick();
    // How the clients' registration check run before a first export queries a document; empty for the
    // company's fiscal-document server.
    ConsultaClienteSefaz::FabricaConsulta fabricaConsultaCadastro;
    void btnDetalhesRotaClick();
    void btnExcluirRotaClick();
    void btnVisualizarArqClick();
    // Closes and reopens qryRetorno for the chosen company and period.
    void reabreRetornos();
    // Row of qryRetorno the grid points at (the first shown when none is current); -1 when none is shown.
    int linhaRetornoAtual() const;

    // True while a command runs: the screen then takes no other command and cannot be closed.
    bool emExecucao() const { return m_emExecucao; }

    void done(int resultado) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void closeEvent(QCloseEvent *evento) override;

private:
    // Builds the screen one area at a time; the areas are created in the order the screen shows them.
    void montaTela();
    void montaBarraFerramentas();
    void montaCabecalhoPedidos();
    void montaAbaPendentes();
    void montaAbaInconsistentes();
    void montaAbaEnviados();
    void montaAbaRoteirizados();
    void montaCargaInicial();
    void montaPainelProgresso();
    // An order tab of "Pedidos": the tab and the grid of its list; returns the tab's layout.
    QVBoxLayout *montaAbaLista(QWidget *&aba, const char *nome, const QString &titulo, ListaPedidos &lista,
                               GradeLista *&grade, const char *nomeGrade);
    // The selection and Excel buttons under an order grid.
    void montaBotoesSelecao(QVBoxLayout *layout, QWidget *aba, GradeLista *grade, QPushButton *&todos,
                            const char *nTodos, QPushButton *&desmarca, const char *nDesmarca,
                            QPushButton *&inverte, const char *nInverte, QPushButton *&excel,
                            const char *nExcel);
    // A tab of "Carga Inicial": its command over the grid of its list; returns the tab's layout.
    QVBoxLayout *montaSubAbaCarga(QWidget *&aba, const char *nome, const QString &titulo,
                                  QPushButton *&comandoCarga, const char *nomeComando, GradeLista *&grade,
                                  ListaSelecionavel &lista, const std::vector<ColunaVisivel> &colunas,
                                  const char *nomeGrade);
    // The three selection buttons under a grid, each running `marca` with its action as a command;
    // returns their row.
    QHBoxLayout *montaBotoesMarcacao(QVBoxLayout *layout, QWidget *aba, QPushButton *&todos,
                                     const char *nTodos, QPushButton *&desmarca, const char *nDesmarca,
                                     QPushButton *&inverte, const char *nInverte,
                                     const std::function<void(ListaSelecionavel::Acao)> &marca);
    CargaInicial cargaInicial();
    // Runs a handler inside the command wrapper: errors reach the error display, never Qt's event loop.
    void comando(const std::function<void()> &acao);
    void recarrega(ListaPedidos &lista);
    void atualizaBotoesRota();
    // Shows why the screen cannot close while a command runs; true when it must stay open.
    bool fechamentoRecusado();

    const BancoDados &m_banco;
    InteracaoDialogos m_interacao;
    bool m_colunaIdRavex = false;
    QString m_legendaCargaVeiculos; // the vehicle load button's own caption, for a planner without a service
    bool m_mostrada = false;
    bool m_emExecucao = false;
    int m_empresaListas = 0; // the company the lists were loaded for
};
