/*
 * Runs one monitoring operation (send, resolve or cancel) on the trip of a delivery list.
 * Operation and number are checked first, so a bad command line raises Erro before the monitoring
 * is created. The company and the list number are set before the panel is opened; its heading is
 * printed, and then the operation runs and decides the exit code.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "monitoring/MonitoramentoViagens.h"

int comandoViagem(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                  Interacao &interacao) {
    const QString operacao = opcoes.posicional();
    MonitoramentoViagens::Acao acao;
    if (operacao == QLatin1String("envia"))
        acao = MonitoramentoViagens::Acao::Envia;
    else if (operacao == QLatin1String("resolve"))
        acao = MonitoramentoViagens::Acao::Resolve;
    else if (operacao == QLatin1String("cancela"))
        acao = MonitoramentoViagens::Acao::Cancela;
    else
        throw Erro(QStringLiteral("Informe a operação: envia, resolve ou cancela."));
    bool ok = false;
    const auto texto = opcoes.valor(QStringLiteral("--romaneio"));
    // Without the option ok keeps its initial false, so the check below refuses a missing number
    // as well as a bad one.
    const qint64 romaneio = texto ? texto->toLongLong(&ok) : 0;
    if (!ok || romaneio <= 0)
        throw Erro(QStringLiteral("Informe o romaneio em --romaneio N."));

    MonitoramentoViagens monitoramento(banco, interacao);
    monitoramento.vCodigoEmpresa = opcoes.codigoEmpresa(banco);
    // A double holds whole numbers exactly up to 2^53.
    monitoramento.vSequencialRomaneio = static_cast<double>(romaneio);
    monitoramento.abre();
    const PainelRomaneio painel = monitoramento.painel();
    saida << monitoramento.titulo() << '\n';
    // An empty panel only changes the heading; the operation is still handed to executa.
    if (painel.romaneio.isEmpty())
        saida << QStringLiteral("Romaneio %1 sem pedidos na empresa %2")
                     .arg(romaneio)
                     .arg(monitoramento.vCodigoEmpresa)
              << '\n';
    else
        saida << QStringLiteral("Romaneio: %1   Transportador: %2 %3   Placa: %4")
                     .arg(painel.romaneio, painel.codigoTransportador, painel.nomeTransportador, painel.placa)
              << '\n';
    // Puts the heading out before executa, which may talk to the user through interacao.
    saida.flush();
    return monitoramento.executa(acao) ? 0 : kFalha;
}
