/*
 * Prints the delivery lists of one route return: a heading per list with its vehicle and distance,
 * then its orders. The return's code is the positional argument. Text that is not a number, zero,
 * a negative code and a return without lists all raise Erro before anything is printed.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "routing/RetornosImportados.h"

int comandoRomaneios(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    bool ok = false;
    const int id = opcoes.posicional().toInt(&ok);
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("Informe o código do retorno."));
    const std::vector<RomaneioDoRetorno> romaneios = romaneiosDoRetorno(banco, id);
    if (romaneios.empty())
        throw Erro(QStringLiteral("O retorno %1 não tem romaneios.").arg(id));
    for (const RomaneioDoRetorno &r : romaneios) {
        saida << QStringLiteral("Romaneio %1 - veículo %2 - %3 km")
                     .arg(r.romaneio)
                     .arg(r.placa, QString::number(r.km, 'f', 2))
              << '\n';
        // An order without a delivery position prints nothing before the dot.
        for (const PedidoDoRomaneio &p : r.pedidos)
            saida << QStringLiteral("  %1. pedido %2 - %3 (%4)")
                         .arg(p.ordemEntrega ? QString::number(*p.ordemEntrega) : QString(),
                              QString::number(p.pedido), p.razaoSocial, p.cidade)
                  << '\n';
    }
    saida.flush();
    return 0;
}
