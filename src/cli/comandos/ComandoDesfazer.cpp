/*
 * Undoes an imported planning run given by its number. The number leads to the company, the
 * company to its parameters, and these to the planner that the undo needs, so the steps cannot
 * change places. Only the outcome Desfeito returns 0.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/RetornoRoteirizacao.h"
#include "routing/RetornosImportados.h"

int comandoDesfazer(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                    Interacao &interacao) {
    // Text that is not a number, an empty argument, zero and negatives all end here, before the
    // database is queried.
    bool ok = false;
    const int id = opcoes.posicional().toInt(&ok);
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("Informe o código do retorno a desfazer."));
    // The run's own company decides its layout, whatever the session's company is.
    const std::optional<int> empresa = empresaDoRetorno(banco, id);
    if (!empresa)
        throw Erro(QStringLiteral("Retorno %1 não encontrado.").arg(id));
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, *empresa);
    RetornoRoteirizacao retorno(banco, interacao);
    const auto resultado = retorno.desfazRota(id, parametros.planejador(), QString());
    using Situacao = RetornoRoteirizacao::ResultadoDesfazer::Situacao;
    // A refusal without a reason prints nothing here, but the exit code still reports it.
    if (resultado.situacao == Situacao::Recusado && !resultado.motivo.isEmpty())
        saida << QStringLiteral("Inconsistências: ") << resultado.motivo << Qt::endl;
    return resultado.situacao == Situacao::Desfeito ? 0 : kFalha;
}
