/*
 * Runs the database helper routines against a real PostgreSQL session and checks both their
 * results and the rows they leave behind. The fixture inserts two companies before each test, and
 * the tests then call a routine through banco and read the tables back through t. Much of the
 * state lives in the session itself: the current company, the value lists in kovra.clausula_in and
 * any open transaction. Some tests therefore open a second session to show that one does not
 * disturb the other. The last two check how a query reports errors, carries dates and behaves when
 * its reading is interrupted.
 */
#include "BancoTeste.h"
#include "common/Erros.h"
#include "common/RotinasTexto.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

#include <QSqlDatabase>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RotinasBanco : public ::testing::Test {
protected:
    BancoTeste t;
    // Initialised from t, so t must stay declared above it: members are built in declaration
    // order.
    const BancoDados &banco = t.banco();

    void SetUp() override {
        // The tests count on exactly these codes: 7 and 99 must stay unused, 3 is added by one
        // test, and 2 must be the lowest code bearing its name.
        t.executa(u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES "
                  "(1, 'Laticínios São João Ltda'), (2, 'Frios & Cia')"_s);
    }
};

TEST_F(RotinasBanco, NomeEmpresa) {
    // The name is stored in mixed case and comes back in upper case, accented letters included.
    EXPECT_EQ(NomeEmpresa(banco, 1), u"LATICÍNIOS SÃO JOÃO LTDA"_s);
    // Zero and negative codes stand for all companies and give a label; a positive code without a
    // row gives an empty text instead.
    EXPECT_EQ(NomeEmpresa(banco, 0), u"<Todas>"_s);
    EXPECT_EQ(NomeEmpresa(banco, -5), u"<Todas>"_s);
    EXPECT_EQ(NomeEmpresa(banco, 99), QString());
}

TEST_F(RotinasBanco, UsuarioEEmpresaDaSessao) {
    EXPECT_EQ(UsuarioBanco(banco), t.valor(u"select current_user"_s).toString());
    EXPECT_GT(CodigoUsuarioBanco(banco), 0);
    // Has to come before DefineEmpresaSessao: a session in which no company was set yields Null,
    // not zero.
    EXPECT_TRUE(EhNulo(EmpresaSessao(banco)));
    DefineEmpresaSessao(banco, 2);
    const QVariant empresa = EmpresaSessao(banco);
    // The type is checked apart from the value because toInt() would also turn a text "2" into 2.
    EXPECT_EQ(empresa.typeId(), QMetaType::Int);
    EXPECT_EQ(empresa.toInt(), 2);
}

TEST_F(RotinasBanco, BuscaValorTabela) {
    // no row: Null; a key given as text or number finds the same row; the extra condition is bound
    EXPECT_TRUE(
        EhNulo(BuscaValorTabela(banco, u"KOVRA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_EMPRESA"_s, 7)));
    EXPECT_EQ(
        BuscaValorTabela(banco, u"KOVRA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_EMPRESA"_s, 2).toString(),
        u"Frios & Cia"_s);
    // With two columns asked for, the value of the first one is returned. The key is the text "1",
    // though the column holds numbers.
    EXPECT_EQ(BuscaValorTabela(banco, u"KOVRA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL, CODIGO_EMPRESA"_s,
                               u"CODIGO_EMPRESA"_s, u"1"_s)
                  .toString(),
              u"Laticínios São João Ltda"_s);
    // Pasted into the SQL text, the quote and the OR 1=1 would make rows match. Passed as a value
    // it is just a name that company 2 does not have, so the result is Null.
    const QString hostil = u"x') OR 1=1 --"_s;
    EXPECT_TRUE(EhNulo(BuscaValorTabela(banco, u"KOVRA_FIS.EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"CODIGO_EMPRESA"_s,
                                        2, u"RAZAO_SOCIAL = :nome"_s, {{u"nome"_s, hostil}})));
    // Key and extra condition must both hold: company 2 has the name and 2 > 1.
    EXPECT_EQ(BuscaValorTabela(banco, u"KOVRA_FIS.EMPRESA"_s, u"CODIGO_EMPRESA"_s, u"RAZAO_SOCIAL"_s,
                               u"Frios & Cia"_s, u"CODIGO_EMPRESA > :minimo"_s, {{u"minimo"_s, 1}})
                  .toInt(),
              2);
}

TEST_F(RotinasBanco, BuscaValorTabelaComVariasLinhasDevolveAPrimeira) {
    t.executa(u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (3, 'Frios & Cia')"_s);
    // Companies 2 and 3 now share the name. The table argument can be a subquery with an alias,
    // and its ORDER BY settles that 2 comes first.
    const QVariant v =
        BuscaValorTabela(banco, u"(SELECT * FROM KOVRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA) E"_s,
                         u"CODIGO_EMPRESA"_s, u"RAZAO_SOCIAL"_s, u"Frios & Cia"_s);
    EXPECT_EQ(v.toInt(), 2);
}

TEST_F(RotinasBanco, ValorConfiguracao) {
    t.executa(u"DELETE FROM kovra.config_kovra"_s);
    // With the table emptied, a missing row gives Null, while the unknown column below raises an
    // error, so callers can tell the two apart.
    EXPECT_TRUE(EhNulo(ValorConfiguracao(banco, u"*"_s)));
    EXPECT_THROW(ValorConfiguracao(banco, u"COLUNA_QUE_NAO_EXISTE"_s), ErroBanco);
}

TEST_F(RotinasBanco, ProximoSequencial) {
    const double a = ProximoSequencial(banco, u"kovra_ven.sq_pedido_integracao"_s);
    // Blanks around the name and its letter case do not matter: both calls draw from the same
    // sequence, hence exactly one more than a.
    const double b = ProximoSequencial(banco, u"  KOVRA_VEN.SQ_PEDIDO_INTEGRACAO  "_s);
    EXPECT_EQ(b, a + 1);
    try {
        ProximoSequencial(banco, u"  KOVRA_VEN.SQ_INEXISTENTE  "_s);
        FAIL() << "no error";
    } catch (const Erro &e) {
        // The message shows the name trimmed but in the caller's own letter case.
        EXPECT_EQ(e.mensagem(), u"Sequence KOVRA_VEN.SQ_INEXISTENTE não existe!"_s);
    }
}

TEST_F(RotinasBanco, ProximoSequencialQueFalhaNaoEstragaATransacaoAberta) {
    banco.iniciaTransacao();
    EXPECT_THROW(ProximoSequencial(banco, u"kovra_ven.nao_existe"_s), Erro);
    // PostgreSQL refuses further statements in a transaction after one has failed. This call can
    // only succeed if the failure above was kept from the host's transaction.
    EXPECT_GT(ProximoSequencial(banco, u"kovra_ven.sq_pedido_integracao"_s), 0);
    banco.desfaz();
}

TEST_F(RotinasBanco, DataHoraServidorEmHoraDeParede) {
    const QDateTime servidor = DataHoraServidor(banco);
    const QString texto = t.valor(u"SELECT to_char(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI')"_s).toString();
    // Compared only to the minute, since the two clocks are read by separate statements and the
    // seconds may differ.
    EXPECT_EQ(servidor.toString(u"yyyy-MM-dd HH:mm"_s), texto);
    EXPECT_EQ(servidor.time().msec(), 0);
}

// Inside a transaction the host keeps open, the clock still moves: two exports a second apart never get
// the same stamp.
TEST_F(RotinasBanco, DataHoraServidorAndaDentroDaTransacao) {
    banco.iniciaTransacao();
    const QDateTime antes = DataHoraServidor(banco);
    // The stamp has whole seconds, so the pause must exceed one second for the second value to be
    // greater. PostgreSQL's LOCALTIMESTAMP would not do here: it stays at the start of the
    // transaction.
    QThread::msleep(1100);
    EXPECT_GT(DataHoraServidor(banco), antes);
    banco.desfaz();
}

TEST_F(RotinasBanco, ClausulaInPorTipoDoValor) {
    // Each value goes to the column of its type: five numbers to numero, two dates to data and one
    // text to caracter. A date without a time is stored as midnight.
    LimpaClausulaIn(banco, 1);
    InsereClausulaIn(banco, 1, 123);
    InsereClausulaIn(banco, 1, QVariant::fromValue<short>(7));
    InsereClausulaIn(banco, 1, QVariant::fromValue<uchar>(200));
    InsereClausulaIn(banco, 1, 2.5);
    // 1.25 has an exact binary form, so the float comes back without stray digits.
    InsereClausulaIn(banco, 1, QVariant::fromValue(1.25f));
    InsereClausulaIn(banco, 1, QDate(2026, 2, 28));
    InsereClausulaIn(banco, 1, QDateTime(QDate(2026, 3, 1), QTime(13, 45, 10)));
    InsereClausulaIn(banco, 1, u"Pão de Açúcar"_s);
    // A row in another list, there to show at the end that clearing list 1 leaves list 2 alone.
    InsereClausulaIn(banco, 2, 999);
    EXPECT_EQ(t.valor(u"SELECT string_agg(numero::text, ',' ORDER BY numero) FROM kovra.clausula_in "
                      "WHERE chave = 1 AND numero IS NOT NULL"_s)
                  .toString(),
              u"1.25,2.5,7,123,200"_s);
    EXPECT_EQ(t.valor(u"SELECT string_agg(to_char(data, 'YYYY-MM-DD HH24:MI:SS'), ',' ORDER BY data) "
                      "FROM kovra.clausula_in WHERE chave = 1"_s)
                  .toString(),
              u"2026-02-28 00:00:00,2026-03-01 13:45:10"_s);
    EXPECT_EQ(t.valor(u"SELECT caracter FROM kovra.clausula_in WHERE chave = 1 AND caracter IS NOT NULL"_s)
                  .toString(),
              u"Pão de Açúcar"_s);

    // Boolean, 64-bit integers, Null and empty values are refused before touching the database
    const QVariant recusados[] = {QVariant(true),
                                  QVariant(qlonglong(5)),
                                  QVariant(qulonglong(5)),
                                  Nulo(),
                                  QVariant(QMetaType::fromType<int>()),
                                  QVariant()};
    // ADD_FAILURE records an accepted value and lets the loop go on, so one run reports them all.
    for (const QVariant &v : recusados) {
        try {
            InsereClausulaIn(banco, 1, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), u"Tipo de dado inválido!"_s);
        }
    }
    // 5 numbers + 2 dates + 1 text = 8: the refused values left no row.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.clausula_in WHERE chave = 1"_s).toInt(), 8);

    LimpaClausulaIn(banco, 1);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.clausula_in WHERE chave = 1"_s).toInt(), 0);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.clausula_in WHERE chave = 2"_s).toInt(), 1);
}

TEST_F(RotinasBanco, ClausulaInDeCadaSessao) {
    // another operator's session fills its own list 1 at the same time
    const QString outra = t.nomeConexao() + u"_outra"_s;
    {
        // The handle lives in its own block because Qt wants no QSqlDatabase object or query left
        // on a connection when removeDatabase is called. The next block ends before the removal
        // for the same reason.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(t.nomeConexao(), outra);
        ASSERT_TRUE(db.open());
    }
    {
        const BancoDados outraSessao(outra);
        LimpaClausulaIn(outraSessao, 1);
        InsereClausulaIn(outraSessao, 1, 77);
        // Cleared after the other session stored 77 under the same key; a clearing by key alone
        // would delete that row.
        LimpaClausulaIn(banco, 1);
        InsereClausulaIn(banco, 1, 5);
        LimpaClausulaIn(banco, 2);
        // pg_backend_pid() is evaluated by whichever session runs the query, so the same text
        // reads 5 here and 77 there.
        const QString minhaLista =
            u"SELECT string_agg(numero::text, ',') FROM kovra.clausula_in WHERE chave = 1 AND sessao = pg_backend_pid()"_s;
        EXPECT_EQ(t.valor(minhaLista).toString(), u"5"_s);
        Consulta daOutra(outraSessao, minhaLista);
        EXPECT_EQ(daOutra.primeiroValor().toString(), u"77"_s);
    }
    // The false keeps Qt from opening the connection if it is closed.
    QSqlDatabase::database(outra, false).close();
    QSqlDatabase::removeDatabase(outra);
}

// Rows of sessions that ended are removed when a live session clears its list; another live session's
// rows stay.
TEST_F(RotinasBanco, ClausulaInSemLinhasDeSessoesEncerradas) {
    {
        // Ends with this block, leaving fifty rows whose session no longer exists.
        SessaoParalela encerrada(t);
        encerrada.executa(
            u"INSERT INTO kovra.clausula_in (chave, numero) SELECT 1, n FROM generate_series(1, 50) n"_s);
    }
    SessaoParalela viva(t);
    viva.executa(u"INSERT INTO kovra.clausula_in (chave, numero) VALUES (3, 7)"_s);
    const QString vivo = QString::number(viva.processo());
    // a session's end is seen by the server a moment after the client leaves
    for (int i = 0;
         i < 100 &&
         t.valor(u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"_s).toInt() > 2;
         ++i)
        QThread::msleep(20);
    // The wait above lasts at most 100 × 20 ms, two seconds, and ends once two sessions remain:
    // the test's own and viva's.
    LimpaClausulaIn(banco, 1);
    // Reads the whole table, not just list 1: the single row left must carry viva's process and
    // its key 3.
    EXPECT_EQ(t.valor(u"SELECT string_agg(sessao || ':' || chave, ',') FROM kovra.clausula_in"_s).toString(),
              vivo + u":3"_s);
}

TEST_F(RotinasBanco, LeParametrosSessaoLeEApagaAsLinhasDoHost) {
    // Inserted out of order on purpose of the check: the result lists them by ascending n_value,
    // which here is also the order of the names.
    t.executa(u"INSERT INTO kovra.kovra_session (name, c_value, n_value) VALUES "
              "('*BDE*LANGUAGE', '3', 2), ('*BDE*DEFAULT COMPANY', '5', 1), ('OUTRA', 'x', 0), "
              "('*BDE*USER*BDE*NAME', 'erp', 3)"_s);
    // Every *BDE* mark is removed, even inside a name: *BDE*USER*BDE*NAME becomes USERNAME. OUTRA
    // has no mark, so it is neither returned nor deleted.
    EXPECT_EQ(LeParametrosSessao(banco), u"DEFAULT COMPANY=5\nLANGUAGE=3\nUSERNAME=erp"_s);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra.kovra_session"_s).toInt(), 1);
    // The first call deleted the rows it read, so a second one finds nothing.
    EXPECT_EQ(LeParametrosSessao(banco), QString());
}

TEST_F(RotinasBanco, ConsultaLevaOTextoDoBancoEDataDeParede) {
    try {
        Consulta(banco, u"SELECT * FROM kovra.tabela_inexistente"_s).executa();
        FAIL();
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().contains(u"tabela_inexistente"_s)) << e.mensagem().toStdString();
    }
    // a wall-clock value goes in and comes out unchanged, whatever the session's time zone
    t.executa(u"SET TIME ZONE 'America/Sao_Paulo'"_s);
    // São Paulo is three hours behind UTC: a conversion on the way would show 00:05:09 of the next
    // day.
    const QDateTime momento(QDate(2026, 12, 13), QTime(21, 5, 9));
    Consulta c(banco, u"SELECT to_char(CAST(:momento AS timestamp(0)), 'YYYY-MM-DD HH24:MI:SS') AS T, "
                      "CAST(:momento AS timestamp(0)) AS M"_s);
    // One call fills both places where :momento stands in the statement.
    c.param(u"momento"_s, momento).executa();
    ASSERT_TRUE(c.proxima());
    EXPECT_EQ(c.texto(u"T"_s), u"2026-12-13 21:05:09"_s);
    EXPECT_EQ(c.dataHora(u"M"_s), momento);
}

TEST_F(RotinasBanco, ConsultaLinhaALinhaInterrompidaNaoPareceOFim) {
    // Read row by row, a result is lost when another statement runs before it was read to its end:
    // the reader must hear of it instead of taking the rows read so far for all of them.
    Consulta linhaALinha(banco, u"SELECT g FROM generate_series(1, 10) g"_s);
    linhaALinha.executa();
    ASSERT_TRUE(linhaALinha.proxima());
    executaSql(banco, u"SELECT 1"_s);
    // Reads on after the first row. Here proxima() must throw, because returning false would look
    // like the normal end after one row of ten.
    auto leAteOFim = [&] {
        while (linhaALinha.proxima()) {
        }
    };
    EXPECT_THROW(leAteOFim(), ErroBanco);

    // fetched whole, it is not disturbed, and its size is known
    Consulta completa(banco, u"SELECT g FROM generate_series(1, 10) g"_s);
    // completa() comes before executa(), as it decides how the result is fetched.
    completa.completa().executa();
    EXPECT_EQ(completa.linhas(), 10);
    ASSERT_TRUE(completa.proxima());
    executaSql(banco, u"SELECT 1"_s);
    // Starts at one because the assertion above has already read the first row.
    int lidas = 1;
    while (completa.proxima())
        ++lidas;
    EXPECT_EQ(lidas, 10);
}

} // namespace
