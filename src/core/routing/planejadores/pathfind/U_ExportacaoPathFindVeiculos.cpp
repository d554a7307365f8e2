/*
 * Writes one fixed-width line per vehicle, turning both capacities into hundredths without a
 * decimal point. The query takes no company or type, and the lambda that runs it is handed to
 * geraArquivoRemessa with the failure kind and the closing message.
 */
#include "routing/planejadores/pathfind/U_ExportacaoPathFindVeiculos.h"

#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaVeiculoPathFind(const ContextoRemessa &contexto) {
    auto corpo = [&](GeracaoRemessa &g) {
        Consulta c(contexto.banco, ConsultasRemessa::remessaVeiculo());
        c.exata().completa().executa();
        const int placa = c.indice(u"NUMERO_PLACA"_s), codigo = c.indice(u"CODIGO"_s),
                  situacao = c.indice(u"SITUACAO"_s), carga = c.indice(u"CAPACIDADE_CARGA"_s),
                  m3 = c.indice(u"CAPACIDADE_M3"_s);
        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_VEICULO"_s);
        g.iniciaProgresso(c.linhas());

        auto campo = [&](int coluna, TipoCampo tipo, int largura) {
            return formataCampo(c.texto(coluna), tipo, largura);
        };
        // The planner reads the capacities as hundredths, whatever the workstation's decimal point.
        auto capacidade = [&](int coluna, int largura) {
            // The two decimals must be fixed before the point is removed: 12 becomes 12.00 and
            // then 1200, and 12.5 becomes 1250. Without that step they would go out as 12 and 125.
            return formataCampo(textoDecimal(c.texto(coluna), 2).remove(u'.'), TipoCampo::N, largura);
        };
        // These 4 + 3 + 7 = 14 zeros stand between the load capacity and the volume capacity.
        const QString zeros = formataCampo(QString(), TipoCampo::N, 4) +
                              formataCampo(QString(), TipoCampo::N, 3) +
                              formataCampo(QString(), TipoCampo::N, 7);
        while (c.proxima()) {
            // The widths add up to 71: 20 + 15 + 3 + 9 + 14 + 10.
            arquivo.escreveLinha(campo(placa, TipoCampo::A, 20) + campo(codigo, TipoCampo::N, 15) +
                                 campo(situacao, TipoCampo::N, 3) + capacidade(carga, 9) + zeros +
                                 capacidade(m3, 10));
            g.avancaProgresso();
        }
    };
    return geraArquivoRemessa(contexto, FalhaRemessa::veiculos(), {true, u"Arquivo gerado com sucesso!"_s},
                              corpo);
}
