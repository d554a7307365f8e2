/*
 * Prints the loads of a planning run with their orders, after changing the cross docking of one
 * load if asked. The change comes before the listing, and a change that does not succeed sets the
 * exit code without suppressing the listing. Wrong arguments, on the other hand, raise an error
 * before anything is printed.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "routing/DetalhesRoteirizacao.h"

int comandoDetalhes(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida,
                    Interacao &interacao) {
    bool ok = false;
    const int id = opcoes.posicional().toInt(&ok);
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("Informe o código do retorno."));
    DetalhesRoteirizacao detalhes(banco, interacao);
    detalhes.abre(id);
    int resultado = 0;
    if (opcoes.possui(QStringLiteral("--cross-docking"))) {
        // The two words after the option are its load number and state. value() gives an empty
        // text past the end of the list, so an incomplete option fails the on/off test instead of
        // reading out of range.
        const qsizetype i = opcoes.argumentos.indexOf(QStringLiteral("--cross-docking"));
        const QString romaneio = opcoes.argumentos.value(i + 1), estado = opcoes.argumentos.value(i + 2);
        if (estado != QLatin1String("on") && estado != QLatin1String("off"))
            throw Erro(QStringLiteral("Use --cross-docking ROMANEIO on|off."));
        // The change takes the load's position in the list, not its number. The numbers are
        // compared as text, so "007" does not match 7; -1 remaining means that no load matched.
        int linha = -1;
        for (size_t r = 0; r < detalhes.romaneios().size(); ++r)
            if (QString::number(detalhes.romaneios()[r].sequencial_romaneio) == romaneio)
                linha = static_cast<int>(r);
        if (linha < 0)
            throw Erro(QStringLiteral("O romaneio %1 não é do retorno %2.").arg(romaneio).arg(id));
        if (!detalhes.alteraCrossDocking(linha, estado == QLatin1String("on")))
            resultado = kFalha;
    }
    saida << QStringLiteral("Retorno: %1").arg(id) << '\n';
    for (const DetalhesRoteirizacao::Romaneio &r : detalhes.romaneios()) {
        // The texts go into a single arg() call, which fills their places in one pass: a "%3"
        // inside a value is printed as it is, not replaced by a later argument.
        saida << QStringLiteral("Romaneio %1 - saída %2 %3 - placa %4 - cross docking: %5%6")
                     .arg(r.sequencial_romaneio)
                     .arg(r.data_saida.toString(QStringLiteral("dd/MM/yyyy")), r.hora_saida, r.numero_placa,
                          r.cross_docking ? QStringLiteral("sim") : QStringLiteral("não"),
                          r.carregamento_iniciado ? QStringLiteral(" - carregamento iniciado") : QString())
              << '\n';
        for (const DetalhesRoteirizacao::Pedido &p : detalhes.pedidosDe(r.sequencial_romaneio))
            saida << QStringLiteral("  %1. pedido %2 - %3")
                         .arg(p.ordem_carregamento.toString(), QString::number(p.sequencial_pedido),
                              p.razao_social)
                  << '\n';
    }
    saida.flush();
    return resultado;
}
