/*
 * Looks up a Brazilian postal code, or searches for codes by address. Any address option selects
 * the search, which prints a table; otherwise the positional argument must yield eight digits and
 * one address is printed. The search returns 0 even when its table has no rows, while a single
 * code that is not found returns kFalha.
 */
#include "OpcoesCli.h"
#include "TabelaTerminal.h"
#include "comandos/Comandos.h"

#include "common/Erros.h"
#include "common/RotinasTexto.h"
#include "registration/ConsultaSefaz.h"
#include "registration/PesquisaCep.h"

namespace {

// The address search: one line per postal code, in the order the service gave them.
int pesquisaEndereco(PesquisaCep &pesquisa, const OpcoesCli &opcoes, QTextStream &saida) {
    bool ok = true;
    // The default goes through the same conversion as a given value. "abc" fails to convert, "0"
    // and "-5" convert but are refused by the range test.
    const int limite = opcoes.valor(QStringLiteral("--limite")).value_or(QStringLiteral("30")).toInt(&ok);
    if (!ok || limite <= 0)
        throw Erro(QStringLiteral("O limite deve ser um número positivo."));
    // An option that was not given becomes an empty text, so the search receives all four fields
    // whichever were typed.
    const auto texto = [&opcoes](const char *nome) {
        return opcoes.valor(QString::fromLatin1(nome)).value_or(QString()).toUpper();
    };
    const CepStructArray lista = pesquisa.ConsultaEndereco(texto("--endereco"), texto("--bairro"),
                                                           texto("--municipio"), texto("--uf"), limite);
    using Coluna = TabelaTerminal::Coluna;
    // Trimming is off: a row with an empty first value keeps its nine blanks, and the address
    // stays in its column. The last column has width 0 and so gets no padding.
    TabelaTerminal tabela(
        {Coluna::deLargura(QStringLiteral("CEP"), 9), Coluna::deLargura(QStringLiteral("Endereço"), 40),
         Coluna::deLargura(QStringLiteral("Bairro"), 25), Coluna::deLargura(QStringLiteral("Município"), 25),
         Coluna::deLargura(QStringLiteral("UF"), 0)},
        false);
    for (const CepStruct &c : lista)
        tabela.adiciona({c.cep, c.endereco, c.bairro, c.nome_munic, c.uf});
    tabela.imprime(saida);
    return 0;
}

} // namespace

int comandoCep(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &) {
    PesquisaCep pesquisa(banco);
    // One of these options is enough, and it takes precedence over a positional code, which is
    // then not read.
    if (opcoes.possui(QStringLiteral("--endereco")) || opcoes.possui(QStringLiteral("--bairro")) ||
        opcoes.possui(QStringLiteral("--municipio")) || opcoes.possui(QStringLiteral("--uf")))
        return pesquisaEndereco(pesquisa, opcoes, saida);

    const QString digitos = SomenteNumeros(opcoes.posicional());
    if (digitos.size() != 8)
        throw Erro(QStringLiteral("Informe o CEP com oito dígitos (00000-000) ou a pesquisa por endereço."));
    // Three outcomes follow: found, not found, and whatever else comes back, which is reported as
    // a communication problem.
    const int resultado = pesquisa.Consulta(FormataCep(digitos));
    if (resultado == ResultadoConsultaCep::Encontrado) {
        // The data is read only after a successful lookup. The city's number is formatted with no
        // decimals and no exponent.
        const TDadosCEP &d = pesquisa.Dados();
        saida << "CEP: " << d.CEP << Qt::endl
              << "Endereço: " << d.Endereco << Qt::endl
              << "Bairro: " << d.Bairro << Qt::endl
              << "Município: " << d.Municipio << '-' << d.UF << " (IBGE " << d.CodigoMunicipio << ", cidade "
              << QString::number(d.IDCidade, 'f', 0) << ')' << Qt::endl;
        return 0;
    }
    if (resultado == ResultadoConsultaCep::NaoEncontrado) {
        saida << "CEP não encontrado!" << Qt::endl;
        return kFalha;
    }
    saida << "Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente "
             "consultar novamente."
          << Qt::endl;
    return kFalha;
}
