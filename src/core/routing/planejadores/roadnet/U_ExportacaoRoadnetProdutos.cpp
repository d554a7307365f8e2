/*
 * Writes the product file from the query that the load type selects, one line per row, inside the
 * shared routine that frames each export with its failure text and closing message.
 */
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetProdutos.h"

#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaProdutoRoadnet(const ContextoRemessa &contexto, TipoRemessaProduto tipo) {
    auto corpo = [&](GeracaoRemessa &g) {
        Consulta c(contexto.banco, sqlConsultaProdutos(tipo));
        executaConsultaProdutos(c, tipo, contexto.codigoEmpresa);
        const int codigo = c.indice(u"CODIGO_PRODUTO"_s), descricao = c.indice(u"DESCRICAO"_s);
        // Created only after the query has run and its columns are resolved, so an exception there
        // comes before any file exists.
        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_PRODUTO"_s);
        g.iniciaProgresso(c.linhas());
        // Code 15 with description "Caixa;10" becomes "15;Caixa,10;".
        while (c.proxima()) {
            // a ";" inside the description would split it into two fields
            arquivo.escreveLinha(c.texto(codigo) + u';' + c.texto(descricao).replace(u';', u',') + u';');
            g.avancaProgresso();
        }
    };
    return geraArquivoRemessa(contexto, FalhaRemessa::produtos(), {true, u"Arquivo gerado com sucesso!"_s},
                              corpo);
}
