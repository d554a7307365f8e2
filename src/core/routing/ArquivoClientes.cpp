/*
 * Runs the client query and writes one fixed-width line per row into a single file. The work sits
 * in a body handed to geraArquivoRemessa, which runs it, completes the file and shows the ending,
 * so an Erro raised while querying or writing comes back in the result instead of reaching the
 * caller. Within the body the query comes first, then the file, then the progress, then the rows.
 */
#include "routing/ArquivoClientes.h"

#include "common/RotinasTexto.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaCliente(const ContextoRemessa &contexto, const ConsultaClientes &consulta,
                                    CoordenadasCliente coordenadas, const ConclusaoRemessa &conclusao) {
    auto corpo = [&](GeracaoRemessa &g) {
        Consulta c(contexto.banco, consulta.sql());
        consulta.executa(c, contexto.codigoEmpresa);
        // The positions are looked up once by name, so the loop reads each cell by number.
        const int codigo = c.indice(u"CODIGO_CLIENTE"_s), razao = c.indice(u"RAZAO_SOCIAL"_s),
                  endereco = c.indice(u"ENDERECO"_s), municipio = c.indice(u"MUNICIPIO"_s),
                  bairro = c.indice(u"BAIRRO"_s), estado = c.indice(u"ESTADO"_s), cep = c.indice(u"CEP"_s),
                  canal = c.indice(u"CANAL"_s), situacao = c.indice(u"SITUACAO"_s),
                  latitude = c.indice(u"LATITUDE"_s), longitude = c.indice(u"LONGITUDE"_s),
                  horaInicial = c.indice(u"HORA_INICIAL"_s), horaFinal = c.indice(u"HORA_FINAL"_s),
                  cnpj = c.indice(u"CNPJ"_s);

        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_CLIENTE"_s);
        // Must follow criaArquivo: the progress label is built from the path of the first file
        // created.
        g.iniciaProgresso(c.linhas());
        // Names and places lose their accents and the characters the planners cannot read (the comma
        // before the street's number among them).
        auto semAcentos = [&](int coluna, int largura) {
            return formataCampo(RemoveAcentos(c.texto(coluna), true), TipoCampo::A, largura);
        };
        auto campo = [&](int coluna, int largura) {
            return formataCampo(c.texto(coluna), TipoCampo::A, largura);
        };
        // The point is swapped one for one, so the width does not change: "-23.550520" goes out as
        // "-23,550520", ten characters either way.
        auto coordenada = [&](int coluna) {
            QString valor = c.texto(coluna);
            if (coordenadas == CoordenadasCliente::ComVirgula)
                valor.replace(u'.', u',');
            return formataCampo(valor, TipoCampo::A, 10);
        };
        while (c.proxima()) {
            // Every field is cut or padded to its width, so a line has 237 characters whatever the
            // row holds; changing one width shifts all the fields after it.
            arquivo.escreveLinha(
                u"10"_s + semAcentos(codigo, 15) + semAcentos(razao, 30) + semAcentos(endereco, 50) +
                semAcentos(municipio, 30) + semAcentos(bairro, 30) + semAcentos(estado, 20) + campo(cep, 10) +
                campo(canal, 5) + campo(situacao, 1) + coordenada(latitude) + u' ' + coordenada(longitude) +
                u' ' + campo(horaInicial, 4) + campo(horaFinal, 4) + campo(cnpj, 14));
            g.avancaProgresso();
        }
    };
    return geraArquivoRemessa(contexto, FalhaRemessa::clientes(), conclusao, corpo);
}
