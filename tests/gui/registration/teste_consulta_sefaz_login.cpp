// "Gerar" with the clients' registration check in front of the export, the check's result dialog, and
// the shipping login against the password-protected cluster.

#include "BancoTeste.h"
#include "Fixture.h"
#include "common/InteracaoDialogos.h"
#include "common/bd/RotinasBanco.h"
#include "dialogs/TF_ExpedicaoLogin.h"
#include "registration/ConsultaCadastro.h"
#include "registration/TF_ConsultaClienteSefazMultiSelecao.h"
#include "routing/TF_IntegracaoPedidosRoteirizacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Tipo = RespostasPreDefinidas::Tipo;

// Client 100 enabled, client 101 no longer enabled.
class ConsultaFixa : public ConsultaCadastro {
public:
    int ConsultaCNPJ(double, const QString &documento, const QString &) override {
        m_xml.XML = u"<retConsCad/>"_s;
        return documento == u"11.444.777/0001-61"_s ? 1 : 0;
    }
    const TXMLCadastro &XMLCadastro() const override { return m_xml; }

private:
    TXMLCadastro m_xml;
};

class GerarComConsulta : public ::testing::Test {
protected:
    BancoTeste t;
    QTemporaryDir pasta;
    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1'"_s.arg(pasta.path()));
        const QString hoje = DataHoraServidor(t.banco()).date().toString(Qt::ISODate);
        for (int p = 1; p <= 3; ++p)
            t.executa(
                u"SELECT teste.pedido(%1, 1, DATE '%2', p_cliente => %3); SELECT teste.item(%1, 1, 5);"_s
                    .arg(p)
                    .arg(hoje)
                    .arg(p == 2 ? 101 : 100));
    }
    // The screen of company 1 with the scripted query, its pending orders listed and all ticked.
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> abreComTodosMarcados() {
        DefineEmpresaSessao(t.banco(), 1);
        auto tela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>(t.banco());
        tela->fabricaConsultaCadastro = [] { return std::make_unique<ConsultaFixa>(); };
        tela->show();
        tela->B_Localizar->click();
        tela->b_SelecionarTodos->click();
        return tela;
    }
};

// The blocked client's order is unticked before the export, so only the others are written and marked;
// the dialog lists every checked order in its colour, and the refreshed list no longer holds the order.
TEST_F(GerarComConsulta, PedidoBloqueadoFicaForaDaExportacao) {
    auto tela = abreComTodosMarcados();
    ASSERT_EQ(tela->Q_Pedidos.linhasSelecionadas().size(), 3);

    RespostasPreDefinidas respostas;
    respostas.respostas = {true};
    QStringList linhas;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        auto *dialogo = qobject_cast<TF_ConsultaClienteSefazMultiSelecao *>(&janela);
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle(), u"Consulta Cliente Sefaz"_s);
        EXPECT_TRUE(dialogo->cxGridConsulta->isColumnHidden(TF_ConsultaClienteSefazMultiSelecao::cCor));
        const QAbstractItemModel *m = dialogo->cxGridConsulta->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QString linha;
            for (int c = 0; c < TF_ConsultaClienteSefazMultiSelecao::cCor; ++c)
                linha += m->index(r, c).data().toString() + u"|"_s;
            linhas << linha + m->index(r, 0).data(Qt::ForegroundRole).value<QBrush>().color().name();
        }
        EXPECT_EQ(dialogo->lblBloqueados->text(), u"Pedidos bloqueados: 1"_s);
        // the client and its state get the width; "Bloqueado" only what it needs
        const QHeaderView *cabecalho = dialogo->cxGridConsulta->horizontalHeader();
        EXPECT_GT(cabecalho->sectionSize(TF_ConsultaClienteSefazMultiSelecao::cCliente),
                  cabecalho->sectionSize(TF_ConsultaClienteSefazMultiSelecao::cBloqueado));
    };
    tela->B_Gerar->click();
    EXPECT_EQ(linhas, (QStringList{u"1|     100-Carlos|HABILITADO|NÃO|#008000"_s,
                                   u"2|     101-Carlos|BLOQUEADO|SIM|#ff0000"_s,
                                   u"3|     100-Carlos|HABILITADO|NÃO|#008000"_s}));
    EXPECT_EQ(t.valor(u"SELECT string_agg(sequencial_pedido::text, ',' ORDER BY sequencial_pedido) FROM "
                      "kovra_ven.pedido_integracao"_s)
                  .toString(),
              u"1,3"_s);
    EXPECT_EQ(tela->Q_Pedidos.rowCount(), 0); // 1 and 3 sent, 2 blocked: none is pending any more
}

// No ticked order asks for the check: no dialog, nothing written, the export goes on.
TEST_F(GerarComConsulta, SemPedidoParaConsultaNaoMostraDialogo) {
    t.executa(u"UPDATE kovra_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0"_s);
    auto tela = abreComTodosMarcados();
    RespostasPreDefinidas respostas;
    respostas.respostas = {true};
    bool abriu = false;
    respostas.aoAbrirJanela = [&](QDialog &) { abriu = true; };
    tela->B_Gerar->click();
    EXPECT_FALSE(abriu);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.pedido WHERE situacao_sintegra IS NOT NULL"_s).toInt(),
              0);
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.pedido_integracao"_s).toInt(), 3);
}

// A role that must give its password over TCP; the test cluster asks for one there (scram-sha-256).
class LoginExpedicaoTela : public ::testing::Test {
protected:
    BancoTeste t;
    const QString senha = u"entrega-segura-42"_s;
    void SetUp() override {
        if (t.valor(u"SELECT count(*) FROM pg_roles WHERE rolname = 'expedicao_teste'"_s).toInt() == 0)
            t.executa(u"CREATE ROLE expedicao_teste LOGIN"_s);
        t.executa(u"ALTER ROLE expedicao_teste PASSWORD '%1'"_s.arg(senha));
    }
};

TEST_F(LoginExpedicaoTela, SenhaCertaErradaEEscape) {
    // Wrong password: the error, the dialog stays with the focus on the password; then the right one,
    // given by leaving the field, closes it with Conectou.
    {
        TF_ExpedicaoLogin login(t.banco());
        RespostasPreDefinidas respostas;
        bool ficouAberto = false, focoNaSenha = false;
        QString usuarioInicial;
        respostas.aoAbrirJanela = [&](QDialog &) {
            usuarioInicial = login.Usuario->text();
            login.Usuario->setText(u"Expedicao_Teste"_s);
            login.Senha->setText(u"errada"_s);
            login.B_OK->click();
            ficouAberto = login.isVisible();
            focoNaSenha = login.focusWidget() == login.Senha;
            login.Senha->setText(senha);
            QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(login.Senha, &saida);
        };
        EXPECT_EQ(login.exec(), QDialog::Accepted);
        EXPECT_EQ(usuarioInicial, UsuarioBanco(t.banco()).toUpper());
        EXPECT_TRUE(ficouAberto);
        EXPECT_TRUE(focoNaSenha);
        EXPECT_EQ(respostas.textos(Tipo::Erro), QStringList{u"Senha e usuário não combinam !"_s});
        EXPECT_TRUE(login.Conectou);
        EXPECT_EQ(login.Usuario->text(), u"EXPEDICAO_TESTE"_s);
        EXPECT_EQ(login.Current_User, UsuarioBanco(t.banco()));
        EXPECT_FALSE(respostas.textos().join(u" "_s).contains(senha));
    }
    // Escape cancels, even with the right password typed.
    {
        TF_ExpedicaoLogin login(t.banco());
        RespostasPreDefinidas respostas;
        respostas.aoAbrirJanela = [&](QDialog &) {
            login.Usuario->setText(u"expedicao_teste"_s);
            login.Senha->setText(senha);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&login, &escape);
        };
        EXPECT_EQ(login.exec(), QDialog::Rejected);
        EXPECT_FALSE(login.Conectou);
        EXPECT_TRUE(respostas.textos().isEmpty());
    }
}

// Releasing orders without the check: an allowed user proves it through the login dialog.
TEST_F(LoginExpedicaoTela, LiberarSemConsultaPassaPeloLogin) {
    t.executa(
        u"INSERT INTO kovra_ven.entidade (id_entidade, nome, tipo_entidade) VALUES (1, 'Supervisor', 'F');"
        "INSERT INTO kovra_rh.funcionario (codigo_funcionario, id_entidade, funcao, username, "
        "libera_pedido_sem_sintegra) VALUES (1, 1, 'A', current_user, 1)"_s);
    TF_ConsultaClienteSefazMultiSelecao dialogo(t.banco());
    RespostasPreDefinidas respostas;
    QString digitada = senha;
    respostas.aoAbrirJanela = [&](QDialog &janela) {
        auto *login = qobject_cast<TF_ExpedicaoLogin *>(&janela);
        ASSERT_NE(login, nullptr);
        login->Usuario->setText(u"EXPEDICAO_TESTE"_s);
        login->Senha->setText(digitada);
        login->B_OK->click();
    };
    EXPECT_TRUE(dialogo.validarPedidosSemConsulta());
    digitada = u"outra"_s;
    EXPECT_FALSE(dialogo.validarPedidosSemConsulta());
}

// An empty password is refused without asking the server, whatever a password file or the environment
// would give.
TEST_F(LoginExpedicaoTela, SenhaVaziaNuncaEntra) {
    LoginExpedicao login(t.banco());
    EXPECT_FALSE(login.conecta(u"expedicao_teste"_s, QString()));
    EXPECT_FALSE(login.conecta(u"inexistente_17"_s, senha));
    EXPECT_TRUE(login.conecta(u"EXPEDICAO_TESTE"_s, senha));
}

} // namespace
