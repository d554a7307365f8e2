/*
 * Shows the route of one delivery list, either as text or as a GeoJSON file. Both forms start from
 * the same RotaRomaneio; with --geojson the command writes the file, confirms it and ends there,
 * otherwise it prints the depot, the state of the planner's path and the stops.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "routing/RotaRomaneio.h"

using namespace Qt::StringLiterals;

namespace {

// Six fixed decimals with a point, such as "-23.550520, -46.633308"; a missing position becomes
// words, not zeros.
QString posicao(const std::optional<PontoGeo> &p) {
    return p ? u"%1, %2"_s.arg(p->latitude, 0, 'f', 6).arg(p->longitude, 0, 'f', 6) : u"sem coordenadas"_s;
}

} // namespace

int comandoRota(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    bool ok = false;
    // A missing option becomes empty text, which fails the conversion, so it gets the same message
    // as a bad number.
    const qint64 romaneio = opcoes.valor(u"--romaneio"_s).value_or(QString()).toLongLong(&ok);
    if (!ok || romaneio <= 0)
        throw Erro(u"Informe o romaneio: --romaneio N."_s);
    const RotaRomaneio rota = leRotaRomaneio(banco, romaneio);
    if (const auto arquivo = opcoes.valor(u"--geojson"_s)) {
        if (arquivo->isEmpty())
            throw Erro(u"Informe o arquivo: --geojson ARQUIVO."_s);
        gravaGeoJsonRota(rota, *arquivo);
        saida << u"GeoJSON do romaneio %1 gravado em %2"_s.arg(romaneio).arg(*arquivo) << '\n';
        saida.flush();
        return 0;
    }
    saida << u"Romaneio %1 - placa %2"_s.arg(romaneio).arg(rota.placa) << '\n';
    saida << u"Depósito: "_s << posicao(rota.deposito) << '\n';
    // Tested before the empty case, so that an unreadable path is not reported as no path.
    if (rota.caminhoIlegivel)
        saida << u"Caminho do roteirizador: ilegível, não desenhado"_s << '\n';
    else if (rota.caminho.empty())
        saida << u"Caminho do roteirizador: nenhum"_s << '\n';
    else
        saida << u"Caminho do roteirizador: %1 pontos"_s.arg(rota.caminho.size()) << '\n';
    for (const ParadaMapa &p : rota.paradas)
        saida << u"  %1. pedido %2 - %3 - %4 kg - %5"_s.arg(p.sequencia)
                     .arg(p.pedido)
                     .arg(p.cliente)
                     .arg(p.peso, 0, 'f', 2)
                     .arg(posicao(p.posicao))
              << '\n';
    saida.flush();
    return 0;
}
