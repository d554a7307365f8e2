#include "monitoring/trafegus/ServicoTrafegus.h"

#include "common/Erros.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/trafegus/ViagemTrafegus.h"

namespace {

// A status change of the manifest's trip (PUT on ":id_viagem"). The manifest is read again first, so
// that after an insertion in the same command the id just received is the one used. Status 201 moves the
// manifest to `novoStatusRomaneio`; another reply the service read is shown in red, logged under
// `identificador` when `registraRecusa` says so, and ends the flow.
struct MudancaStatusViagem {
    QString recurso;
    QString mensagemInicio;
    int idNovoStatus = 0;
    int novoStatusRomaneio = 0;
    QString mensagemSucesso;
    QString identificador;
    QString prefixoFalha;
    QString sufixoFalha;
    bool registraRecusa = false;
    bool encerraComando = false;
};

bool mudaStatusViagem(MonitoramentoViagens &run, const MudancaStatusViagem &m) {
    run.CarregaDadosRomaneio(run.vCodigoEmpresa, run.vSequencialRomaneio);
    const qint64 idViagem = run.romaneio().empty() ? 0 : run.romaneio().front().id_viagem_trafegus;

    RequisicaoMonitoramento r;
    r.recurso = m.recurso;
    r.mensagemInicio = m.mensagemInicio;
    r.metodo = QStringLiteral("PUT");
    r.marcadores = {{QStringLiteral(":id_viagem"), QString::number(idViagem)}};
    // The leading blank is part of the body Trafegus has always been sent.
    r.corpo = QStringLiteral(" {\"status_viagem\": {\"id_novo_status\": %1}}").arg(m.idNovoStatus).toUtf8();
    r.statusEsperado = 201;
    r.gravacao = {QStringLiteral("kovra_ven.romaneio"),
                  QStringLiteral("sequencial_romaneio"),
                  run.vSequencialRomaneio,
                  QStringLiteral("status_monitoramento"),
                  m.novoStatusRomaneio,
                  {}};
    r.mensagemSucesso = m.mensagemSucesso;
    r.identificadorSucesso = m.identificador;
    r.chaveLog = run.chaveRomaneio();
    r.identificadorPendente = m.identificador + QStringLiteral(" Pendente");
    r.prefixoFalha = m.prefixoFalha;
    r.sufixoFalha = m.sufixoFalha;

    const Desfecho d = run.requisita(r);
    if (d.falhou() && m.encerraComando)
        throw AbortoSilencioso();
    if (d.recusada()) {
        // Trafegus read the change and refused it: its answer in red, and the trip stays as it was.
        run.exibirLog(d.texto, Interacao::Cor::Vermelho);
        if (m.registraRecusa)
            run.GravaLogIntegracao(m.recurso, 0, m.identificador, d.texto, d.envio, run.chaveRomaneio(),
                                   static_cast<int>(d.status), run.vIdApi);
    }
    return d.ok();
}

bool AtualizarViagem(MonitoramentoViagens &run) {
    MudancaStatusViagem m;
    m.recurso = QStringLiteral("AtualizarViagem");
    m.mensagemInicio = QStringLiteral("Efetivando Viagem");
    m.idNovoStatus = 1;
    m.novoStatusRomaneio = 2;
    m.mensagemSucesso = QStringLiteral("Viagem Efetivada com sucesso!");
    m.identificador = QStringLiteral("Efetivando viagem");
    m.prefixoFalha = QStringLiteral("Atenção! Falha na efetivação da viagem - ");
    m.sufixoFalha = QString(QLatin1String(""));
    m.registraRecusa = true;
    m.encerraComando = true;
    return mudaStatusViagem(run, m);
}

bool CancelarViagem(MonitoramentoViagens &run) {
    MudancaStatusViagem m;
    m.recurso = QStringLiteral("cancelarViagem");
    m.mensagemInicio = QStringLiteral("CancelarViagem");
    m.idNovoStatus = 2;
    m.novoStatusRomaneio = 3;
    m.mensagemSucesso = QStringLiteral("Viagem Cancelada com sucesso!");
    m.identificador = QStringLiteral("Cancelamento viagem");
    m.prefixoFalha = QStringLiteral("Atenção! Falha no cancelamento da viagem - ");
    m.sufixoFalha = QStringLiteral(", verique no console de integração");
    return mudaStatusViagem(run, m);
}

} // namespace

bool ServicoTrafegus::envia(MonitoramentoViagens &run) {
    ViagemTrafegus viagem(run);
    if (!viagem.insere() || run.erro())
        return false;
    return AtualizarViagem(run);
}

bool ServicoTrafegus::resolve(MonitoramentoViagens &run, int status) {
    if (status == 1)
        return AtualizarViagem(run);
    return true;
}

bool ServicoTrafegus::cancela(MonitoramentoViagens &run, int status) {
    if (status == 1 || status == 2)
        return CancelarViagem(run);
    return true;
}
