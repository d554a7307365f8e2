// The pending, inconsistent and sent order lists on the real database.

#include "BancoTeste.h"
#include "Fixture.h"
#include "common/bd/Consulta.h"
#include "routing/ListaPedidos.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed day, pasted into the SQL and also passed as the period to open, keeps the results
// independent of the date the tests run on.
const QDate D(2026, 12, 10);

// Gives a typed SQL literal such as DATE '2026-12-10' rather than a bare string, so statements can
// do arithmetic on it: "%1 - 1" is the day before and "%1 + TIME '15:30'" is a timestamp.
QString data(const QDate &d) {
    return u"DATE '"_s + d.toString(Qt::ISODate) + u"'"_s;
}

// Order numbers come back in row order, so comparing the result with a literal list checks the
// sorting as well as which orders are there.
QList<int> pedidos(const ListaPedidos &lista) {
    QList<int> r;
    for (int i = 0; i < lista.rowCount(); ++i)
        r << lista.valor(i, u"SEQUENCIAL_PEDIDO"_s).toInt();
    return r;
}

// An order's position in pedidos() is its row, because that list has one entry per row. An order
// that is not listed gives -1, which is no valid row, so check the list's contents before using
// the result.
int linhaDo(const ListaPedidos &lista, int pedido) {
    return int(pedidos(lista).indexOf(pedido));
}

// The three lists read the same database, which is declared first and therefore outlives them.
class ListasPedidos : public ::testing::Test {
protected:
    BancoTeste t;
    ListaPedidos pendentes{TipoListaPedidos::Pendentes}, inconsistentes{TipoListaPedidos::Inconsistentes},
        enviados{TipoListaPedidos::Enviados};

    void SetUp() override { carregaFixture(t, u"sql/base_pedidos.sql"_s); }
    // Opens the three lists with the same company and period, so an order that landed in two of
    // them, or in none, shows up in the comparisons.
    void abreTodas(int empresa, const QDate &de, const QDate &ate) {
        pendentes.abre(t.banco(), empresa, de, ate);
        inconsistentes.abre(t.banco(), empresa, de, ate);
        enviados.abre(t.banco(), empresa, de, ate);
    }
};

// Twelve orders, each differing from a plain pending one in a single respect. Six must appear
// nowhere: 2 has only a labelled item, 5 is from the day before, 7 and 9 carry 'X' and 'R', 8 is
// not closed and 12 belongs to company 2.
TEST_F(ListasPedidos, CadaPedidoNaSuaListaNoPeriodoDeUmDia) {
    const QString d = data(D);
    t.executa(uR"(
      SELECT teste.pedido(1, 1, %1);  SELECT teste.item(1, 1, 12); SELECT teste.item(1, 2, 3);
                                      SELECT teste.item(1, 1, 100, 'ETQ1');
      SELECT teste.pedido(2, 1, %1);  SELECT teste.item(2, 1, 5, 'ETQ2');
      SELECT teste.pedido(3, 1, %1, 'C'); SELECT teste.item(3, 1, 5);
      INSERT INTO kovra_ven.pedido_integracao VALUES (1, 3, 'L', 'E', 'PED10122026.txt');
      SELECT teste.pedido(4, 1, %1, 'L', 'B'); SELECT teste.item(4, 1, 5);
      SELECT teste.pedido(5, 1, %1 - 1);  SELECT teste.item(5, 1, 5);
      SELECT teste.pedido(6, 1, %1, 'L', NULL, 100, 10); SELECT teste.item(6, 2, 1);
      SELECT teste.pedido(7, 1, %1, 'X'); SELECT teste.item(7, 1, 5);
      SELECT teste.pedido(8, 1, %1, p_fechado => 0); SELECT teste.item(8, 1, 5);
      SELECT teste.pedido(9, 1, %1, 'R'); SELECT teste.item(9, 1, 5);
      SELECT teste.pedido(10, 1, %1, p_cliente => 101); SELECT teste.item(10, 1, 5);
      SELECT teste.pedido(11, 1, %1); SELECT teste.item(11, 1, 5);
      UPDATE kovra_ven.pedido SET data_emissao = %1 + TIME '15:30' WHERE sequencial_pedido = 11;
      SELECT teste.pedido(12, 2, %1); SELECT teste.item(12, 1, 5);
    )"_s.arg(d));
    // Both ends of the period are D. Order 11, issued at 15:30, is expected all the same, so the
    // upper limit has to cover the whole day and not stop at midnight.
    abreTodas(1, D, D);

    EXPECT_EQ(pedidos(pendentes), (QList<int>{1, 6, 10, 11}));
    EXPECT_EQ(pedidos(inconsistentes), QList<int>{4});
    EXPECT_EQ(pedidos(enviados), QList<int>{3});

    // sums over the items without a label: 12 kg (3 volumes, 30.00) + 3 units of 0.5 kg (3 volumes, 7.50)
    const int p1 = linhaDo(pendentes, 1);
    // Order 1 also has a labelled item of 100 kg. Counting it would give a weight of 113.5 instead
    // of 13.5.
    EXPECT_DOUBLE_EQ(pendentes.valor(p1, u"TOTAL_QTDE"_s).toDouble(), 6);
    EXPECT_DOUBLE_EQ(pendentes.valor(p1, u"TOTAL_PESO"_s).toDouble(), 13.5);
    EXPECT_DOUBLE_EQ(pendentes.valor(p1, u"VALOR_TOTAL"_s).toDouble(), 37.5);
    EXPECT_EQ(pendentes.valor(p1, u"ENDERECO"_s).toString(), u"Rua das Flores, 120"_s);
    EXPECT_EQ(pendentes.valor(p1, u"ESTADO"_s).toString(), u"São Paulo"_s);
    EXPECT_EQ(pendentes.valor(p1, u"CEP"_s).toString(), u"01001000"_s);
    EXPECT_EQ(pendentes.valor(p1, u"TELEFONE"_s).toString(), u"1134567890"_s);
    EXPECT_EQ(pendentes.valor(p1, u"TEMPO_SERVICO"_s).toInt(), 30);
    EXPECT_EQ(pendentes.valor(p1, u"OBSERVACAO_PEDIDO"_s).toString(), u"Mercado São José"_s);
    EXPECT_EQ(pendentes.valor(p1, u"CONSULTA_SEFAZ"_s).toInt(), 1);
    EXPECT_EQ(pendentes.valor(p1, u"REPRESENTANTE"_s).toString(), u"Carlos"_s);
    // the delivery place's address and state
    const int p6 = linhaDo(pendentes, 6);
    EXPECT_EQ(pendentes.valor(p6, u"ENDERECO"_s).toString(), u"Rua do Porto, 7"_s);
    EXPECT_EQ(pendentes.valor(p6, u"UF"_s).toString(), u"RJ"_s);
    EXPECT_EQ(pendentes.valor(p6, u"ESTADO"_s).toString(), u"Rio de Janeiro"_s);
    EXPECT_EQ(pendentes.valor(p6, u"CEP"_s).toString(), u"20081000"_s);
    // a client without number, district or city
    const int p10 = linhaDo(pendentes, 10);
    EXPECT_EQ(pendentes.valor(p10, u"ENDERECO"_s).toString(), u"Av. Brasil"_s);
    // The missing number reads as "0" and the missing district as a single blank, not as null or
    // an empty text.
    EXPECT_EQ(pendentes.valor(p10, u"NUMERO"_s).toString(), u"0"_s);
    EXPECT_EQ(pendentes.valor(p10, u"BAIRRO"_s).toString(), u" "_s);

    EXPECT_EQ(inconsistentes.valor(0, u"SITUACAO_SINTEGRA"_s).toString(), u"Bloqueado na SEFAZ"_s);
    // The lists do not share one set of columns; coluna() answers -1 for a name the list lacks.
    EXPECT_EQ(inconsistentes.coluna(u"CGC"_s), -1);
    // the cancelled order that was sent is red, with its file
    EXPECT_TRUE(enviados.data(enviados.index(0, 1), ListaSelecionavel::PapelVermelho).toBool());
    EXPECT_EQ(enviados.valor(0, u"NOME_ARQUIVO"_s).toString(), u"PED10122026.txt"_s);
    EXPECT_EQ(enviados.coluna(u"NUMERO"_s), -1);
    // The counterpart of the red check: an ordinary pending order must not be red.
    EXPECT_FALSE(pendentes.data(pendentes.index(0, 1), ListaSelecionavel::PapelVermelho).toBool());
}

// Each order has the number of its company, and the three dates lie far enough apart that a
// one-day period can match only one of them. Company 2 must list its order on 2026-12-20 and on
// neither of the other two days.
TEST_F(ListasPedidos, ODiaFiltradoSegueOParametroDaEmpresa) {
    // issue D, delivery D+5, billing D+10; company 1 filters by issue, 2 by billing, 3 by delivery
    for (int empresa : {1, 2, 3})
        t.executa(u"SELECT teste.pedido(%1, %1, %2, p_entrega => %2 + 5, p_faturamento => %2 + 10); "
                  "SELECT teste.item(%1, 1, 5);"_s.arg(empresa)
                      .arg(data(D)));
    struct Caso {
        int empresa;
        QDate listado;
    };
    const Caso casos[] = {{1, D}, {2, D.addDays(10)}, {3, D.addDays(5)}};
    for (const Caso &c : casos) {
        for (const QDate &dia : {D, D.addDays(5), D.addDays(10)}) {
            pendentes.abre(t.banco(), c.empresa, dia, dia);
            EXPECT_EQ(pendentes.rowCount(), dia == c.listado ? 1 : 0)
                << c.empresa << " " << dia.toString().toStdString();
        }
    }
}

TEST_F(ListasPedidos, TicksFiltroEFormatos) {
    // Odd orders go to client 100 and even ones to 101, so client 101 holds rows 1, 3 and 5. Order
    // 1 alone gets a large quantity, to bring out the thousands separator.
    for (int p = 1; p <= 6; ++p)
        t.executa(u"SELECT teste.pedido(%1, 1, %2, p_cliente => %3); SELECT teste.item(%1, 1, %4);"_s.arg(p)
                      .arg(data(D))
                      .arg(p % 2 ? 100 : 101)
                      .arg(p == 1 ? 4938 : 4));
    pendentes.abre(t.banco(), 1, D, D);
    // The testers stay attached to the end of the test and check the model on every signal; in
    // Fatal mode an inconsistent one aborts the run. The filter is a model of its own and needs
    // its own tester.
    QAbstractItemModelTester testeModelo(&pendentes, QAbstractItemModelTester::FailureReportingMode::Fatal);
    FiltroLista grade;
    grade.setSourceModel(&pendentes);
    QAbstractItemModelTester testeFiltro(&grade, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // display formats "##,##0.00" and "##,##0" with the regional separators
    const int peso = pendentes.coluna(u"TOTAL_PESO"_s), volumes = pendentes.coluna(u"TOTAL_QTDE"_s);
    EXPECT_EQ(pendentes.index(0, peso).data().toString(), u"4.938,00"_s);
    // 4938 kg at 4 kg a volume is 1234.5, and the half is rounded up.
    EXPECT_EQ(pendentes.index(0, volumes).data().toString(), u"1.235"_s); // 1234.5 volumes
    EXPECT_EQ(pendentes.index(0, pendentes.coluna(u"DATA_EMISSAO"_s)).data().toString(), u"10/12/2026"_s);

    // the grid shows only client 101's orders: "Selecionar Todos" ticks those only
    grade.defineFiltro(pendentes.coluna(u"RAZAO_SOCIAL"_s), u"sem número"_s);
    EXPECT_EQ(grade.rowCount(), 3);
    grade.aplicaSelecao(ListaSelecionavel::Acao::Marcar);
    // These are rows of the source list, not of the grid: grid rows 0, 1 and 2 stand for 1, 3 and
    // 5.
    EXPECT_EQ(pendentes.linhasSelecionadas(), (QVector<int>{1, 3, 5}));
    grade.limpaFiltros();
    // With the filter gone the inversion reaches all six rows, clearing the three ticks and
    // setting the other three.
    grade.aplicaSelecao(ListaSelecionavel::Acao::Inverter);
    EXPECT_EQ(pendentes.linhasSelecionadas(), (QVector<int>{0, 2, 4}));
    // a click on the tick box of one row
    const QModelIndex tick = grade.index(1, pendentes.coluna(u"SELECIONADO"_s));
    // Row 1 was left unticked by the inversion, so the click has something to change. It goes
    // through the filter, and the source list must hold the new value.
    EXPECT_TRUE(grade.setData(tick, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(tick.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(pendentes.valor(1, u"SELECIONADO"_s).toInt(), 1);
    // reloading drops every tick
    pendentes.abre(t.banco(), 1, D, D);
    EXPECT_TRUE(pendentes.linhasSelecionadas().isEmpty());
    EXPECT_EQ(pendentes.rowCount(), 6);
}

// The first opening leaves a row in the list, so the final count of 0 proves that a failed reload
// discards the old rows instead of showing them as current.
TEST_F(ListasPedidos, FalhaDeixaAListaFechada) {
    t.executa(u"SELECT teste.pedido(1, 1, %1); SELECT teste.item(1, 1, 5);"_s.arg(data(D)));
    pendentes.abre(t.banco(), 1, D, D);
    ASSERT_TRUE(pendentes.aberta());
    // Without this column the list's statement fails on the server.
    t.executa(u"ALTER TABLE kovra_ven.pedido RENAME COLUMN fechado TO fechado_antigo"_s);
    EXPECT_ANY_THROW(pendentes.abre(t.banco(), 1, D, D));
    EXPECT_FALSE(pendentes.aberta());
    EXPECT_EQ(pendentes.rowCount(), 0);
}

// The list keeps its texts as the server's bytes and every other value as the driver gives it: each cell
// reads back as a plain read of the same statement gives it, whether the rows come one by one or at once.
TEST(ListaSelecionavel, CadaCelulaComoAConsultaADa) {
    BancoTeste t;
    // The casts in the first row give the columns their types. Apart from a and d, each column is
    // null in exactly one row; d holds an empty text, which must not turn into a null. The
    // char(14) value has 12 characters, so the server pads it with two blanks.
    const QString sql = uR"(SELECT * FROM (VALUES
  (1, 'Comércio São João', NULL::text, ''::varchar, 12.5::numeric, DATE '2026-12-10',
   TIMESTAMP '2026-12-10 08:30:00', NULL::integer, 'ação;"aspas"'::char(14)),
  (2, NULL, 'x', 'PV0001', NULL, NULL, NULL, 7, NULL)) AS v(a, b, c, d, e, f, g, h, i))"_s;
    for (const bool completa : {false, true}) {
        SCOPED_TRACE(completa ? "whole result" : "row by row");
        Consulta lista(t.banco(), sql);
        // The result has to be fetched whole before the list is opened from it.
        if (completa)
            lista.completa();
        ListaSelecionavel l;
        l.abre(lista);
        Consulta c(t.banco(), sql);
        c.executa();
        int linha = 0;
        while (c.proxima()) {
            for (int coluna = 0; coluna < l.columnCount(); ++coluna) {
                SCOPED_TRACE(l.colunas().at(coluna).toStdString());
                const QVariant esperado = c.valor(coluna), lido = l.valor(linha, coluna);
                EXPECT_EQ(lido, esperado);
                // Comparing the values is not enough: a null text equals an empty one, and numbers
                // of different types can be equal, so nullness and type are checked separately.
                EXPECT_EQ(lido.isNull(), esperado.isNull());
                EXPECT_EQ(lido.metaType(), esperado.metaType());
                // texto() gives an empty string for a null, so only valor() tells the two apart.
                EXPECT_EQ(l.texto(linha, coluna), esperado.isNull() ? QString() : esperado.toString());
            }
            ++linha;
        }
        // Catches surplus rows in the list, which the loop over the plain read would never visit.
        EXPECT_EQ(l.rowCount(), linha);
    }
}

} // namespace
