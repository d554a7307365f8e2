// The SEFAZ registration query against the simulated fiscal-document server: what the server receives, how
// each reply is read, the one-day cache, and that a query without an answer never passes for a checked
// client.

#include "BancoTeste.h"
#include "ServicoSimulado.h"
#include "common/bd/RotinasBanco.h"
#include "registration/ConsultaSefaz.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The password holds a ':' on purpose of the format: basic authentication joins user and password
// with ':', and only the first one separates them, so the rest must reach the server intact.
const QString kSenha = u"S3nh@:edoc-secreta"_s;
const QString kConscad = u"/ManagerAPIWeb/nfe/conscad"_s;
// The simulated server answers by the 8th digit of the document: 0 enabled, 9 not enabled.
const QString kHabilitado = u"12345670000155"_s;
const QString kNaoHabilitado = u"12345679000155"_s;

// Both markers are filled by one two-argument arg(), in a single pass, so a '%' sequence inside
// the blocks is left as it is.
QString resposta(const QString &cStat, const QString &blocos) {
    return uR"(<?xml version="1.0" encoding="UTF-8"?><retConsCad versao="2.00"><infCons><cStat>%1</cStat>)"
           uR"(<xMotivo>Consulta cadastro</xMotivo><UF>SP</UF>%2</infCons></retConsCad>)"_s.arg(cStat,
                                                                                                blocos);
}

// A null cSit leaves the whole element out, which is how a reply without a status is built; an
// empty but non-null one would still write the tag. The texts go in unescaped, so the caller
// writes entities such as &amp;amp; itself. The CNPJ is fixed, whichever document the reply is
// seeded for.
QString bloco(const QString &ie, const QString &cSit, const QString &nome, const QString &ender = QString()) {
    return u"<infCad><IE>%1</IE><CNPJ>44555666000177</CNPJ><UF>SP</UF>%2<xNome>%3</xNome>%4</infCad>"_s.arg(
        ie, cSit.isNull() ? QString() : u"<cSit>"_s + cSit + u"</cSit>"_s, nome, ender);
}

// GoogleTest builds a new fixture for each test, so the request, connection and cache counts start
// from that test's own server and database members.
class ConsultaSefazTeste : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows are chosen for the cases below: two cities share the code 3550308 but differ in
        // state, and the client's registration is stored with dots, while the replies carry digits
        // only. The first arg() puts the simulated server's port in %1, the second the password in
        // %2.
        t.executa(
            u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, cgc) "
            "VALUES (1, 'Bom Sabor', '11.222.333/0001-81');"
            "INSERT INTO kovra_nfe.parametros VALUES (1, 'https://localhost', %1, 'G1', 'usuario', '%2');"
            "INSERT INTO kovra_fin.cidade VALUES (1, 1, 'São Paulo', 'SP', 3550308), "
            "(2, 2, 'São Paulo do Oeste', 'RJ', 3550308);"
            "INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, "
            "inscricao_estadual) "
            "VALUES (10, 'Cliente', 'J', '44.555.666/0001-77', '333.333.333.333')"_s.arg(servico.porta())
                .arg(kSenha));
        DefineEmpresaSessao(t.banco(), 1);
    }

    // The reply the server gives for the document.
    void semeia(const QString &documento, const QString &xml) {
        // The escaped reply already brings its own quotes, so %2 stands without them.
        servico.semeia(u"edoc"_s, u"respostas"_s,
                       u"{\"%1\":%2}"_s.arg(documento, QString::fromUtf8(QJsonEscapado(xml))).toUtf8());
    }
    // Returns a quoted JSON string: a"b becomes "a\"b", and accented letters stay as UTF-8. Only
    // quotes and backslashes are escaped, and each UTF-16 unit is converted alone, so the text
    // must have no control characters and nothing that needs a surrogate pair.
    static QByteArray QJsonEscapado(const QString &texto) {
        QByteArray r = "\"";
        for (const QChar c : texto) {
            if (c == u'"' || c == u'\\')
                r += '\\';
            r += QString(c).toUtf8();
        }
        return r + '"';
    }

    std::unique_ptr<ConsultaCadastro> consulta() const {
        // The false makes Qt hand over the registered connection without trying to open it.
        return criaConsultaCadastro(QSqlDatabase::database(t.nomeConexao(), false));
    }
    int requisicoes() const { return static_cast<int>(servico.requisicoes(kConscad).size()); }
    int linhasCache() const { return t.valor(u"SELECT count(*) FROM kovra.cache_cadastro"_s).toInt(); }

    BancoTeste t;
    // The server's credentials are fixed here, while the query reads its own from
    // kovra_nfe.parametros; changing only the table therefore gives a refused login.
    ServicoSimulado servico{{u"edoc:usuario:"_s + kSenha}};
    ConfiguracaoWeb configuracao;
};

// The request: path, query keys, the three headers and basic authentication; the labels the dialog shows
// from an enabled registration.
TEST_F(ConsultaSefazTeste, PedeAoServidorDaEmpresaEMostraOCadastroHabilitado) {
    ConsultaSefaz c(t.banco());
    QStringList passos;
    c.defineProgresso([&passos](const QString &texto) { passos << texto; });
    EXPECT_EQ(c.ConsultaCNPJ(1, kHabilitado, u"SP"_s), ResultadoConsultaSefaz::Habilitado);

    const auto r = servico.requisicoes(kConscad);
    // An assertion that stops the test, because the lines below index r[0].
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].metodo, u"GET"_s);
    // The company's CNPJ travels with its punctuation, so its '/' is percent-encoded as %2F in the
    // query; the consulted document goes as digits only. The cnpj header below carries the same
    // company value unencoded.
    EXPECT_EQ(r[0].consulta, u"grupo=G1&cnpj=11.222.333%2F0001-81&CNPJConsCad=12345670000155&UF=SP"_s);
    EXPECT_EQ(r[0].cabecalhos.value(u"encode"_s), u"true"_s);
    EXPECT_EQ(r[0].cabecalhos.value(u"cnpj"_s), u"11.222.333/0001-81"_s);
    EXPECT_EQ(r[0].cabecalhos.value(u"grupo"_s), u"G1"_s);
    EXPECT_EQ(r[0].cabecalhos.value(u"authorization"_s),
              u"Basic "_s + QString::fromLatin1((u"usuario:"_s + kSenha).toUtf8().toBase64()));

    const TXMLCadastro &x = c.XMLCadastro();
    EXPECT_EQ(x.SituacaoRetorno, u"111"_s);
    EXPECT_EQ(x.Nome, u"COMERCIO DE ALIMENTOS 12345670 & CIA LTDA"_s);
    EXPECT_EQ(x.Fantasia, u"MERCEARIA SÃO JOÃO"_s);
    EXPECT_EQ(c.rotulos().endereco, u"RUA DAS PALMEIRAS, LOJA 2 120 CENTRO SAO PAULO-SP"_s);
    EXPECT_EQ(c.rotulos().cep, u"01042-001"_s);
    // Compared before the second query, since the callback stays set and further steps would be
    // added to the same list.
    EXPECT_EQ(passos, (QStringList{u"Incializando variáveis de ambiente"_s,
                                   u"Manager eDoc Consultando Sefaz"_s, u"Analisando retorno"_s,
                                   u"Retorno: 111 - Consulta cadastro com uma ocorrencia"_s}));

    EXPECT_EQ(c.ConsultaCNPJ(1, kNaoHabilitado, u"SP"_s), ResultadoConsultaSefaz::NaoHabilitado);
}

// Each reply as the query reads it: the result code and the fields the caller keeps.
TEST_F(ConsultaSefazTeste, LeCadaRespostaDoServidor) {
    // Mixes a named HTML entity, which plain XML does not define, with decimal and hexadecimal
    // references. &Atilde; is the capital and &#227; the small letter, hence the expected "SÃO
    // JOãO". %1 is the city name and %2 the postal code.
    const QString ender =
        u"<ender><xLgr>AV. S&Atilde;O JO&#227;O</xLgr><nro>5</nro><xBairro>VILA &#xC9;DEN</xBairro>"
        "<cMun>3550308</cMun><xMun>%1</xMun><CEP>%2</CEP></ender>"_s;
    // nome labels the case in the trace; nome_ is the client name expected from the reply.
    struct Caso {
        const char *nome;
        QString xml;
        int resultado;
        QString situacaoRetorno, motivo, ie, nome_, endereco, cidade, cep;
    };
    // With 112 the expected block follows an order: the one with the client's own registration
    // wins, even when not enabled and followed by an enabled one (333333333333, result 1); then
    // the enabled one (8, result 0); with neither, the last (8, result 1). With no block the
    // result is 0 and the fields stay empty. A city sent as "-" is taken from the table by code
    // 3550308 and state, giving the SP row and not the RJ one; a real name is kept as received.
    const Caso casos[] = {
        {"111 habilitado com entidades",
         resposta(u"111"_s,
                  bloco(u"1"_s, u"1"_s, u"A &amp; B &lt;C&gt;"_s, ender.arg(u"-"_s, u"01042-001"_s))),
         0, u"111"_s, u"Consulta cadastro"_s, u"1"_s, u"A & B <C>"_s, u"AV. SÃO JOãO"_s, u"São Paulo"_s,
         u"01042-001"_s},
        {"111 sem cSit",
         resposta(u"111"_s, bloco(u"1"_s, QString(), u"X"_s)),
         1,
         u"111"_s,
         u"Consulta cadastro"_s,
         u"1"_s,
         u"X"_s,
         {},
         {},
         {}},
        {"112 habilitado no segundo bloco",
         resposta(u"112"_s,
                  bloco(u"7"_s, u"0"_s, u"PRIMEIRO"_s) +
                      bloco(u"8"_s, u"1"_s, u"SEGUNDO"_s, ender.arg(u"SAO PAULO"_s, u"01042001"_s))),
         0, u"112"_s, u"Consulta cadastro"_s, u"8"_s, u"SEGUNDO"_s, u"AV. SÃO JOãO"_s, u"SAO PAULO"_s,
         u"01042-001"_s},
        {"112 com a inscrição do cliente no segundo bloco",
         resposta(u"112"_s, bloco(u"7"_s, u"0"_s, u"PRIMEIRO"_s) +
                                bloco(u"333333333333"_s, u"0"_s, u"DO CLIENTE"_s) +
                                bloco(u"9"_s, u"1"_s, u"TERCEIRO"_s)),
         1,
         u"112"_s,
         u"Consulta cadastro"_s,
         u"333333333333"_s,
         u"DO CLIENTE"_s,
         {},
         {},
         {}},
        {"112 nenhum habilitado",
         resposta(u"112"_s, bloco(u"7"_s, u"0"_s, u"A"_s) + bloco(u"8"_s, u"2"_s, u"B"_s)),
         1,
         u"112"_s,
         u"Consulta cadastro"_s,
         u"8"_s,
         u"B"_s,
         {},
         {},
         {}},
        {"112 sem bloco", resposta(u"112"_s, {}), 0, u"112"_s, u"Consulta cadastro"_s, {}, {}, {}, {}, {}},
        {"exceção do servidor", u"EspdManNFeException|Erro;"_s, 9, {}, u"Erro"_s, {}, {}, {}, {}, {}},
        {"status desconhecido",
         resposta(u"259"_s, {}),
         9,
         u"259"_s,
         u"Consulta cadastro"_s,
         {},
         {},
         {},
         {},
         {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // All cases ask for the same document and state, so a reply kept by one case would answer
        // the next without reaching the server.
        t.executa(u"DELETE FROM kovra.cache_cadastro"_s);
        semeia(u"44555666000177"_s, caso.xml);
        auto c = consulta();
        EXPECT_EQ(c->ConsultaCNPJ(1, u"44555666000177"_s, u"SP"_s), caso.resultado);
        const TXMLCadastro &x = c->XMLCadastro();
        // The raw reply is kept even when it is not XML, as in the exception case.
        EXPECT_EQ(x.XML, caso.xml);
        EXPECT_EQ(x.SituacaoRetorno, caso.situacaoRetorno);
        EXPECT_EQ(x.MotivoRetorno, caso.motivo);
        EXPECT_EQ(x.IE, caso.ie);
        EXPECT_EQ(x.Nome, caso.nome_);
        EXPECT_EQ(x.Endereco, caso.endereco);
        EXPECT_EQ(x.Cidade, caso.cidade);
        EXPECT_EQ(x.CEP, caso.cep);
    }
}

// A reply is kept a day: the same client again asks nothing; a reply without cStat, one older than a day
// and one too long to keep send the query to the server again.
TEST_F(ConsultaSefazTeste, GuardaARespostaPorUmDia) {
    auto c = consulta();
    EXPECT_EQ(c->ConsultaCNPJ(1, kHabilitado, u"SP"_s), 0);
    EXPECT_EQ(c->ConsultaCNPJ(1, kHabilitado, u"SP"_s), 0);
    EXPECT_EQ(requisicoes(), 1);
    // The fields are filled from the kept reply just as from a fresh one.
    EXPECT_EQ(c->XMLCadastro().Nome, u"COMERCIO DE ALIMENTOS 12345670 & CIA LTDA"_s);
    // Another state is another query.
    EXPECT_EQ(c->ConsultaCNPJ(1, kHabilitado, u"MG"_s), 0);
    EXPECT_EQ(requisicoes(), 2);
    EXPECT_EQ(linhasCache(), 2);

    // Only the SP row is aged, to an hour past the limit; the MG row stays as it was.
    t.executa(
        u"UPDATE kovra.cache_cadastro SET data = LOCALTIMESTAMP(0) - interval '25 hours' WHERE uf = 'SP'"_s);
    EXPECT_EQ(c->ConsultaCNPJ(1, kHabilitado, u"SP"_s), 0);
    EXPECT_EQ(requisicoes(), 3);
    // One SP row dated within the last minute shows that the new reply was stored with a new time.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.cache_cadastro WHERE uf = 'SP' "
                      "AND data >= LOCALTIMESTAMP(0) - interval '1 minute'"_s)
                  .toInt(),
              1);

    // Rows the program did not write: one without cStat is not taken.
    t.executa(
        u"DELETE FROM kovra.cache_cadastro;"
        "INSERT INTO kovra.cache_cadastro (cnpj, uf, xml) VALUES ('%1', 'SP', '<xMotivo>sem status</xMotivo>')"_s
            .arg(kNaoHabilitado));
    // The planted row is fresh, so its age cannot be what rejects it: the result 1 comes from the
    // server, as the fourth request confirms.
    EXPECT_EQ(c->ConsultaCNPJ(1, kNaoHabilitado, u"SP"_s), 1);
    EXPECT_EQ(requisicoes(), 4);
    // The queries of one object, as a check of many clients makes them, share one connection.
    EXPECT_EQ(servico.conexoes(), 1);

    // Neither a server-side exception nor a reply over 4000 characters is kept.
    semeia(u"44555666000177"_s, u"EXCEPTION|Falha;"_s);
    c->ConsultaCNPJ(1, u"44555666000177"_s, u"SP"_s);
    // The name alone has 4000 characters, so with its tags the reply passes the limit; the caller
    // must still receive the name whole.
    const QString longa = resposta(u"111"_s, bloco(u"1"_s, u"1"_s, QString(4000, u'N')));
    semeia(u"44555666000188"_s, longa);
    EXPECT_EQ(c->ConsultaCNPJ(1, u"44555666000188"_s, u"SP"_s), 0);
    EXPECT_EQ(c->XMLCadastro().Nome.size(), 4000);
    // The prefix covers both documents just queried, the ones ending in 77 and in 88.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.cache_cadastro WHERE cnpj LIKE '445556660001%'"_s).toInt(),
              0);
}

// Whatever keeps the answer from coming, the client is "not consulted" (9), never enabled or exempt, and the
// reason never carries the server's password.
TEST_F(ConsultaSefazTeste, ConsultaSemRespostaNaoPassaPorVerificada) {
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString motivo; // a part of MotivoRetorno
    };
    // An empty motivo matches any text, so the last two cases only require some reason, whose
    // wording depends on the network layer.
    const Caso casos[] = {
        {"sem parâmetros", [&] { t.executa(u"DELETE FROM kovra_nfe.parametros"_s); },
         u"Parametros NFE não configurado para a empresa"_s},
        {"senha errada", [&] { t.executa(u"UPDATE kovra_nfe.parametros SET edoc_senha = 'outra'"_s); },
         u"HTTP 401"_s},
        {"erro do servidor", [&] { servico.falha(u"GET"_s, kConscad, 500); }, u"HTTP 500"_s},
        // the server's own exception behind an HTTP error: its words alone, no status and no markers
        {"exceção do servidor",
         [&] { servico.falha(u"GET"_s, kConscad, 400, "EXCEPTION|UF informada não atendida;"); },
         u"UF informada não atendida"_s},
        {"servidor fora do ar", [&] { t.executa(u"UPDATE kovra_nfe.parametros SET edoc_porta = 1"_s); }, {}},
        {"servidor que não responde", [&] { servico.lento(kConscad, 3000); }, {}},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Puts back the row that an earlier case may have deleted or altered. This and limpa()
        // must come before prepara(), or they would undo the failure being set up.
        t.executa(
            u"DELETE FROM kovra_nfe.parametros;"
            "INSERT INTO kovra_nfe.parametros VALUES (1, 'https://localhost', %1, 'G1', 'usuario', '%2')"_s
                .arg(servico.porta())
                .arg(kSenha));
        servico.limpa();
        caso.prepara();
        auto c = consulta();
        // the server's 12 s, shortened: the reply that never comes is waited for 1 s
        static_cast<ConsultaSefaz &>(*c).defineTempoLeitura(1000);
        EXPECT_EQ(c->ConsultaCNPJ(1, kHabilitado, u"SP"_s), ResultadoConsultaSefaz::NaoConsultado);
        const TXMLCadastro &x = c->XMLCadastro();
        EXPECT_TRUE(x.SituacaoRetorno.isEmpty());
        EXPECT_FALSE(x.MotivoRetorno.isEmpty());
        EXPECT_TRUE(x.MotivoRetorno.contains(caso.motivo)) << x.MotivoRetorno.toStdString();
        EXPECT_FALSE(x.MotivoRetorno.contains(u"EXCEPTION"_s) || x.MotivoRetorno.contains(u'|'));
        EXPECT_FALSE(x.MotivoRetorno.contains(kSenha));
        // No case gets an answer, so the cache must stay empty through the whole loop without
        // being cleared.
        EXPECT_EQ(linhasCache(), 0);
    }
}

TEST(EnderecoEdoc, PoeOEsquemaQuandoFaltaEAPorta) {
    // The port is always written, even 443 with https, where it is the default; only a missing
    // scheme is filled in, with http.
    EXPECT_EQ(EnderecoBaseEdoc(u"edoc.local"_s, u"8080"_s), u"http://edoc.local:8080"_s);
    EXPECT_EQ(EnderecoBaseEdoc(u"https://edoc.local"_s, u"443"_s), u"https://edoc.local:443"_s);
    EXPECT_EQ(FormataCep(u"78000000"_s), u"78000-000"_s);
}

} // namespace
