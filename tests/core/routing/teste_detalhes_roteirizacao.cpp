#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "QtParaGtest.h"
#include "routing/DetalhesRoteirizacao.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Detalhes : public ::testing::Test {
protected:
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        carregaFixture(t, u"sql/base_detalhes.sql"_s);
        detalhes.abre(50);
    }

    // The loading sequence of a manifest's orders, by order number.
    QString ordem(int romaneio) const {
        return t
            .valor(u"SELECT string_agg(sequencial_pedido || ':' || ordem_carregamento, ' ' "
                   "ORDER BY sequencial_pedido) FROM kovra_ven.pedido WHERE sequencial_romaneio = %1"_s.arg(
                       romaneio))
            .toString();
    }
    int marca(int romaneio) const {
        return t
            .valor(
                u"SELECT COALESCE(cross_docking, 0) FROM kovra_ven.romaneio WHERE sequencial_romaneio = %1"_s
                    .arg(romaneio))
            .toInt();
    }

    BancoTeste t;
    InteracaoTeste interacao;
    DetalhesRoteirizacao detalhes{t.banco(), interacao};
};

TEST_F(Detalhes, DoisNiveisRomaneiosEPedidos) {
    QAbstractItemModelTester verificador(&detalhes, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(detalhes.rowCount(), 3);
    const QModelIndex r901 = detalhes.index(0, DetalhesRoteirizacao::cRomaneio);
    EXPECT_EQ(r901.data().toInt(), 901);
    EXPECT_EQ(detalhes.index(0, DetalhesRoteirizacao::cPlaca).data().toString(), u"ABC1D23"_s);
    EXPECT_EQ(detalhes.index(0, DetalhesRoteirizacao::cModelo).data().toString(), u"Accelo 1016"_s);
    EXPECT_EQ(detalhes.index(0, DetalhesRoteirizacao::cHoraSaida).data().toString(), u"07:30"_s);
    ASSERT_EQ(detalhes.rowCount(r901), 3);
    // Orders in loading sequence under their manifest.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(detalhes.index(i, DetalhesRoteirizacao::cPedido, r901).data().toInt(), 1001 + i);
    EXPECT_EQ(detalhes.rowCount(detalhes.index(1, 0)), 2);
    EXPECT_EQ(detalhes.romaneios()[2].carregamento_iniciado, 1);
    // A run none of whose orders points at a manifest any more shows none.
    t.executa(
        u"UPDATE kovra_ven.pedido SET sequencial_romaneio = NULL WHERE sequencial_pedido BETWEEN 1001 AND 1006"_s);
    detalhes.abre(50);
    EXPECT_EQ(detalhes.rowCount(), 0);
}

TEST_F(Detalhes, MarcaEDesmarca) {
    // Marked: loaded in delivery order.
    ASSERT_TRUE(detalhes.setData(detalhes.index(0, DetalhesRoteirizacao::cCrossDocking), Qt::Checked,
                                 Qt::CheckStateRole));
    EXPECT_EQ(marca(901), 1);
    EXPECT_EQ(ordem(901), u"1001:3 1002:2 1003:1"_s);
    EXPECT_EQ(detalhes.index(0, DetalhesRoteirizacao::cCrossDocking).data(Qt::CheckStateRole).toInt(),
              Qt::Checked);
    // The grid shows the new sequence.
    EXPECT_EQ(detalhes.index(0, DetalhesRoteirizacao::cPedido, detalhes.index(0, 0)).data().toInt(), 1003);
    // Unmarked: the sequence reversed; twice gives it back.
    ASSERT_TRUE(detalhes.desmarcaCrossDocking(901));
    EXPECT_EQ(marca(901), 0);
    EXPECT_EQ(ordem(901), u"1001:1 1002:2 1003:3"_s);
    ASSERT_TRUE(detalhes.desmarcaCrossDocking(901));
    EXPECT_EQ(ordem(901), u"1001:3 1002:2 1003:1"_s);
    EXPECT_TRUE(interacao.mensagens.empty());
}

TEST_F(Detalhes, CarregamentoIniciadoNuncaMuda) {
    // Known to the window: refused with the warning, the tick back to 0.
    EXPECT_FALSE(detalhes.alteraCrossDocking(2, true));
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Aviso),
              QStringList{u"Não é possível selecionar um Romaneio com o carregamento já iniciado!"_s});
    EXPECT_EQ(marca(903), 0);
    // Started after the window read its rows: the change itself refuses it.
    t.executa(
        u"INSERT INTO kovra_ven.item_pedido_lote (sequencial_item_pedido_lote, sequencial_item_pedido, lote) "
        "SELECT 2, sequencial_item_pedido, 'L2' FROM kovra_ven.item_pedido WHERE sequencial_pedido = 1004"_s);
    const QString antes = ordem(902);
    EXPECT_FALSE(detalhes.alteraCrossDocking(1, true));
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Aviso).size(), 2);
    EXPECT_EQ(marca(902), 0);
    EXPECT_EQ(ordem(902), antes);
    EXPECT_EQ(detalhes.index(1, DetalhesRoteirizacao::cCrossDocking).data(Qt::CheckStateRole).toInt(),
              Qt::Unchecked);
}

TEST_F(Detalhes, BotoesDeSelecaoPulamOsIniciados) {
    detalhes.selecionaTodosCrossDocking(1);
    EXPECT_EQ(marca(901), 1);
    EXPECT_EQ(marca(902), 1);
    EXPECT_EQ(marca(903), 0);
    EXPECT_EQ(ordem(903), u"1006:1"_s);
    detalhes.inverteSelecaoCrossDocking();
    EXPECT_EQ(marca(901), 0);
    EXPECT_EQ(ordem(901), u"1001:1 1002:2 1003:3"_s); // marked (3,2,1), then reversed
    // "Desmarcar Todos" leaves alone the manifests that are not marked, however often it is clicked; it
    // unmarks (and reverses back) only a marked one.
    detalhes.selecionaTodosCrossDocking(0);
    detalhes.selecionaTodosCrossDocking(0);
    EXPECT_EQ(ordem(901), u"1001:1 1002:2 1003:3"_s);
    EXPECT_EQ(ordem(903), u"1006:1"_s);
    ASSERT_TRUE(detalhes.marcaCrossDocking(901));
    detalhes.abre(50);
    detalhes.selecionaTodosCrossDocking(0);
    EXPECT_EQ(marca(901), 0);
    EXPECT_EQ(ordem(901), u"1001:1 1002:2 1003:3"_s); // marked (3,2,1), then reversed back once
    EXPECT_TRUE(interacao.mensagens.empty());
}

TEST_F(Detalhes, TransacaoDoHospedeNaoEConfirmada) {
    // The host left a transaction open: the change waits for its commit, and its rollback undoes it.
    t.banco().iniciaTransacao();
    ASSERT_TRUE(detalhes.marcaCrossDocking(901));
    EXPECT_TRUE(t.banco().transacaoAberta());
    t.banco().desfaz();
    EXPECT_EQ(marca(901), 0);
    EXPECT_EQ(ordem(901), u"1001:1 1002:2 1003:3"_s);
}

} // namespace
