/*
 * Writes one fixed-width line per product row, for the export run or for the initial load. The
 * tipo argument picks the query, its execution and the closing message, while the line layout is
 * the same for both.
 */
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"

#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaProdutoPathFind(const ContextoRemessa &contexto, TipoRemessaProduto tipo) {
    auto corpo = [&](GeracaoRemessa &g) {
        // The SQL text and its execution must be given the same tipo, since both depend on it.
        Consulta c(contexto.banco, sqlConsultaProdutos(tipo));
        executaConsultaProdutos(c, tipo, contexto.codigoEmpresa);
        const int codigo = c.indice(u"CODIGO_PRODUTO"_s), linha = c.indice(u"SEQUENCIAL_LINHA"_s),
                  descricao = c.indice(u"DESCRICAO"_s), caixa = c.indice(u"QUANTIDADE_CAIXA"_s),
                  pesoBruto = c.indice(u"PESO_BRUTO"_s), pesoLiquido = c.indice(u"PESO_LIQUIDO"_s),
                  situacao = c.indice(u"SITUACAO"_s);
        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_PRODUTO"_s);
        g.iniciaProgresso(c.linhas());

        auto a = [&](int coluna, int largura) {
            return formataCampo(c.texto(coluna), TipoCampo::A, largura);
        };
        // Two decimals are set before the width is applied: a box quantity of 12 becomes 12.00,
        // which already fills its 5 characters.
        auto decimal = [&](int coluna, int largura) {
            return formataCampo(textoDecimal(c.texto(coluna), 2), TipoCampo::N, largura);
        };
        const QString brancos2 = formataCampo(QString(), TipoCampo::A, 2);
        const QString zeros15 = formataCampo(QString(), TipoCampo::N, 15);
        while (c.proxima()) {
            // The widths add up to 153: 15 + 10 + 60 + 2 + 5 + 15 + 15 + 15 + 15 + 1.
            arquivo.escreveLinha(a(codigo, 15) + a(linha, 10) + a(descricao, 60) + brancos2 +
                                 decimal(caixa, 5) + decimal(pesoBruto, 15) + decimal(pesoLiquido, 15) +
                                 zeros15 + zeros15 + a(situacao, 1));
            g.avancaProgresso();
        }
    };
    ConclusaoRemessa conclusao{true, QString()};
    if (tipo == TipoRemessaProduto::CargaInicial)
        conclusao.mensagem = u"Arquivo gerado com sucesso!"_s;
    return geraArquivoRemessa(contexto, FalhaRemessa::produtos(), conclusao, corpo);
}
