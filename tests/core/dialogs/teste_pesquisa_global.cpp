// The statement of the lookup dialogs and the texts of the error form, on a real database.

#include "BancoTeste.h"
#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/MensagemErro.h"
#include "dialogs/PesquisaGlobal.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the lookup dialog's search on a real table and checks two groups of free functions, the
// sort by column and the error form's texts. For each test the fixture creates six rows; a search
// opens the wrapped query, takes field, operator, value and letter-case mode, and is judged by the
// codes left in its result. The sort test feeds each returned statement into the next call,
// because the current direction travels in the statement's text. The error test provokes a real
// duplicate key to get a genuine database message.
class Pesquisa : public ::testing::Test {
protected:
    BancoTeste t;
    // Built from the database of t, so it must stay declared after it.
    PesquisaGlobal p{t.banco()};
    const QString sql = u"SELECT codigo, nome, ativo FROM teste_pesquisa"_s;

    void SetUp() override {
        t.executa(
            u"CREATE TABLE teste_pesquisa (codigo integer, nome varchar(60), ativo integer);"
            "INSERT INTO teste_pesquisa VALUES (1, 'Mercado Central', 1), (2, 'mercado do João', 1),"
            "(3, 'Padaria 50% Off', 0), (4, 'Bar d''Ana', 1), (5, 'ACME_LTDA', 1), (6, 'ACMEXLTDA', 0)"_s);
    }
    QList<int> codigos() const {
        QList<int> r;
        for (int i = 0; i < p.resultado().rowCount(); ++i)
            r << p.resultado().valor(i, 0).toInt();
        // The query may run without an ORDER BY, so the database is free to return rows in any
        // order; sorting makes the comparison depend on the set of codes alone.
        std::sort(r.begin(), r.end());
        return r;
    }
};

TEST_F(Pesquisa, OperadoresEModosContraAsLinhas) {
    struct Caso {
        QString campo, operador;
        ModoCaixa modo;
        QString valor;
        QList<int> linhas;
    };
    using M = ModoCaixa;
    // The mode applies to the column as well as to the typed text: "MERCADO" in Minusculas finds
    // both "Mercado Central" and "mercado do João", while "mercado" in Identico finds only row 2.
    const Caso casos[] = {
        {u"nome"_s, u"Contendo"_s, M::Maiusculas, u"mercado"_s, {1, 2}},
        {u"nome"_s, u"Contendo"_s, M::Minusculas, u"MERCADO"_s, {1, 2}},
        {u"nome"_s, u"Contendo"_s, M::Identico, u"mercado"_s, {2}},
        {u"nome"_s, u"Iniciado"_s, M::Maiusculas, u" pad "_s, {3}}, // the value is trimmed
        {u"nome"_s, u"Finalizado"_s, M::Maiusculas, u"ltda"_s, {5, 6}},
        {u"nome"_s, u"="_s, M::Maiusculas, u"bar d'ana"_s, {4}},
        {u"codigo"_s, u"="_s, M::Identico, u"4"_s, {4}},
        {u"codigo"_s, u"<"_s, M::Identico, u"3"_s, {1, 2}},
        {u"codigo"_s, u"<="_s, M::Identico, u"2"_s, {1, 2}},
        {u"codigo"_s, u">"_s, M::Identico, u"4"_s, {5, 6}},
        {u"codigo"_s, u">="_s, M::Identico, u"5"_s, {5, 6}},
        {u"codigo"_s, u"<>"_s, M::Identico, u"1"_s, {2, 3, 4, 5, 6}},
        {u"codigo"_s, u"Iniciado"_s, M::Maiusculas, u"3"_s, {3}}, // a number column compared as text
        // the typed text is found as it is: its quotes, "%" and "_" are no SQL and no wild cards
        {u"nome"_s, u"Contendo"_s, M::Maiusculas, u"50%"_s, {3}},
        {u"nome"_s, u"Contendo"_s, M::Identico, u"_"_s, {5}},
        {u"nome"_s, u"Contendo"_s, M::Maiusculas, u"d'a"_s, {4}},
        {u"nome"_s, u"Contendo"_s, M::Maiusculas, u"'; DROP TABLE teste_pesquisa; --"_s, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString(c.operador + u" "_s + c.valor).toStdString());
        // Opening again for each case starts from the bare query, without the previous case's
        // condition.
        p.abre(PesquisaGlobal::envolve(sql));
        p.pesquisa(c.campo, c.operador, c.valor, c.modo);
        EXPECT_EQ(codigos(), c.linhas);
    }
    // The table still has its six rows, so the DROP TABLE typed in the last case was searched for
    // as text and not run.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM teste_pesquisa"_s).toInt(), 6);
}

TEST_F(Pesquisa, CondicaoEOrdemEntreAsMarcas) {
    p.abre(PesquisaGlobal::envolve(sql, u"nome"_s));
    // The wrapped query fills the first three lines and the two marks follow; the condition is
    // later placed under the first mark and the order under the second.
    EXPECT_EQ(p.linhas(), (QStringList{u"SELECT * FROM ("_s, sql, u") T"_s, u"/* Clausula WHERE */"_s,
                                       u"/* Clausula ORDER BY */"_s, u"ORDER BY \"nome\""_s}));
    p.ordena(u"codigo"_s);
    p.pesquisa(u"nome"_s, u"Contendo"_s, u"a"_s, ModoCaixa::Maiusculas);
    // a second search replaces the first condition; the order chosen by a title click stays
    p.pesquisa(u"nome"_s, u"Iniciado"_s, u"acme"_s, ModoCaixa::Maiusculas);
    // Skips the three lines of the wrapped query. The value appears only as a parameter, and
    // ESCAPE names the character that turns off wild cards inside it.
    EXPECT_EQ(p.linhas().mid(3),
              (QStringList{u"/* Clausula WHERE */"_s,
                           u"WHERE Upper(CAST(\"nome\" AS varchar)) LIKE :valorPesquisa ESCAPE '!'"_s,
                           u"/* Clausula ORDER BY */"_s, u"ORDER BY \"codigo\""_s}));
    // "ACME" as a prefix matches ACME_LTDA and ACMEXLTDA; the earlier condition on "a" would have
    // let more rows through.
    EXPECT_EQ(codigos(), (QList<int>{5, 6}));
    // only the query's own fields reach the statement
    EXPECT_THROW(p.pesquisa(u"nome\" OR 1=1 --"_s, u"="_s, u"x"_s, ModoCaixa::Identico), Erro);
    EXPECT_THROW(p.ordena(u"1; DELETE FROM teste_pesquisa"_s), Erro);
    // Here the field is valid and the operator is not, so operators are checked against a known
    // set too.
    EXPECT_THROW(p.pesquisa(u"nome"_s, u"IS NOT NULL OR"_s, u"x"_s, ModoCaixa::Identico), Erro);
    // a rejected search leaves no rows, and the next one works
    EXPECT_THROW(p.pesquisa(u"codigo"_s, u"="_s, u"abc"_s, ModoCaixa::Identico), ErroBanco);
    // The successful search before this one had two rows; none of them may remain after the
    // failure.
    EXPECT_EQ(p.resultado().rowCount(), 0);
    p.pesquisa(u"codigo"_s, u"="_s, u"2"_s, ModoCaixa::Identico);
    EXPECT_EQ(codigos(), (QList<int>{2}));
}

TEST(OrdenaPorColuna, AlternaAscendenteEDescendente) {
    const QString base = u"SELECT * FROM t WHERE upper(nome) LIKE :WordSearch\n"_s;
    const QString asc = OrdenaPorColuna(base, u"nome"_s);
    // The whole text is compared, so the lower-cased "where" with its extra space and the dropped
    // final line break are part of the expected result.
    EXPECT_EQ(asc,
              u"SELECT * FROM t  where upper(nome) LIKE :WordSearch order by \"nome\" ASC /* ORDER ASC */"_s);
    // The trailing ORDER ASC comment in the statement is what makes the same column turn to DESC,
    // and the next call turns it back to ASC.
    const QString desc = OrdenaPorColuna(asc, u"nome"_s);
    EXPECT_TRUE(desc.endsWith(u" order by \"nome\" DESC /* ORDER DESC */"_s)) << desc.toStdString();
    EXPECT_TRUE(OrdenaPorColuna(desc, u"nome"_s).endsWith(u"\"nome\" ASC /* ORDER ASC */"_s));
    // A quote inside the column name is doubled, a"b becoming "a""b", so it cannot end the quoted
    // identifier early.
    EXPECT_EQ(OrdenaPorColuna(u"SELECT a FROM t"_s, u"a\"b"_s),
              u"SELECT a FROM t order by \"a\"\"b\" ASC /* ORDER ASC */"_s);
}

TEST(MensagemErro, TextoTecnicoCopiadoComCrLf) {
    EXPECT_EQ(InformacoesTecnicas(u"Linha 1\nLinha 2"_s, u"ERRO: técnico"_s),
              u"****** Mensagem Exibida ******\r\nLinha 1\r\nLinha 2\r\n\r\n\r\n"
              "****** Mensagem Técnica ******\r\nERRO: técnico\r\n"_s);
    EXPECT_TRUE(ErroContabilizacaoOnline(u"ORA-20001: CTB_ONLINE falhou"_s));
    EXPECT_FALSE(ErroContabilizacaoOnline(u"ctb_online"_s));
}

TEST(MensagemErro, TextoDaFuncaoOuOTextoBrutoSemSessao) {
    BancoTeste t;
    t.executa(u"CREATE TABLE teste_unico (id integer PRIMARY KEY); INSERT INTO teste_unico VALUES (1)"_s);
    QString tecnica;
    try {
        executaSql(t.banco(), u"INSERT INTO teste_unico VALUES (1)"_s);
    } catch (const ErroBanco &e) {
        tecnica = e.mensagem();
    }
    // Had the duplicate insert not failed, tecnica would be empty and the checks below would prove
    // nothing.
    ASSERT_FALSE(tecnica.isEmpty());
    EXPECT_EQ(MensagemErroExibida(t.banco(), tecnica), u"Registro já cadastrado."_s);
    EXPECT_EQ(MensagemErroExibida(t.banco(), u"qualquer outro texto"_s), u"qualquer outro texto"_s);
    // the session is gone: the raw text is shown rather than nothing
    EXPECT_EQ(MensagemErroExibida(BancoDados(u"sem_conexao"_s), tecnica), tecnica);
}

} // namespace
