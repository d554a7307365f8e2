// Visilog's return: the reply read into the common import run (what a run keeps, stores and refuses), and
// the route service asked through the simulated services (the credentials and the period the peer
// receives, the "T" prefix, "[]", a reply that is not JSON, a SOAP fault).

#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "ServicoSimulado.h"
#include "common/Erros.h"
#include "routing/ImportacaoRotas.h"
#include "routing/Planejador.h"
#include "routing/RetornoRoteirizacao.h"
#include "routing/planejadores/visilog/LeitorVisilog.h"
#include "routing/planejadores/visilog/ServicoRotasVisilog.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Situacao = ResultadoImportacao::Situacao;
using Tipo = InteracaoTeste::Tipo;

const QString kMsgErro = u"Não foi possível importar o arquivo. Ocorreu o seguinte erro: "_s;
const QString kCaminho = u"/visilog/VisiLog_Rotas_PRO_WS.asmx"_s;

// The Roadnet fixture's orders and fleet given to the Visilog company (2): released orders 1001-1012, a
// cancelled 1013, 1015 of another company, 1016 already on manifest 900; vehicles ABC1D23 and DEF-4567,
// whose owner is carrier 7.
class RetornoVisilog : public ::testing::Test {
protected:
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        t.executa(
            u"UPDATE kovra_ven.pedido SET codigo_empresa = 2 WHERE codigo_empresa = 5;"
            "UPDATE kovra_ven.romaneio SET codigo_empresa = 2 WHERE sequencial_romaneio = 900;"
            "UPDATE kovra_ven.parametros SET usuario_ws_visilog = 'serra', senha_ws_visilog = 'demo', "
            "frete_padrao = '1' WHERE codigo_empresa = 2;"
            "INSERT INTO kovra_ven.entidade (id_entidade, nome, cpf_cnpj, tipo_entidade) "
            "VALUES (50, 'Frota Própria', '11.222.333/0001-81', 'J');"
            "INSERT INTO kovra_ven.transportadora (sequencial_transportadora, id_entidade) VALUES (7, 50);"_s);
    }

    QString texto(const QString &sql) const { return t.valor(sql).toString(); }

    // Everything a run may write, in one line.
    QString estado() const {
        return texto(u"SELECT (SELECT count(*) FROM kovra_ven.retorno_roteirizador) || '/' || "
                     "(SELECT count(*) FROM kovra_ven.romaneio) || '/' || "
                     "(SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido) || '/' || "
                     "(SELECT count(*) FROM kovra_ven.retorno_roteirizador_inconsis) || '/' || "
                     "(SELECT count(*) FROM kovra_ven.pedido WHERE usuario_inclusao_romaneio IS NOT NULL)"_s);
    }

    BancoTeste t;
    InteracaoTeste interacao;
};

// ---------------------------------------------------------------------------------------- the reply read

// One reply with every kind of route: the valid route is committed with loading sequences from the stop
// count, the route without plate and the refused stops are stored as inconsistencies, the unknown vehicle
// is told without counting, and the route whose stops all failed leaves no manifest.
TEST_F(RetornoVisilog, GravaAsRotasValidasEGuardaAsInconsistencias) {
    const QString resposta = uR"([
      {"ROT_CODROTA":"R1","ROT_PLACA":"ABC-1D23","ROT_LISTPED":[
        {"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":"R1"},
        {"PED_DOC":"1002","PED_ROTA_SEQ":2,"PED_ROTA":11},
        {"PED_DOC":1003,"PED_ROTA_SEQ":3,"PED_ROTA":"R1"}]},
      {"ROT_CODROTA":"R2","ROT_PLACA":null,"ROT_LISTPED":[{"PED_DOC":1004}]},
      {"ROT_CODROTA":"R3","ROT_PLACA":"ZZZ9Z99","ROT_LISTPED":[{"PED_DOC":1005,"PED_ROTA_SEQ":1,"PED_ROTA":"R3"}]},
      {"ROT_CODROTA":"R4","ROT_PLACA":"DEF4567","ROT_LISTPED":[
        {"PED_DOC":1013,"PED_ROTA_SEQ":1},{"PED_DOC":1015,"PED_ROTA_SEQ":2},{"PED_DOC":1016,"PED_ROTA_SEQ":3}]}
    ])"_s;
    ImportacaoRotas importacao(t.banco(), interacao);
    const ResultadoImportacao r = processaRetornoVisilog(importacao, resposta, 2);

    EXPECT_EQ(r.situacao, Situacao::ComInconsistencias);
    ASSERT_GT(r.idRetorno, 0);
    EXPECT_EQ(importacao.contagemInconsistencias(), 4);
    EXPECT_EQ(interacao.textos(Tipo::Erro),
              QStringList{u"Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! "
                          "Favor verique."_s});
    EXPECT_EQ(
        texto(u"SELECT concat_ws('|', nome_arquivo, situacao, arquivo IS NULL) "
              "FROM kovra_ven.retorno_roteirizador WHERE id_retorno_roteirizador = %1"_s.arg(r.idRetorno)),
        u"WSVisilog.txt|F|t"_s);
    // Manifest 1002 was drawn for the route without plate and never written; 1004 lost all its stops.
    EXPECT_EQ(
        texto(u"SELECT string_agg(concat_ws(':', sequencial_romaneio, tipo_transporte, codigo_veiculo, "
              "placa_veiculo, coalesce(sequencial_transportadora::text, '-'), coalesce(frete, '-'), "
              "km_final::int, coalesce(valor_pedagio::text, '-'), codigo_modalidade_frete), '|' "
              "ORDER BY sequencial_romaneio) FROM kovra_ven.romaneio WHERE sequencial_romaneio > 900"_s),
        u"1001:TE:1:ABC-1D23:7:-:0:-:1|1003:TE:0:ZZZ9Z99:-:-:0:-:1"_s);
    EXPECT_EQ(texto(u"SELECT string_agg(concat_ws(':', sequencial_pedido, placa, ordem_carregamento::int, "
                    "codigo_rota_visilog), '|' ORDER BY sequencial_pedido) "
                    "FROM kovra_ven.retorno_roteirizador_pedido"_s),
              u"1001:ABC-1D23:3:R1|1002:ABC-1D23:2:11|1003:ABC-1D23:1:R1|1005:ZZZ9Z99:1:R3"_s);
    EXPECT_EQ(
        texto(u"SELECT string_agg(concat_ws(':', sequencial_pedido, sequencial_romaneio, "
              "ordem_carregamento), '|' ORDER BY sequencial_pedido) FROM kovra_ven.pedido "
              "WHERE sequencial_pedido BETWEEN 1001 AND 1005 AND usuario_inclusao_romaneio IS NOT NULL"_s),
        u"1001:1001:3|1002:1001:2|1003:1001:1|1005:1003:1"_s);
    // Stored for the operator, by order, with the day of the run.
    const QString inconsistencias =
        u"0:1002::Placa não Cadastrada para a Rota: R2|0:1003:ZZZ9Z99:Veículo não cadastrado.|"
        "1013:1004:DEF4567:O pedido está cancelado ou reprovado.|"
        "1015:1004:DEF4567:O pedido não é da empresa selecionada.|"
        "1016:1004:DEF4567:O pedido já está vinculado ao romaneio 900."_s;
    EXPECT_EQ(texto(u"SELECT string_agg(concat_ws(':', sequencial_pedido, sequencial_romaneio, "
                    "coalesce(placa, ''), descricao_inconsistencia), '|' ORDER BY sequencial_pedido, "
                    "id_inconsistencia) "
                    "FROM kovra_ven.retorno_roteirizador_inconsis WHERE codigo_empresa = 2 "
                    "AND data_importacao = date_trunc('day', data_importacao)"_s),
              inconsistencias);
    QStringList lista;
    for (const InconsistenciaImportacao &i : importacao.inconsistencias())
        lista << u"%1:%2:%3:%4"_s.arg(i.pedido).arg(i.romaneio).arg(i.placa, i.descricao);
    EXPECT_EQ(lista.join(u'|'), inconsistencias);
}

// A reply whose routes are all valid is stored and told as a success; its file is never kept.
TEST_F(RetornoVisilog, RespostaSemInconsistenciaEhGravada) {
    ImportacaoRotas importacao(t.banco(), interacao);
    const ResultadoImportacao r = processaRetornoVisilog(
        importacao,
        uR"([{"ROT_CODROTA":"9","ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":9}]}])"_s,
        2);
    EXPECT_EQ(r.situacao, Situacao::Gravado);
    EXPECT_GT(r.idRetorno, 0);
    EXPECT_EQ(interacao.textos(Tipo::Informacao), QStringList{u"Arquivo importado com sucesso!"_s});
    EXPECT_EQ(estado(), u"1/2/1/0/1"_s);
}

// A reply that cannot be read to its end, or a linked stop without its route code, ends the run with its
// reason and leaves nothing of it, also of the routes written before.
TEST_F(RetornoVisilog, ChaveAusenteOuRespostaForaDeFormaEncerraSemGravar) {
    const struct {
        QString resposta, erro;
    } casos[] = {
        {u"{}"_s, u"A resposta do Visilog não é uma lista de rotas."_s},
        {u"[1]"_s, u"A rota 1 da resposta do Visilog não é um objeto."_s},
        {uR"([{"ROT_CODROTA":"R1"}])"_s, u"A chave 'ROT_PLACA' não foi encontrada na rota 1."_s},
        {uR"([{"ROT_PLACA":""}])"_s, u"A chave 'ROT_CODROTA' não foi encontrada na rota 1."_s},
        {uR"([{"ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_ROTA_SEQ":1,"PED_ROTA":"R"}]}])"_s,
         u"A chave 'PED_DOC' não foi encontrada no pedido 1 da rota 1."_s},
        {uR"([{"ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA":"R"}]}])"_s,
         u"A chave 'PED_ROTA_SEQ' não foi encontrada no pedido 1 da rota 1."_s},
        {uR"([{"ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":"x1","PED_ROTA_SEQ":1}]}])"_s,
         u"O valor 'x1' da chave 'PED_DOC' no pedido 1 da rota 1 não é um número."_s},
        {uR"([{"ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":"R"}]},
              {"ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1002,"PED_ROTA_SEQ":1}]}])"_s,
         u"O pedido 1002 veio sem o código da rota (PED_ROTA)."_s},
    };
    const QString antes = estado();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        interacao.mensagens.clear();
        ImportacaoRotas importacao(t.banco(), interacao);
        EXPECT_EQ(processaRetornoVisilog(importacao, c.resposta, 2).situacao, Situacao::Erro);
        EXPECT_EQ(interacao.textos(Tipo::Erro), QStringList{kMsgErro + c.erro});
        EXPECT_EQ(estado(), antes);
    }
}

// ---------------------------------------------------------------------------------------- the service

class ServicoVisilog : public RetornoVisilog {
protected:
    ServicoVisilog()
        : servico({u"visilog:serra:demo"_s, uR"(visilog:ana:a"b\c)"_s}),
          configuracao(30, u"[Visilog]\nEndereco=%1%2\n"_s.arg(servico.urlBase(), kCaminho)) {}

    void semeia(const QByteArray &rotas, const QByteArray &prefixo = "\"\"") {
        servico.semeia(u"visilog"_s, u"rotas"_s, rotas);
        servico.semeia(u"visilog"_s, u"prefixo"_s, prefixo);
    }

    // "Processar Retorno" of the Visilog company for May 2024.
    RetornoRoteirizacao::ResultadoProcessamento processa(int *janelas = nullptr) {
        interacao.respostas.push_back(true);
        const auto planejador = criaPlanejador(2);
        return RetornoRoteirizacao(t.banco(), interacao)
            .processaRetorno(
                2, *planejador,
                [janelas](const ImportacaoRotas &importacao) {
                    if (janelas)
                        *janelas += 1 + int(importacao.inconsistencias().size()) * 100;
                },
                QString(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    }

    ServicoSimulado servico;
    ConfiguracaoWeb configuracao;
};

// The parameter of the request as the peer received it.
QString parametro(const QByteArray &envelope, const QString &nome) {
    QXmlStreamReader leitor(envelope);
    while (leitor.readNextStartElement() || !leitor.atEnd())
        if (leitor.isStartElement() && leitor.name() == nome)
            return leitor.readElementText();
    return u"<ausente>"_s;
}

// The credentials go as JSON: an ordinary password as it is, one with a quote and a backslash escaped, so
// the service reads the same account; the action, the empty filters and the period as the screen shows it.
TEST_F(ServicoVisilog, CredenciaisEPeriodoQueOServicoRecebe) {
    const struct {
        QString usuario, senha, seacAut;
    } casos[] = {
        {u"serra"_s, u"demo"_s,
         uR"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"demo","AUT_USUARIO":"serra"}])"_s},
        {u"ana"_s, uR"(a"b\c)"_s,
         uR"([{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"a\"b\\c","AUT_USUARIO":"ana"}])"_s},
    };
    semeia("[]");
    for (const auto &c : casos) {
        SCOPED_TRACE(c.senha.toStdString());
        EXPECT_EQ(textoSeacAut(c.usuario, c.senha), c.seacAut);
        t.executa(u"UPDATE kovra_ven.parametros SET usuario_ws_visilog = '%1', senha_ws_visilog = '%2' "
                  "WHERE codigo_empresa = 2"_s.arg(c.usuario, QString(c.senha).replace(u'\'', u"''"_s)));
        servico.limpa();
        EXPECT_EQ(consultaRotasVisilog(t.banco(), 2, QDate(2024, 5, 1), QDate(2024, 5, 31)), u"[]"_s);
        const auto recebidas = servico.requisicoes(kCaminho);
        ASSERT_EQ(recebidas.size(), 1u);
        const auto &r = recebidas.front();
        EXPECT_EQ(r.cabecalhos.value(u"soapaction"_s), u"\"http://tempuri.org/getRotasPer\""_s);
        EXPECT_EQ(parametro(r.corpo, u"SeacAut"_s), c.seacAut);
        for (const QString &vazio : {u"Lote"_s, u"status"_s, u"codRota"_s})
            EXPECT_EQ(parametro(r.corpo, vazio), QString()) << vazio.toStdString();
        EXPECT_EQ(parametro(r.corpo, u"dateI"_s), u"01/05/2024"_s);
        EXPECT_EQ(parametro(r.corpo, u"dateF"_s), u"31/05/2024"_s);
    }
}

// What the return command does with each reply: "[]" (also once "T" and the blank after it are dropped)
// is no route, a reply starting with "[" is imported whole, only the routes of the period come back, and a
// reply that is not JSON opens the empty inconsistency window with nothing stored.
TEST_F(ServicoVisilog, RespostaDoServicoNoRetorno) {
    using S = RetornoRoteirizacao::ResultadoProcessamento::Situacao;
    const QByteArray rota1001 =
        R"([{"ROT_DATA":"2024-05-10","ROT_CODROTA":"A","ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1001,"PED_ROTA_SEQ":1,"PED_ROTA":"A"}]},
            {"ROT_DATA":"2024-06-01","ROT_CODROTA":"B","ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1003,"PED_ROTA_SEQ":1,"PED_ROTA":"B"}]}])";
    const QByteArray rota1002 =
        R"([{"ROT_DATA":"2024-05-31","ROT_CODROTA":"C","ROT_PLACA":"ABC1D23","ROT_LISTPED":[{"PED_DOC":1002,"PED_ROTA_SEQ":1,"PED_ROTA":"C"}]}])";
    const struct {
        const char *nome;
        QByteArray rotas, prefixo;
        S situacao;
        Situacao importacao;
        int janelas;
        QString pedidos; // orders on a manifest afterwards
    } casos[] = {
        {"no route", "[]", "\"\"", S::SemRota, Situacao::Erro, 0, QString()},
        {"no route after the T prefix", "[]", "\"T \"", S::SemRota, Situacao::Erro, 0, QString()},
        {"a route after the T prefix", rota1001, "\"T \"", S::Importado, Situacao::Gravado, 0, u"1001"_s},
        {"a reply starting with [", rota1002, "\"\"", S::Importado, Situacao::Gravado, 0, u"1001,1002"_s},
        {"not JSON", rota1002, "\"Erro interno \"", S::Importado, Situacao::ComInconsistencias, 1,
         u"1001,1002"_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        semeia(c.rotas, c.prefixo);
        interacao.mensagens.clear();
        int janelas = 0;
        const auto r = processa(&janelas);
        EXPECT_EQ(r.situacao, c.situacao);
        if (c.situacao == S::SemRota)
            EXPECT_EQ(interacao.textos(Tipo::Aviso),
                      QStringList{u"Não foi Encontrada rotas Ativas nesse Período!"_s});
        else
            EXPECT_EQ(r.resultado.situacao, c.importacao);
        EXPECT_EQ(janelas, c.janelas);
        EXPECT_EQ(texto(u"SELECT string_agg(sequencial_pedido::text, ',' ORDER BY sequencial_pedido) "
                        "FROM kovra_ven.pedido WHERE usuario_inclusao_romaneio IS NOT NULL"_s),
                  c.pedidos);
    }
    // The reply that is not JSON told nothing and left no run.
    EXPECT_TRUE(interacao.textos(Tipo::Erro).isEmpty());
    EXPECT_TRUE(interacao.textos(Tipo::Informacao).isEmpty());
    EXPECT_EQ(texto(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s), u"2"_s);
}

// A service that answers a SOAP fault, refuses the credentials or is not configured ends the return with
// the reason, for the general error handler; nothing is imported.
TEST_F(ServicoVisilog, FalhaDoServicoChegaAoTratadorGeral) {
    semeia("[]");
    const struct {
        const char *nome;
        std::function<void()> prepara;
        QString erro;
    } casos[] = {
        {"SOAP fault",
         [this] {
             servico.falha(
                 u"POST"_s, kCaminho, 500,
                 R"(<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>Serviço em manutenção</faultstring></soap:Fault></soap:Body></soap:Envelope>)",
                 0, 1);
         },
         u"Não foi possível consultar as rotas no Visilog: Serviço em manutenção"_s},
        {"wrong password",
         [this] {
             t.executa(
                 u"UPDATE kovra_ven.parametros SET senha_ws_visilog = 'outra' WHERE codigo_empresa = 2"_s);
         },
         u"Não foi possível consultar as rotas no Visilog: Autenticação inválida."_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        try {
            processa();
            ADD_FAILURE() << "sem erro";
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), c.erro);
        }
        EXPECT_EQ(texto(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s), u"0"_s);
    }
    ConfiguracaoWeb semEndereco;
    EXPECT_THROW(consultaRotasVisilog(t.banco(), 2, QDate(2024, 5, 1), QDate(2024, 5, 31)), Erro);
}

} // namespace
