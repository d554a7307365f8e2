// The clients' registration check run before a first export, with a scripted registration query: the
// rows each answer leaves in the database and the ticks it changes in the pending list.

#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "common/Erros.h"
#include "registration/ConsultaCadastro.h"
#include "registration/ConsultaClienteSefaz.h"
#include "routing/ListaPedidos.h"

#include <QDate>
#include <QHash>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate D(2026, 12, 10);

// Answers each document with a fixed code and reply; an unknown document raises, as a broken query would.
class ConsultaRoteirizada : public ConsultaCadastro {
public:
    struct Resposta {
        int codigo;
        QString xml;
    };
    QHash<QString, Resposta> respostas;
    QStringList consultados; // "documento/uf/empresa", in order

    int ConsultaCNPJ(double codigoEmpresa, const QString &documento, const QString &uf) override {
        consultados << documento + u"/"_s + uf + u"/"_s + QString::number(codigoEmpresa);
        if (!respostas.contains(documento))
            throw Erro(u"falha da consulta"_s);
        m_xml.XML = respostas.value(documento).xml;
        return respostas.value(documento).codigo;
    }
    const TXMLCadastro &XMLCadastro() const override { return m_xml; }

private:
    TXMLCadastro m_xml;
};

class ConsultaClienteSefazTeste : public ::testing::Test {
protected:
    BancoTeste t;
    ListaPedidos pendentes{TipoListaPedidos::Pendentes};
    ConsultaRoteirizada consulta;

    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        // Clients 110..117 in SP, one a person; category 2 does not ask for the check.
        t.executa(u"INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, uf) "
                  "SELECT c, 'Cliente ' || c, CASE WHEN c = 117 THEN 'F' ELSE 'J' END, 'DOC' || c, 'SP' "
                  "FROM generate_series(110, 117) c;"
                  "INSERT INTO kovra_ven.categoria_pedido VALUES (2, 'Troca', 0)"_s);
    }
    void pedido(int numero, int cliente) {
        t.executa(
            u"SELECT teste.pedido(%1, 1, DATE '2026-12-10', p_cliente => %2); SELECT teste.item(%1, 1, 1)"_s
                .arg(numero)
                .arg(cliente));
    }
    // Opens the pending list with every order ticked but those given.
    void abre(const QVector<int> &naoMarcados = {}) {
        pendentes.abre(t.banco(), 1, D, D);
        QVector<int> marcar;
        for (int l = 0; l < pendentes.rowCount(); ++l)
            if (!naoMarcados.contains(pendentes.valor(l, u"SEQUENCIAL_PEDIDO"_s).toInt()))
                marcar << l;
        pendentes.aplicaSelecao(marcar, ListaSelecionavel::Acao::Marcar);
    }
    QList<ResultadoConsultaCliente> roda() {
        ConsultaClienteSefaz check(t.banco(), [this] {
            // the check owns what the factory gives: hand it a forwarding copy of the scripted query
            struct Encaminha : ConsultaCadastro {
                ConsultaRoteirizada *c;
                int ConsultaCNPJ(double e, const QString &d, const QString &u) override {
                    return c->ConsultaCNPJ(e, d, u);
                }
                const TXMLCadastro &XMLCadastro() const override { return c->XMLCadastro(); }
            };
            auto e = std::make_unique<Encaminha>();
            e->c = &consulta;
            return e;
        });
        return check.consultarDadosSefaz(pendentes);
    }
    bool marcado(int pedido) {
        for (int l = 0; l < pendentes.rowCount(); ++l)
            if (pendentes.valor(l, u"SEQUENCIAL_PEDIDO"_s).toInt() == pedido)
                return pendentes.selecionado(l);
        return false;
    }
    QString situacao(int pedido) {
        return t
            .valor(
                u"SELECT COALESCE(situacao_sintegra, '-') FROM kovra_ven.pedido WHERE sequencial_pedido = %1"_s
                    .arg(pedido))
            .toString();
    }
    QString ocorrencias(int cliente) {
        return t
            .valor(
                u"SELECT COALESCE(string_agg(tipo_consulta || '|' || historico, ';' ORDER BY "
                "sequencial_ocorrencia_cliente), '-') FROM kovra_fin.ocorrencia_cliente WHERE codigo_cliente = %1"_s
                    .arg(cliente))
            .toString();
    }
    int bloqueios(int cliente) {
        return t
            .valor(
                u"SELECT count(*) FROM kovra_fin.historico_bloqueio_cliente WHERE codigo_cliente = %1 AND "
                "motivo = 'NEGATIVADO - INATIVO NA SEFAZ' AND tipo = 'B' AND tipo_motivo = 7 AND usuario = "
                "current_user"_s.arg(cliente))
            .toInt();
    }
};

const QString kAutomatica = u"Z|Consulta Automática Sefaz"_s;
const QString kSemConexao =
    u"Z|Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas "
    "com conexão na Internet."_s;

// One order per answer: the line, the order's state, the client's rows and the tick each must leave. A
// query that got no answer (-1) is not consulted, never enabled.
TEST_F(ConsultaClienteSefazTeste, CadaRespostaDeixaSuasLinhasEMarcas) {
    struct Caso {
        int cliente, codigo; // codigo -99: the query raises
        QString situacao, cor, bloqueado, sintegra, ocorrencia;
        int bloqueios;
        bool continuaMarcado;
    } casos[] = {
        {110, 0, u"HABILITADO"_s, u"Green"_s, u"NÃO"_s, u"H"_s, kAutomatica, 0, true},
        {111, 1, u"BLOQUEADO"_s, u"Red"_s, u"SIM"_s, u"B"_s, kAutomatica, 1, false},
        {112, 2, u"UF sem Webservice"_s, u"Green"_s, u"NÃO"_s, u"H"_s, kAutomatica, 0, true},
        {113, -1, u"NAO CONSULTADO"_s, u"clBlack"_s, u"NÃO"_s, u"N"_s, kSemConexao, 0, true},
        {114, 9, u"NAO CONSULTADO"_s, u"clBlack"_s, u"NÃO"_s, u"N"_s, kSemConexao, 0, true},
        {115, -99, u"***ERRO NA CONSULTA A SEFAZ***"_s, u"Red"_s, u"NÃO"_s, u"-"_s, u"-"_s, 0, true},
        {117, 0, u"HABILITADO"_s, u"Green"_s, u"NÃO"_s, u"H"_s, u"-"_s, 0, true}, // a person: not queried
    };
    int numero = 1;
    for (const Caso &c : casos) {
        pedido(numero++, c.cliente);
        if (c.codigo != -99)
            consulta.respostas.insert(u"DOC"_s + QString::number(c.cliente), {c.codigo, u"<retConsCad/>"_s});
    }
    pedido(20, 110); // not ticked
    pedido(21, 110); // of a category that does not ask for the check
    t.executa(u"UPDATE kovra_ven.pedido SET codigo_categoria_pedido = 2 WHERE sequencial_pedido = 21"_s);
    abre({20});
    ASSERT_EQ(pendentes.rowCount(), 9);

    const QList<ResultadoConsultaCliente> linhas = roda();
    ASSERT_EQ(linhas.size(), std::size(casos));
    numero = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cliente);
        const ResultadoConsultaCliente &l = linhas[numero - 1];
        EXPECT_EQ(l.pedido, numero);
        EXPECT_EQ(l.cliente, ConsultaClienteSefaz::textoCliente(c.cliente, u"Carlos"_s));
        EXPECT_EQ(l.situacao, c.situacao);
        EXPECT_EQ(l.cor, c.cor);
        EXPECT_EQ(l.bloqueado, c.bloqueado);
        EXPECT_EQ(situacao(numero), c.sintegra);
        EXPECT_EQ(ocorrencias(c.cliente), c.ocorrencia);
        EXPECT_EQ(bloqueios(c.cliente), c.bloqueios);
        EXPECT_EQ(marcado(numero), c.continuaMarcado);
        ++numero;
    }
    // the person is never queried; the untouched orders are neither queried nor written
    EXPECT_FALSE(consulta.consultados.join(u","_s).contains(u"DOC117"_s));
    EXPECT_EQ(consulta.consultados.first(), u"DOC110/SP/1"_s);
    EXPECT_EQ(situacao(20), u"-"_s);
    EXPECT_EQ(situacao(21), u"-"_s);
    EXPECT_FALSE(marcado(20));
    EXPECT_TRUE(marcado(21));

    // the next refresh lists the blocked order as inconsistent, no more as pending
    pendentes.abre(t.banco(), 1, D, D);
    EXPECT_EQ(pendentes.rowCount(), 8);
}

// A query the fiscal server leaves without any reply (down, timed out) is the last one of the run: the
// clients after it are recorded as not consulted without waiting for the server again; a reply that says
// nothing useful does not stop the run.
TEST_F(ConsultaClienteSefazTeste, SemRespostaDoServidorOsSeguintesNaoSaoConsultados) {
    pedido(1, 110);
    pedido(2, 113);
    pedido(3, 111);
    pedido(4, 112);
    consulta.respostas.insert(u"DOC110"_s, {-1, u"<erro/>"_s}); // a reply: the run goes on
    consulta.respostas.insert(u"DOC113"_s, {-1, QString()});    // no reply at all
    consulta.respostas.insert(u"DOC111"_s, {1, u"<x/>"_s});
    abre();
    const QList<ResultadoConsultaCliente> linhas = roda();
    EXPECT_EQ(consulta.consultados, (QStringList{u"DOC110/SP/1"_s, u"DOC113/SP/1"_s}));
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[1].situacao, u"NAO CONSULTADO"_s);
    for (int i : {2, 3}) {
        EXPECT_EQ(linhas[i].situacao, u"NAO CONSULTADO (SEFAZ SEM RESPOSTA)"_s);
        EXPECT_EQ(linhas[i].bloqueado, u"NÃO"_s);
    }
    EXPECT_EQ(situacao(3) + situacao(4), u"NN"_s);
    EXPECT_EQ(ocorrencias(111), kSemConexao);
    EXPECT_TRUE(marcado(3)); // never blocked on a guess
}

// Each order is queried on its own: two orders of one blocked client both get their rows.
TEST_F(ConsultaClienteSefazTeste, DoisPedidosDoMesmoClienteBloqueado) {
    pedido(1, 111);
    pedido(2, 111);
    consulta.respostas.insert(u"DOC111"_s, {1, u"<x/>"_s});
    abre();
    roda();
    EXPECT_EQ(consulta.consultados.size(), 2);
    EXPECT_EQ(ocorrencias(111), kAutomatica + u";"_s + kAutomatica);
    EXPECT_EQ(bloqueios(111), 2);
    EXPECT_EQ(situacao(1) + situacao(2), u"BB"_s);
    EXPECT_FALSE(marcado(1) || marcado(2));
}

// The reply is kept as a file of CR LF lines named by the document and the day; an empty reply leaves
// no file.
TEST_F(ConsultaClienteSefazTeste, RespostaGuardadaNaOcorrencia) {
    pedido(1, 110);
    pedido(2, 113);
    consulta.respostas.insert(u"DOC110"_s, {0, u"<a>\n<b>1</b>\r\n</a>\n"_s});
    consulta.respostas.insert(u"DOC113"_s, {-1, QString()});
    abre();
    roda();
    EXPECT_EQ(t.valor(u"SELECT nome_arquivo || '|' || arquivo FROM kovra_fin.ocorrencia_cliente WHERE "
                      "codigo_cliente = 110"_s)
                  .toString(),
              u"DOC110"_s + QDate::currentDate().toString(u"ddMMyyyy"_s) +
                  u".xml|<a>\r\n<b>1</b>\r\n</a>\r\n"_s);
    EXPECT_EQ(
        t.valor(u"SELECT '[' || nome_arquivo || ']' || (arquivo IS NULL) FROM kovra_fin.ocorrencia_cliente "
                "WHERE codigo_cliente = 113"_s)
            .toString(),
        u"[]true"_s);
}

TEST_F(ConsultaClienteSefazTeste, ExistePedidoParaConsulta) {
    pedido(1, 110);
    pedido(2, 111);
    t.executa(u"UPDATE kovra_ven.pedido SET codigo_categoria_pedido = 2 WHERE sequencial_pedido = 2"_s);
    abre({1});
    EXPECT_FALSE(ConsultaClienteSefaz::existePedidoParaConsulta(pendentes)); // 1 unticked, 2 not asked
    abre();
    EXPECT_TRUE(ConsultaClienteSefaz::existePedidoParaConsulta(pendentes));
}

TEST(ConsultaClienteSefazTexto, ClienteEmOitoPosicoes) {
    EXPECT_EQ(ConsultaClienteSefaz::textoCliente(42, u"ABC"_s), u"      42-ABC"_s);
}

// Releasing orders without the check: only an employee allowed to, and then only with the login's answer.
TEST(ValidarPedidosSemConsulta, PermissaoELogin) {
    BancoTeste t;
    InteracaoTeste interacao;
    const QString aviso = u"Usuário sem permissão para Liberar Romaneio"_s;
    EXPECT_THROW(validarPedidosSemConsulta(t.banco(), interacao, [] { return true; }), AbortoSilencioso);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Aviso), QStringList{aviso});

    t.executa(
        u"INSERT INTO kovra_ven.entidade (id_entidade, nome, tipo_entidade) VALUES (1, 'Supervisor', 'F');"
        "INSERT INTO kovra_rh.funcionario (codigo_funcionario, id_entidade, funcao, username, "
        "libera_pedido_sem_sintegra) VALUES (1, 1, 'A', current_user, 0)"_s);
    EXPECT_THROW(validarPedidosSemConsulta(t.banco(), interacao, [] { return true; }), AbortoSilencioso);

    t.executa(u"UPDATE kovra_rh.funcionario SET libera_pedido_sem_sintegra = 1"_s);
    EXPECT_TRUE(validarPedidosSemConsulta(t.banco(), interacao, [] { return true; }));
    EXPECT_FALSE(validarPedidosSemConsulta(t.banco(), interacao, [] { return false; }));
    EXPECT_THROW(validarPedidosSemConsulta(t.banco(), interacao, []() -> bool { throw Erro(u"x"_s); }),
                 AbortoSilencioso);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Aviso).size(), 2);
}

} // namespace
