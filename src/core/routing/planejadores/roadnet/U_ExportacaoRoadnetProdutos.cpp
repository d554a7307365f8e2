#include "routing/planejadores/roadnet/U_ExportacaoRoadnetProdutos.h"

#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"
#include "routing/ArquivoRemessa.h"

using namespace Qt::StringLiterals;

void geraRemessaProdutoRoadnet(const BancoDados &banco, Interacao &interacao, const QString &pasta,
                               int codigoEmpresa, TipoRemessaProduto tipo, QString &caminho) {
    auto corpo = [&](GeracaoRemessa &g) {
        Consulta c(banco, sqlConsultaProdutos(tipo));
        executaConsultaProdutos(c, tipo, codigoEmpresa);
        const int codigo = indiceColuna(c, u"CODIGO_PRODUTO"_s), descricao = indiceColuna(c, u"DESCRICAO"_s);
        ArquivoTextoAnsi &arquivo = g.criaArquivo(pasta, u"REMESSA_PRODUTO"_s);
        g.iniciaProgresso(c.linhas());
        while (c.proxima()) {
            // a ";" inside the description would split it into two fields
            arquivo.escreveLinha(textoColuna(c, codigo) + u';' +
                                 textoColuna(c, descricao).replace(u';', u',') + u';');
            g.avancaProgresso();
        }
    };
    geraArquivoRemessa(banco, interacao, FalhaRemessa::produtos(), {true, u"Arquivo gerado com sucesso!"_s},
                       caminho, corpo);
}
