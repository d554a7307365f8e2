// The registration dialogs offscreen, against the simulated fiscal-document server and postal-code
// service: what "Consulta Cadastro" shows and returns, and the postal-code search's choice.

#include "BancoTeste.h"
#include "ServicoSimulado.h"
#include "common/InteracaoDialogos.h"
#include "common/bd/RotinasBanco.h"
#include "registration/TF_CEP.h"
#include "registration/TF_SEFAZ.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TelaCadastro : public ::testing::Test {
protected:
    void SetUp() override {
        t.executa(
            u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, cgc) "
            "VALUES (1, 'Bom Sabor', '11.222.333/0001-81');"
            "INSERT INTO kovra_nfe.parametros VALUES (1, 'https://localhost', %1, 'G1', 'usuario', 'senha');"
            "INSERT INTO kovra_fin.cidade VALUES (1, 1, 'São Paulo', 'SP', 3550308);"
            "SELECT setval('kovra_fin.sq_cidade', 1)"_s.arg(servico.porta()));
        DefineEmpresaSessao(t.banco(), 1);
    }

    BancoTeste t;
    ServicoSimulado servico{
        {u"edoc:usuario:senha"_s, u"cep:"_s + t.nomeBanco().toUpper() + u"11222333000181:Ab7654321"_s}};
    ConfiguracaoWeb configuracao{30, u"[Cep]\nEndereco=%1/WS/ConsultaCepWS.dll/soap/IVRKCep\nPrefixoHash=Ab\n"
                                     "SufixoHash=7654321\n"_s.arg(servico.urlBase())};
    RespostasPreDefinidas respostas;
};

// An enabled registration: the panel shows the name, the registered address and the address of its postal
// code; choosing the latter replaces the address and empties the number.
TEST_F(TelaCadastro, ConsultaNovoCNPJEscolheOEnderecoDoCep) {
    TF_SEFAZ tela(t.banco());
    QString progresso, nome, endereco2;
    bool painelAntes = true, painelDepois = false;
    respostas.aoAbrirJanela = [&](QDialog &) {
        EXPECT_EQ(tela.LTipoDocumento->text(), u"CNPJ"_s);
        EXPECT_EQ(tela.edDocumento->text(), u"12345670000155"_s);
        EXPECT_TRUE(tela.edDocumento->isReadOnly());
        painelAntes = tela.Panel1->isVisible();
        tela.cmbUF->setCurrentText(u"SP"_s);
        tela.cxButton1->click();
        painelDepois = tela.Panel1->isVisible();
        progresso = tela.LProgresso->text();
        nome = tela.L_nome->text();
        endereco2 = tela.R_endereco2->text();
        tela.R_endereco2->setChecked(true);
        tela.b_confirmar->click();
    };
    EXPECT_EQ(tela.ConsultaNovoCNPJ(1, u"12345670000155"_s), 0);
    EXPECT_FALSE(painelAntes);
    EXPECT_TRUE(painelDepois);
    EXPECT_EQ(progresso, u"Escolha o endereço e clique em \"Confirmar\"."_s);
    EXPECT_EQ(nome, u"COMERCIO DE ALIMENTOS 12345670 & CIA LTDA"_s);
    EXPECT_EQ(tela.L_cep->text(), u"01042-001"_s);
    EXPECT_EQ(endereco2, u"Rua Barão de Itapetininga República São Paulo-SP"_s);
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    const TXMLCadastro &x = tela.XMLCadastro();
    EXPECT_EQ(x.Endereco + u'|' + x.Numero + u'|' + x.Bairro + u'|' + x.Cidade + u'|' + x.UF,
              u"Rua Barão de Itapetininga||República|São Paulo|SP"_s);
}

// A registration that is not enabled stays so whatever the postal code gives; a query without an answer
// offers a new one, and No leaves the dialog with "not consulted".
TEST_F(TelaCadastro, ResultadoDoCadastroENovaConsulta) {
    {
        TF_SEFAZ tela(t.banco());
        respostas.aoAbrirJanela = [&](QDialog &) {
            tela.cmbUF->setCurrentText(u"SP"_s);
            tela.cxButton1->click();
        };
        EXPECT_EQ(tela.ConsultaNovoCNPJ(1, u"12345679000155"_s), 1);
    }
    t.executa(u"DELETE FROM kovra_nfe.parametros"_s);
    TF_SEFAZ tela(t.banco());
    bool rejeitada = false;
    respostas.respostas = {false};
    respostas.aoAbrirJanela = [&](QDialog &) {
        tela.cmbUF->setCurrentText(u"SP"_s);
        tela.cxButton1->click();
        rejeitada = !tela.isVisible() && tela.result() == QDialog::Rejected;
    };
    EXPECT_EQ(tela.ConsultaNovoCNPJ(1, u"12345670000155"_s), 9);
    EXPECT_TRUE(rejeitada);
    EXPECT_EQ(respostas.textos(RespostasPreDefinidas::Tipo::Pergunta),
              QStringList{u"Deseja efetuar nova consulta?"_s});
}

// "Prosseguir" without a state asks the fiscal server nothing and says what is missing.
TEST_F(TelaCadastro, ProsseguirSemUfNaoConsulta) {
    TF_SEFAZ tela(t.banco());
    respostas.aoAbrirJanela = [&](QDialog &) {
        tela.cxButton1->click();
        EXPECT_TRUE(tela.isVisible());
        tela.reject();
    };
    EXPECT_EQ(tela.ConsultaNovoCNPJ(1, u"12345670000155"_s), -1);
    EXPECT_EQ(respostas.textos(RespostasPreDefinidas::Tipo::Aviso),
              QStringList{u"Selecione a UF do cadastro que deseja consultar."_s});
    EXPECT_TRUE(servico.requisicoes().empty());
}

// The search lists the service's postal codes; OK resolves the chosen one, leaving without a choice asks
// nothing of the service.
TEST_F(TelaCadastro, PesquisaCep) {
    TF_CEP tela(t.banco());
    respostas.aoAbrirJanela = [&](QDialog &) { tela.B_Cancela->click(); };
    EXPECT_EQ(tela.Pesquisa(), ResultadoConsultaCep::Cancelado);
    EXPECT_TRUE(servico.requisicoes().empty());

    respostas.aoAbrirJanela = [&](QDialog &) {
        tela.edtMunic->setText(u"BOM JESUS"_s);
        tela.B_Localiza->click();
        ASSERT_EQ(tela.CDS->rowCount(), 2);
        EXPECT_EQ(tela.CDS->index(1, 0).data().toString(), u"64900-000"_s);
        tela.cxGrid1DBTableView1->setCurrentIndex(tela.CDS->index(1, 0));
        tela.B_OK->click();
    };
    EXPECT_EQ(tela.Pesquisa(), ResultadoConsultaCep::Encontrado);
    EXPECT_EQ(tela.Dados().Municipio + u'-' + tela.Dados().UF, u"Bom Jesus-PI"_s);

    // a search that finds nothing says so; Escape in the grid leaves
    respostas.aoAbrirJanela = [&](QDialog &) {
        tela.edtMunic->setText(u"LUGAR NENHUM"_s);
        tela.B_Localiza->click();
        EXPECT_EQ(tela.CDS->rowCount(), 0);
        QTest::keyClick(tela.cxGrid1DBTableView1, Qt::Key_Escape);
    };
    EXPECT_EQ(tela.Pesquisa(), ResultadoConsultaCep::Cancelado);
    EXPECT_EQ(respostas.textos(RespostasPreDefinidas::Tipo::Informacao),
              QStringList{u"Nenhum CEP encontrado para o endereço informado."_s});
}

} // namespace
