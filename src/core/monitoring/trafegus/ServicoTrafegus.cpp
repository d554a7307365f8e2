#include "monitoring/trafegus/ServicoTrafegus.h"

#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/trafegus/RegrasTrafegus.h"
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
    r.sucesso = [](const RespostaHttp &resposta) { return resposta.status == 201; };
    r.recusada = [](const RespostaHttp &) { return true; };
    r.valorGravado = m.novoStatusRomaneio;
    r.tabela = QStringLiteral("kovra_ven.romaneio");
    r.coluna = QStringLiteral("status_monitoramento");
    r.colunaChave = QStringLiteral("sequencial_romaneio");
    r.chave = run.vSequencialRomaneio;
    r.mensagemSucesso = m.mensagemSucesso;
    r.identificadorSucesso = m.identificador;
    r.chaveLog = run.chaveRomaneio();
    r.identificadorPendente = m.identificador + QStringLiteral(" Pendente");
    r.prefixoFalha = m.prefixoFalha;
    r.sufixoFalha = m.sufixoFalha;
    r.encerraComando = m.encerraComando;

    const RespostaMonitoramento resposta = requisitaTrafegus(run, r);
    if (resposta.recusada && m.registraRecusa)
        run.GravaLogIntegracao(m.recurso, 0, m.identificador, resposta.texto, QString::fromUtf8(r.corpo),
                               run.chaveRomaneio(), static_cast<int>(resposta.status), run.vIdApi);
    return resposta.ok;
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
    if (!viagem.insere() || run.vErro)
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
