#pragma once

#include "common/InteracaoDialogos.h"
#include "common/TF_Single_Form5.h"
#include "monitoring/MonitoramentoViagens.h"
#include "routing/ParametrosRoteirizacao.h"

#include <functional>

class BancoDados;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

// "Integração Monioramento de Viagem": the one screen through which the plug-in talks to the company's
// trip-monitoring service. In trip mode its opener sets the company and the manifest and the operator
// presses "Envia", "Resolve" or "Cancela"; in background mode the route-planning screen hides the
// manifest and command panels, runs one hidden command and then shows the screen modally for its log.
// The commands are the core run's (MonitoramentoViagens); the screen shows the manifest and the log.
class TF_IntegracaoMonitoramentoViagens : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_IntegracaoMonitoramentoViagens(const BancoDados &banco, QWidget *parent = nullptr);
    ~TF_IntegracaoMonitoramentoViagens() override;

    // The run and its fields (vCodigoEmpresa, vSequencialRomaneio, vSequencialPedido ...), set by the
    // opener before showing the screen.
    MonitoramentoViagens &monitoramento() { return m_monitoramento; }

    QGroupBox *pnlRomaneio;
    QLabel *lblRomaneio, *edtRomaneio;
    QLabel *lblTransportador, *edtCodigoTransportador, *edtNomeTransportador;
    QLabel *lblPlaca, *edtPlaca;
    QLabel *lblSMP, *edtSMP; // Apisul: the SMP number and year the manifest keeps
    QGroupBox *pnlOperacoes;
    QPushButton *btn_Envia, *btnCorrige, *btnCancela;
    // Run by code only.
    QPushButton *btnEnviaCarga, *btnEnviaPedidos, *btnProcessaRetorno;
    QGroupBox *grpProgresso;
    QTextEdit *memoRetorno;

    void btn_EnviaClick();
    void btnCorrigeClick();
    void btnCancelaClick();
    void btnEnviaCargaClick();
    void btnEnviaPedidosClick();
    void btnProcessaRetornoClick();

    // Background mode: panels hidden, shown, the command run at once, then shown modally until the user
    // closes it. Returns whether the command ran to its end with no failure.
    bool executaEmSegundoPlano(void (TF_IntegracaoMonitoramentoViagens::*comando)());
    // The same for a series of commands run one after the other before the screen is shown modally (the
    // initial load sends one vehicle at a time); whether the last one ran to its end with no failure.
    bool executaEmSegundoPlano(const std::function<void()> &comandos);
    // Whether the last command ran to its end with no failure.
    bool ultimoResultado() const { return m_ultimoResultado; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *evento) override;
    void done(int resultado) override;

private:
    void comando(MonitoramentoViagens::Acao acao);
    void mostraRomaneio();

    InteracaoDialogos m_interacao;
    MonitoramentoViagens m_monitoramento;
    // The company's route planner, whose orders and routes the hidden commands run.
    ParametrosRoteirizacao m_roteirizacao;
    bool m_aberto = false;
    bool m_executando = false;
    bool m_ultimoResultado = false;
};
