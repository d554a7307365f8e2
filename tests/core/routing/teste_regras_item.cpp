// The item rules evaluated by the database over hand-made items, one branch each.

#include "BancoTeste.h"
#include "common/bd/Consulta.h"
#include "orders/RegrasItemPedido.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each row becomes a one-row VALUES list that the rule expressions read in a query, and the four
// numbers are what the database must return for it. The text in valores is pasted into the SQL as
// it stands, so it must hold eleven SQL literals in the column order given below, which the test
// casts by position as A to K.
struct Item {
    const char *caso;
    // item: EXPEDIDO, TIPO_UNIDADE_MEDIDA, MODO_EMBARQUE, QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO,
    // PESO_MEDIO_ESTOQUE, VALOR_UNITARIO; product: PESO_LIQUIDO, CODIGO_UNIDADE_PESO, CODIGO_UNIDADE_MEDIDA
    const char *valores;
    // volumeArquivo is the volume asked for with the last argument true. The two differ here for
    // shipped items whose mode is not E: with QUANTIDADE 10, QUANTIDADE_EXPEDIDO 8 and
    // PESO_MEDIO_ESTOQUE 2, volume is 8 and volumeArquivo is 10 / 2 = 5.
    double volume, volumeArquivo, peso, valor;
};

// NULL marks a missing value; "X if non-zero, else Y" is exercised with 0 and NULL.
const Item kItens[] = {
    {"expedido, quantidades preenchidas", "1,'P','E',10,8,7.5,NULL,2,1.5,NULL,'KG'", 8, 8, 7.5, 15},
    {"expedido sem qtde expedida (0)", "1,'P','E',10,0,0,NULL,2,1.5,NULL,'KG'", 10, 10, 10, 20},
    {"expedido sem modo de embarque", "1,'P',NULL,10,8,7.5,2,2,1.5,NULL,'KG'", 8, 5, 10, 15},
    {"expedido com modo B", "1,'P','B',10,8,7.5,2,2,1.5,NULL,'KG'", 8, 5, 10, 15},
    {"expedido unidade U em KG", "1,'U','E',4,3,0,NULL,10,2.5,'KG','UN'", 3, 3, 4, 100},
    {"expedido unidade U em KG com peso", "1,'U','E',4,3,9.2,NULL,10,2.5,NULL,'KG'", 3, 3, 9.2, 92},
    {"expedido unidade U em CX", "1,'U','E',4,NULL,9.2,NULL,10,2.5,'CX','KG'", 4, 4, 9.2, 40},
    {"pendente unidade U em KG", "0,'U',NULL,4,3,9.2,NULL,10,2.5,NULL,'KG'", 4, 4, 10, 100},
    {"pendente unidade U sem quantidade", "0,'U',NULL,NULL,NULL,NULL,1.2,10,2.5,NULL,'UN'", 1, 1, 0, 0},
    {"pendente unidade U com peso médio", "0,'U',NULL,3,NULL,NULL,1.2,10,2.5,NULL,'UN'", 3, 3, 3.6, 30},
    {"pendente por peso, quociente >= 1", "0,'P',NULL,12,NULL,NULL,NULL,2,4,NULL,'KG'", 3, 3, 12, 24},
    {"pendente por peso, quociente < 1", "0,'P',NULL,3,NULL,NULL,NULL,2,4,NULL,'KG'", 1, 1, 3, 6},
    {"pendente sem peso unitário (0)", "0,'P',NULL,3,NULL,NULL,0,2,NULL,NULL,'KG'", 1, 1, 3, 6},
    {"pendente sem quantidade", "0,'P',NULL,NULL,NULL,NULL,NULL,2,4,NULL,'KG'", 1, 1, 0, 0},
};

TEST(RegrasItemPedido, CadaRamoDasRegras) {
    BancoTeste t;
    // the item's columns typed as the ERP's (a bare NULL in VALUES would be text)
    const QString colunasItem = u"V.A::numeric AS EXPEDIDO, V.B::varchar AS TIPO_UNIDADE_MEDIDA, "
                                "V.C::varchar AS MODO_EMBARQUE, V.D::numeric AS QUANTIDADE, "
                                "V.E::numeric AS QUANTIDADE_EXPEDIDO, V.F::numeric AS QUANTIDADE_PESO, "
                                "V.G::numeric AS PESO_MEDIO_ESTOQUE, V.H::numeric AS VALOR_UNITARIO, "
                                "V.I::numeric AS PESO_LIQUIDO, V.J::varchar AS CODIGO_UNIDADE_PESO, "
                                "V.K::varchar AS CODIGO_UNIDADE_MEDIDA"_s;
    for (const Item &item : kItens) {
        // The aliases IT and PR must match the ones the rule expressions use. LATERAL lets PR take
        // its columns from the row IT, so one literal row stands for both item and product. A
        // single arg call with several strings replaces the markers in one pass, so inserted text
        // is not searched for markers again.
        const QString sql =
            u"SELECT %1 AS VOLUME, %2 AS VOLUME_ARQUIVO, %3 AS PESO, %4 AS VALOR FROM ("
            "SELECT %6 FROM (VALUES (%5)) AS V(A, B, C, D, E, F, G, H, I, J, K)) IT, "
            "LATERAL (SELECT IT.PESO_LIQUIDO, IT.CODIGO_UNIDADE_PESO, IT.CODIGO_UNIDADE_MEDIDA) PR"_s.arg(
                RegrasItemPedido::volume(), RegrasItemPedido::volume(u"IT"_s, u"PR"_s, true),
                RegrasItemPedido::peso(), RegrasItemPedido::valor(), QString::fromUtf8(item.valores),
                colunasItem);
        Consulta c(t.banco(), sql);
        // FAIL leaves the test at once, so the rows after a query that raises an error are not
        // run; the handler adds the row's name to the error text.
        try {
            c.executa();
        } catch (const std::exception &e) {
            FAIL() << item.caso << ": " << e.what();
        }
        ASSERT_TRUE(c.proxima());
        EXPECT_DOUBLE_EQ(c.numero(u"VOLUME"_s), item.volume) << item.caso;
        EXPECT_DOUBLE_EQ(c.numero(u"VOLUME_ARQUIVO"_s), item.volumeArquivo) << item.caso;
        EXPECT_DOUBLE_EQ(c.numero(u"PESO"_s), item.peso) << item.caso;
        EXPECT_DOUBLE_EQ(c.numero(u"VALOR"_s), item.valor) << item.caso;
    }
}

} // namespace
