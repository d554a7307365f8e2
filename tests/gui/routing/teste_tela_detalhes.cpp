// The routed-details window: opened from the imported-route list, its columns by the company's
// parameters, the cross-docking tick.

#include "BancoTeste.h"
#include "Fixture.h"
#include "common/InteracaoDialogos.h"
#include "common/bd/RotinasBanco.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"
#include "routing/TF_RoteirizadosDetalhes.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TelaDetalhes : public ::testing::Test {
protected:
    BancoTeste t;
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        carregaFixture(t, u"sql/base_retorno.sql"_s);
        carregaFixture(t, u"sql/base_detalhes.sql"_s);
        t.executa(u"UPDATE kovra_ven.retorno_roteirizador SET data_importacao = LOCALTIMESTAMP(0)"_s);
    }
};

TEST_F(TelaDetalhes, ColunasPorParametrosEMarcaPelaCaixa) {
    struct Caso {
        int layout, crossDocking;
        bool idRavex, marca;
    };
    const Caso casos[] = {{5, 1, false, true}, {4, 0, true, false}};
    for (const Caso &c : casos) {
        t.executa(
            u"UPDATE kovra_ven.parametros SET layout_exportacao_dados = %1, roteirizacao_crossdocking = %2 "
            "WHERE codigo_empresa = 5"_s.arg(c.layout)
                .arg(c.crossDocking));
        DefineEmpresaSessao(t.banco(), 5);
        TF_IntegracaoPedidosRoteirizacao tela(t.banco());
        tela.show();
        tela.pgPedidos->setCurrentWidget(tela.tabPedidoRoteirizado);
        tela.B_Localizar->click();
        ASSERT_EQ(tela.qryRetorno.rowCount(), 1);
        ASSERT_TRUE(tela.btnDetalhesRota->isEnabled());

        RespostasPreDefinidas respostas;
        bool aberta = false;
        respostas.aoAbrirJanela = [&](QDialog &janela) {
            auto *detalhes = qobject_cast<TF_RoteirizadosDetalhes *>(&janela);
            ASSERT_NE(detalhes, nullptr);
            aberta = true;
            EXPECT_EQ(detalhes->windowTitle(), u"Pedidos Detalhes"_s);
            EXPECT_EQ(detalhes->lblRetorno->text(), u"Retorno: 50"_s);
            QTreeView *grade = detalhes->cxGridPedidos;
            EXPECT_EQ(grade->model()->rowCount(), 3);
            EXPECT_EQ(!grade->isColumnHidden(DetalhesRoteirizacao::cIdRavex), c.idRavex);
            EXPECT_EQ(!grade->isColumnHidden(DetalhesRoteirizacao::cCrossDocking), c.marca);
            EXPECT_EQ(detalhes->pnlBotoesSelecao->isVisibleTo(detalhes), c.marca);
            if (!c.marca)
                return;
            // The tick of a manifest whose loading started: the warning, nothing written.
            grade->clicked(grade->model()->index(2, DetalhesRoteirizacao::cCrossDocking));
            EXPECT_EQ(
                respostas.textos(RespostasPreDefinidas::Tipo::Aviso),
                QStringList{u"Não é possível selecionar um Romaneio com o carregamento já iniciado!"_s});
            grade->clicked(grade->model()->index(0, DetalhesRoteirizacao::cCrossDocking));
            detalhes->b_InverterSelecao->click();
        };
        tela.btnDetalhesRota->click();
        EXPECT_TRUE(aberta);
        if (c.marca) {
            // 901 ticked then inverted; 902 inverted to marked; 903 untouched.
            EXPECT_EQ(
                t.valor(
                     u"SELECT string_agg(sequencial_romaneio || ':' || COALESCE(cross_docking, 0), ' ' "
                     "ORDER BY sequencial_romaneio) FROM kovra_ven.romaneio WHERE sequencial_romaneio > 900"_s)
                    .toString(),
                u"901:0 902:1 903:0"_s);
        }
    }
}

} // namespace
