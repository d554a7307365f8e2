/*
 * Imports the routes a planner returns, from a file, from a web service for a period, or through
 * the trip-monitoring run. The planner's return type decides which arguments are needed. Two
 * callbacks are handed over for the processing to use: one runs the monitoring, the other prints
 * inconsistencies. The outcome is then reduced to a message and an exit code by tests whose order
 * matters.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "monitoring/MonitoramentoViagens.h"
#include "routing/ImportacaoRotas.h"
#include "routing/ListaInconsistencias.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/Planejador.h"
#include "routing/RetornoRoteirizacao.h"

namespace {

// The inconsistencies of a return file that was not imported, as the screen's list shows them.
void imprimeInconsistencias(const ImportacaoRotas &importacao, QTextStream &saida) {
    using Coluna = TabelaTerminal::Coluna;
    // The limit is 250 instead of the default 40, which leaves room for long messages.
    TabelaTerminal tabela({Coluna::daLista(QStringLiteral("Pedido"), 250),
                           Coluna::daLista(QStringLiteral("Placa"), 250),
                           Coluna::daLista(QStringLiteral("Mensagem"), 250)});
    for (const InconsistenciaImportacao &i : importacao.inconsistencias())
        tabela.adiciona(
            {QString::number(i.pedido), i.placa, ListaInconsistencias::mensagemExibida(i.descricao)});
    tabela.imprime(saida);
}

} // namespace

int comandoRetorno(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                   Interacao &interacao) {
    const int empresa = opcoes.codigoEmpresa(banco);
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    // A planner that returns its routes by a web service is asked for those of the period; one whose
    // routes the trip-monitoring run fetches needs nothing; the others return a file.
    const TipoRetorno tipo = parametros.planejador().tipoRetorno();
    const bool porServico = tipo == TipoRetorno::Servico;
    const QString arquivo = opcoes.posicional();
    // A missing file is an error only for planners that return one; it is raised before any
    // processing starts.
    if (arquivo.isEmpty() && !porServico && tipo != TipoRetorno::Monitoramento)
        throw Erro(QStringLiteral("Informe o arquivo de retorno."));
    // The period's options are read only for a web service planner. The others pass on a
    // default-constructed period, whose dates still fill the last two arguments below.
    const Periodo periodo = porServico ? opcoes.periodo(banco) : Periodo();
    RetornoRoteirizacao retorno(banco, interacao);
    // Set before the processing is started, which may call it. It captures this function's locals
    // by reference, so it must not be called after the function returns. Each call opens a new
    // monitoring object for the company it receives, and the planning is set after opening and
    // before the run.
    retorno.retornoPorServico = [&](int codigoEmpresa) {
        MonitoramentoViagens monitoramento(banco, interacao);
        monitoramento.vCodigoEmpresa = codigoEmpresa;
        monitoramento.abre();
        monitoramento.definePlanejamento(parametros.planejador().planejamentoPorServico());
        saida << monitoramento.titulo() << Qt::endl;
        return monitoramento.executa(MonitoramentoViagens::Acao::ProcessaRetorno);
    };
    const auto resultado = retorno.processaRetorno(
        empresa, parametros.planejador(),
        [&saida](const ImportacaoRotas &importacao) { imprimeInconsistencias(importacao, saida); }, arquivo,
        periodo.de, periodo.ate);
    using Situacao = RetornoRoteirizacao::ResultadoProcessamento::Situacao;
    // Having no route counts as success, and it is settled first because the test for Importado
    // further down would turn it into a failure.
    if (resultado.situacao == Situacao::SemRota)
        return 0;
    // A service planner's run keeps its valid routes even with inconsistencies: it is named as well.
    if (resultado.situacao == Situacao::Importado && resultado.resultado.idRetorno > 0 &&
        !resultado.resultado.gravado())
        saida << QStringLiteral("Retorno %1").arg(resultado.resultado.idRetorno) << Qt::endl;
    // This message goes through the interaction object, not to the output stream that carries the
    // results.
    if (resultado.situacao == Situacao::SemRetorno) {
        interacao.erro(
            QStringLiteral("O layout do roteirizador da empresa %1 não tem retorno.").arg(empresa));
        return kFalha;
    }
    // Here no import result is examined: servicoConcluido alone gives the exit code.
    if (resultado.situacao == Situacao::PorServico)
        return resultado.servicoConcluido ? 0 : kFalha;
    // An import that was not recorded ends here. If it has number 57, "Retorno 57" was already
    // printed above and the command still returns kFalha; a recorded one skips that print and is
    // named once, below, with 0.
    if (resultado.situacao != Situacao::Importado || !resultado.resultado.gravado())
        return kFalha;
    saida << QStringLiteral("Retorno %1").arg(resultado.resultado.idRetorno) << Qt::endl;
    return 0;
}
