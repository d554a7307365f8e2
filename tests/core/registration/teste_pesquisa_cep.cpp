// The postal-code lookup against the simulated postal-code service: the hash and the session facts it
// sends, and the cities and postal codes it keeps.

#include "BancoTeste.h"
#include "ServicoSimulado.h"
#include "common/bd/RotinasBanco.h"
#include "registration/PesquisaCep.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kCaminho = u"/WS/ConsultaCepWS.dll/soap/IVRKCep"_s;

class PesquisaCepTeste : public ::testing::Test {
protected:
    void SetUp() override {
        t.executa(u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, cgc) "
                  "VALUES (1, 'Bom Sabor', '11.222.333/0001-81');"
                  "INSERT INTO kovra_fin.cidade VALUES (1, 1, 'São Paulo', 'SP', 3550308), "
                  "(2, 2, 'Bom Jesus', 'RS', 4302303);"
                  "INSERT INTO kovra_fin.cep VALUES ('01042-001', 'Rua Antiga', 1, 'Centro');"
                  "SELECT setval('kovra_fin.sq_cidade', 40)"_s);
        DefineEmpresaSessao(t.banco(), 1);
        identificacao = t.nomeBanco().toUpper() + u"11222333000181"_s;
        servico = std::make_unique<ServicoSimulado>(QStringList{u"cep:"_s + identificacao + u":Xy1234567"_s});
        configura(u"1234567"_s);
    }
    void configura(const QString &sufixo) {
        configuracao.reset();
        configuracao = std::make_unique<ConfiguracaoWeb>(
            30, u"[Cep]\nEndereco=%1%2\nPrefixoHash=Xy\nSufixoHash=%3\n"_s.arg(servico->urlBase(), kCaminho,
                                                                               sufixo));
    }
    QString cidades() const {
        return t
            .valor(u"SELECT string_agg(id_cidade || ' ' || codigo || ' ' || descricao || ' ' || uf || ' ' || "
                   "codigo_municipio_ibge, ', ' ORDER BY id_cidade) FROM kovra_fin.cidade"_s)
            .toString();
    }
    QString ceps() const {
        return t
            .valor(
                u"SELECT string_agg(cep || ' ' || logradouro || ' ' || codigo_cidade || ' ' || bairro, ', ' "
                "ORDER BY cep) FROM kovra_fin.cep"_s)
            .toString();
    }

    BancoTeste t;
    QString identificacao;
    std::unique_ptr<ServicoSimulado> servico;
    std::unique_ptr<ConfiguracaoWeb> configuracao;
};

TEST(HashAutenticacao, MD5EmHexadecimalMaiusculo) {
    // MD5("abc"), the digest's published test value.
    EXPECT_EQ(HashAutenticacao(u"b"_s, u"a"_s, u"c"_s), u"900150983CD24FB0D6963F7D28E17F72"_s);
}

// The request carries the hash of the company's identification and the session's facts, in RPC form.
TEST_F(PesquisaCepTeste, EnviaOHashEOsDadosDaSessao) {
    EXPECT_EQ(IdentificacaoEmpresa(t.banco()), identificacao);
    const QString info = InfoSessao(t.banco());
    EXPECT_TRUE(QRegularExpression(u"^SR:\\S+ CL:\\S+ DB:%1 U:\\S+ UC:\\S+$"_s.arg(t.nomeBanco()))
                    .match(info)
                    .hasMatch())
        << info.toStdString();

    PesquisaCep p(t.banco());
    EXPECT_EQ(p.Consulta(u"78000-000"_s), ResultadoConsultaCep::Encontrado);
    const auto r = servico->requisicoes(kCaminho);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].cabecalhos.value(u"soapaction"_s), u"\"urn:U_VRK-IVRKCep#ConsultaCep\""_s);
    const QString corpo = QString::fromUtf8(r[0].corpo);
    EXPECT_TRUE(corpo.contains(u"<cep xsi:type=\"xsd:string\">78000000</cep>"_s)) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(u"<pInfo xsi:type=\"xsd:string\">"_s + info + u"</pInfo>"_s));
    EXPECT_TRUE(corpo.contains(HashAutenticacao(identificacao + u"4"_s, u"Xy"_s, u"1234567"_s)));
}

// A postal code resolves to its address; its city is found by name and state or created with the
// service's code, and the postal code is stored once.
TEST_F(PesquisaCepTeste, ConsultaMantemCidadesECeps) {
    struct Caso {
        QString cep;
        int resultado;
        QString dados; // CEP|Endereco|Bairro|Municipio|UF|CodigoMunicipio|IDCidade
    };
    const Caso casos[] = {
        {u"78000-000"_s, 0, u"78000-000|Praça Alencastro|Centro|Cuiabá|MT|5103403|41"_s},
        {u"01042-001"_s, 0, u"01042-001|Rua Barão de Itapetininga|República|São Paulo|SP|3550308|1"_s},
        {u"95290-000"_s, 0, u"95290-000|Avenida Frei Bernardo|Centro|Bom Jesus|RS|4302303|2"_s},
        {u"64900-000"_s, 0, u"64900-000|Rua Joaquim Pereira|Centro|Bom Jesus|PI|2201903|42"_s},
        {u"78000-000"_s, 0, u"78000-000|Praça Alencastro|Centro|Cuiabá|MT|5103403|41"_s},
        {u"99999-999"_s, -1, u"||||||0"_s},
    };
    PesquisaCep p(t.banco());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cep.toStdString());
        EXPECT_EQ(p.Consulta(c.cep), c.resultado);
        const TDadosCEP &d = p.Dados();
        EXPECT_EQ(QStringList({d.CEP, d.Endereco, d.Bairro, d.Municipio, d.UF, d.CodigoMunicipio,
                               QString::number(d.IDCidade)})
                      .join(u'|'),
                  c.dados);
    }
    EXPECT_EQ(cidades(), u"1 1 São Paulo SP 3550308, 2 2 Bom Jesus RS 4302303, 41 41 Cuiabá MT 5103403, "
                         "42 42 Bom Jesus PI 2201903"_s);
    EXPECT_EQ(ceps(), u"01042-001 Rua Antiga 1 Centro, 64900-000 Rua Joaquim Pereira 42 Centro, "
                      "78000-000 Praça Alencastro 41 Centro, 95290-000 Avenida Frei Bernardo 2 Centro"_s);
}

// A refused hash or an unreachable service is 9, and nothing is written.
TEST_F(PesquisaCepTeste, FalhaDoServicoDa9) {
    configura(u"7654321"_s);
    PesquisaCep p(t.banco());
    EXPECT_EQ(p.Consulta(u"78000-000"_s), ResultadoConsultaCep::FalhaServico);
    servico->falha(u"POST"_s, kCaminho, 503);
    configura(u"1234567"_s);
    EXPECT_EQ(p.Consulta(u"78000-000"_s), ResultadoConsultaCep::FalhaServico);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_fin.cidade"_s).toInt(), 2);
    EXPECT_THROW(p.ConsultaEndereco(u"Rua"_s, {}, {}, {}, 30), std::exception);
    // A reply that is not a SOAP envelope (a proxy's HTML page, plain text) is the service failing, not
    // a postal code it does not know.
    for (const QByteArray &corpo : {QByteArray("<html><body>Gateway</body></html>"), QByteArray("ok")}) {
        servico->limpa();
        servico->falha(u"POST"_s, kCaminho, 200, corpo);
        EXPECT_EQ(p.Consulta(u"78000-000"_s), ResultadoConsultaCep::FalhaServico) << corpo.constData();
    }
}

// The search by address passes the limit and lists the entries as received, postal codes hyphenated.
TEST_F(PesquisaCepTeste, PesquisaPorEndereco) {
    PesquisaCep p(t.banco());
    const CepStructArray lista = p.ConsultaEndereco({}, u"centro"_s, u"Bom Jesus"_s, {}, 30);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].cep + u' ' + lista[0].uf, u"95290-000 RS"_s);
    EXPECT_EQ(lista[1].cep + u' ' + lista[1].uf, u"64900-000 PI"_s);
    EXPECT_TRUE(servico->requisicoes(kCaminho)[0].corpo.contains("<limit xsi:type=\"xsd:int\">30</limit>"));
    EXPECT_EQ(p.ConsultaEndereco({}, {}, {}, u"MT"_s, 1).size(), 1u);
}

} // namespace
