#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "registration/ConsultaClienteSefaz.h"

#include <QStandardItemModel>

class BancoDados;
class ListaSelecionavel;
class QFrame;
class QLabel;
class QProgressBar;
class QTableView;

// "Consulta Cliente Sefaz": runs the clients' registration check over the ticked pending orders when it
// is shown, and stays open with one coloured line per checked order until the user closes it.
class TF_ConsultaClienteSefazMultiSelecao : public TF_Single_Form5, private AcompanhamentoConsulta {
    Q_OBJECT
public:
    // Columns of memPedidos; COR is hidden, its word gives the line's colour.
    enum Coluna { cPedido, cCliente, cSituacao, cBloqueado, cCor, kColunas };

    // `fabrica`: how the registration query is made; empty for the company's fiscal-document server.
    explicit TF_ConsultaClienteSefazMultiSelecao(const BancoDados &banco,
                                                 ConsultaClienteSefaz::FabricaConsulta fabrica = {},
                                                 QWidget *parent = nullptr);
    ~TF_ConsultaClienteSefazMultiSelecao() override;

    // The export's entry: when a ticked order asks for the check, shows the dialog modally (showing runs
    // the check over `pedidos`, unticking the blocked ones); otherwise shows nothing.
    void gerenciaConsultaClienteSefaz(ListaSelecionavel &pedidos);
    // Authorises releasing orders without the check: a user allowed to, proved by the shipping login.
    bool validarPedidosSemConsulta();

    QFrame *pnlTop = nullptr;
    QLabel *lblConsultandoPedido = nullptr;
    QProgressBar *barraProgressoConsulta = nullptr;
    QFrame *pnlCenter = nullptr;
    QTableView *cxGridConsulta = nullptr;
    QLabel *lblBloqueados = nullptr; // "Pedidos bloqueados: N"
    QStandardItemModel memPedidos;

protected:
    void FormShow() override;

private:
    void limpaConsulta();
    void consultarDadosSefaz();
    void adicionaResultado(const ResultadoConsultaCliente &resultado);
    // The check's progress in the bar and its label; each result line in the grid.
    void consultaAvancou(int posicao, int maximo, const QString &rotulo) override;
    void consultaRespondeu(const ResultadoConsultaCliente &resultado) override {
        adicionaResultado(resultado);
    }

    const BancoDados &m_banco;
    InteracaoDialogos m_interacao;
    ConsultaClienteSefaz m_consulta;
    ListaSelecionavel *m_pedidos = nullptr;
    int m_bloqueados = 0;
};
