#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"

#include "common/RotinasTexto.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/Consulta.h"

using namespace Qt::StringLiterals;

ResultadoRemessa geraRemessaCliente(const ContextoRemessa &contexto, const ConsultaClientes &consulta,
                                    CoordenadasCliente coordenadas, const ConclusaoRemessa &conclusao) {
    auto corpo = [&](GeracaoRemessa &g) {
        Consulta c(contexto.banco, consulta.sql());
        consulta.executa(c, contexto.codigoEmpresa);
        const int codigo = indiceColuna(c, u"CODIGO_CLIENTE"_s), razao = indiceColuna(c, u"RAZAO_SOCIAL"_s),
                  endereco = indiceColuna(c, u"ENDERECO"_s), municipio = indiceColuna(c, u"MUNICIPIO"_s),
                  bairro = indiceColuna(c, u"BAIRRO"_s), estado = indiceColuna(c, u"ESTADO"_s),
                  cep = indiceColuna(c, u"CEP"_s), canal = indiceColuna(c, u"CANAL"_s),
                  situacao = indiceColuna(c, u"SITUACAO"_s), latitude = indiceColuna(c, u"LATITUDE"_s),
                  longitude = indiceColuna(c, u"LONGITUDE"_s),
                  horaInicial = indiceColuna(c, u"HORA_INICIAL"_s),
                  horaFinal = indiceColuna(c, u"HORA_FINAL"_s), cnpj = indiceColuna(c, u"CNPJ"_s);

        ArquivoTextoAnsi &arquivo = g.criaArquivo(u"REMESSA_CLIENTE"_s);
        g.iniciaProgresso(c.linhas());
        // Names and places lose their accents and the characters the planners cannot read (the comma
        // before the street's number among them).
        auto semAcentos = [&](int coluna, int largura) {
            return formataCampo(RemoveAcentos(textoColuna(c, coluna), true), TipoCampo::A, largura);
        };
        auto campo = [&](int coluna, int largura) {
            return formataCampo(textoColuna(c, coluna), TipoCampo::A, largura);
        };
        auto coordenada = [&](int coluna) {
            QString valor = textoColuna(c, coluna);
            if (coordenadas == CoordenadasCliente::ComVirgula)
                valor.replace(u'.', u',');
            return formataCampo(valor, TipoCampo::A, 10);
        };
        while (c.proxima()) {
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

ResultadoRemessa geraRemessaClienteRoadnet(const ContextoRemessa &contexto,
                                           const ConsultaClientes &consulta) {
    return geraRemessaCliente(contexto, consulta, CoordenadasCliente::ComVirgula,
                              {false, u"Arquivo gerado com sucesso!"_s});
}
