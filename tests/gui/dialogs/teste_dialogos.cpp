// The error form and the shared dialogs offscreen: what reaches the user, what is returned, what prints.

#include "BancoTeste.h"
#include "LeitorPdf.h"
#include "common/Erros.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Erro.h"
#include "common/bd/Consulta.h"
#include "common/bd/MensagemErro.h"
#include "common/bd/RotinasBanco.h"
#include "dialogs/TF_PesquisaGlobal.h"
#include "dialogs/TF_PesquisaGlobal5.h"
#include "dialogs/TF_PesquisaGlobal5Report.h"
#include "dialogs/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Tipo = RespostasPreDefinidas::Tipo;

// The error form installed as DBSync installs it, and what it showed.
struct FormErro {
    TF_Erro form;
    RespostasPreDefinidas respostas;
    QStringList exibidas, tecnicas, janelas;
    // Failures go to the handler, which passes their text to form.Translate; when a dialog opens,
    // aoAbrirJanela records its name. Both lambdas capture this, so the object must stay where it
    // was built while commands run.
    explicit FormErro(const BancoDados &banco) {
        form.defineSessao(banco);
        InteracaoDialogos::defineTratadorFalhas([this](const QString &m) { form.Translate(m); });
        respostas.aoAbrirJanela = [this](QDialog &janela) {
            janela.setProperty("vista", true);
            janelas << janela.objectName();
            // Only the error form is read and closed here. The copy action runs before
            // SpeedButton1 ends the dialog with Accepted, and the clipboard test depends on that
            // copy.
            if (&janela == &form) {
                exibidas << form.Memo1->toPlainText();
                tecnicas << form.sMensagemTecnica;
                form.Copiarinformaestcnicas1->trigger();
                form.SpeedButton1->click();
            }
        };
    }
    // The handler is installed through a static call and captures this, so it is cleared before
    // the object goes away.
    ~FormErro() { InteracaoDialogos::defineTratadorFalhas({}); }
    // Runs the action the way a screen command would and expects it to fail, so the actions passed
    // in have to throw.
    void comando(const std::function<void()> &acao) {
        InteracaoDialogos interacao;
        EXPECT_FALSE(executaComando(interacao, acao));
    }
};

TEST(TF_Erro, ErroDeUmComandoMostraOTextoDaFuncaoEGuardaOTecnico) {
    BancoTeste t;
    // Id 1 is already stored, so the insert run through comando breaks the primary key. The table
    // name then tells the two texts apart: it must be in the technical one, while the user reads
    // only the general sentence.
    t.executa(u"CREATE TABLE teste_unico (id integer PRIMARY KEY); INSERT INTO teste_unico VALUES (1)"_s);
    FormErro f(t.banco());
    f.comando([&] { executaSql(t.banco(), u"INSERT INTO teste_unico VALUES (1)"_s); });
    ASSERT_EQ(f.janelas, QStringList{u"F_Erro"_s});
    EXPECT_EQ(f.exibidas.value(0), u"Registro já cadastrado."_s);
    EXPECT_TRUE(f.tecnicas.value(0).contains(u"teste_unico"_s)) << f.tecnicas.value(0).toStdString();
    EXPECT_EQ(f.form.result(), QDialog::Accepted);
    EXPECT_TRUE(f.respostas.mensagens.empty()); // no second, plain error box

    // a two-line message: the clipboard holds both lines, two empty lines, the technical text
    f.comando([] { throw Erro(u"Primeira linha\nSegunda linha"_s); });
    // Line breaks differ between the halves: the displayed text has its \n turned into \r\n, while
    // the technical text keeps the plain \n it was thrown with.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"****** Mensagem Exibida ******\r\nPrimeira linha\r\nSegunda linha\r\n\r\n\r\n"
              "****** Mensagem Técnica ******\r\nPrimeira linha\nSegunda linha\r\n"_s);
}

TEST(TF_Erro, ConexaoFechadaSobODialogoMostraOTextoBruto) {
    BancoTeste t;
    FormErro f(t.banco());
    {
        SessaoParalela outra(t);
        // The id is asked for over t's own connection, the one the form was given, and outra then
        // ends that backend. From here on the form has no working session to look anything up
        // with, so it must show the message as it came.
        const int pid = t.valor(u"SELECT pg_backend_pid()"_s).toInt();
        ASSERT_TRUE(outra.executa(u"SELECT pg_terminate_backend(%1)"_s.arg(pid)));
    }
    f.comando([] { throw Erro(u"ERRO: conexão perdida com o servidor"_s); });
    EXPECT_EQ(f.exibidas, QStringList{u"ERRO: conexão perdida com o servidor"_s});
}

class ContabilizacaoOnline : public ::testing::Test {
protected:
    BancoTeste t;
    // Records one pending row for company 1. Key and document are the same for each call, so rows
    // differ only by kind, description and the time of insertion, which is cut to whole seconds.
    void pendencia(const QString &descricao, const QString &especie = u"NF"_s) {
        Consulta(t.banco(),
                 u"INSERT INTO kovra_fis.contabilizacao_pendencia (codigo_empresa, data, chave, "
                 "especie, documento, descricao_erro) VALUES (1, LOCALTIMESTAMP(0), 'CH1', :especie, "
                 "'123', :descricao)"_s)
            .param(u"especie"_s, especie)
            .param(u"descricao"_s, descricao)
            .executa();
    }
    // The table name goes into the statement as text, since a table cannot be a bound parameter;
    // pass fixed names only.
    int linhas(const QString &tabela) {
        return t.valor(u"SELECT count(*) FROM kovra_fis.%1"_s.arg(tabela)).toInt();
    }
};

TEST_F(ContabilizacaoOnline, ListaAsInconsistenciasEAsLimpaSemAbrirODialogoDeErro) {
    // a row another session recorded stays where it is
    t.executa(u"INSERT INTO kovra_fis.inconsistencia_contabilizacao (sessao, codigo_empresa, data) "
              "VALUES (0, 1, LOCALTIMESTAMP(0))"_s);
    // 303 characters, so a cut at 250 drops the closing "fim" and part of the x run.
    const QString longa = QString(300, u'x') + u"fim"_s;
    pendencia(longa, u"NF"_s);
    pendencia(u"Conta sem rateio"_s, u"CT"_s);
    FormErro f(t.banco());
    int linhasListadas = -1;
    QString descricaoGrade, total;
    // This replaces the hook FormErro installed, so janelas has to be filled here again. The list
    // is read while its window is open, because the command has cleared the rows by the time it
    // returns.
    f.respostas.aoAbrirJanela = [&](QDialog &janela) {
        f.janelas << janela.objectName();
        if (auto *lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia *>(&janela)) {
            linhasListadas = lista->Q_Inconsistencia.rowCount();
            const int c = lista->Q_Inconsistencia.indiceCampo(u"descricao"_s);
            descricaoGrade = lista->Q_Inconsistencia.index(1, c).data().toString();
            total = lista->lbTotal->text();
        }
    };
    // The CTB_ONLINE mark in the message is what leads to the list instead of the error form; the
    // second command below carries the mark alone.
    f.comando([] { throw ErroBanco(u"ERRO: CTB_ONLINE - lançamento sem conta"_s); });
    EXPECT_EQ(f.janelas, QStringList{u"F_ProcessarContabilizacaoInconsistencia"_s});
    EXPECT_EQ(linhasListadas, 2);
    EXPECT_EQ(descricaoGrade, longa.left(250)); // ordered by date, then kind: CT before NF
    EXPECT_EQ(total, u"Total: 2"_s);
    // The one row left is the one stored under session 0: clearing takes this session's rows and
    // no others.
    EXPECT_EQ(linhas(u"inconsistencia_contabilizacao"_s), 1);
    EXPECT_EQ(linhas(u"contabilizacao_pendencia"_s), 0);

    // nothing recorded: no window at all, and the clearing still runs
    f.janelas.clear();
    f.comando([] { throw Erro(u"CTB_ONLINE"_s); });
    EXPECT_TRUE(f.janelas.isEmpty());
    EXPECT_EQ(linhas(u"inconsistencia_contabilizacao"_s), 1);
}

TEST_F(ContabilizacaoOnline, RelatorioImpressoComADescricaoInteira) {
    DefineEmpresaSessao(t.banco(), 1);
    t.executa(u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Empresa Um')"_s);
    for (int i = 0; i < 40; ++i)
        pendencia(QString(400, u'y') + u" fim da descrição %1"_s.arg(i));
    // Turns the pending rows into the recorded inconsistencies the list reads, so it has to run
    // before the dialog is built.
    GravaInconsistenciaContabil(t.banco());
    TF_ProcessarContabilizacaoInconsistencia lista(t.banco());
    // Today is taken from the server, which also stamped the rows; the local clock could give
    // another day. Since the rows were all stamped just now, the period starts and ends on the
    // same date.
    const QString hoje = DataHoraServidor(t.banco()).date().toString(u"dd/MM/yyyy"_s);
    EXPECT_EQ(lista.sPeriodoContabil, hoje + u" a "_s + hoje);
    EXPECT_EQ(lista.sEmpresaContabil, u"EMPRESA UM"_s);
    EXPECT_EQ(lista.windowTitle(), u"Inconsistências Contábeis"_s);

    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(u"inconsistencias.pdf"_s));
    // Returns the number of pages it printed, which is compared below with the pages counted in
    // the file itself.
    const int paginas = lista.imprime(impressora);
    QFile f(impressora.outputFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_GE(paginas, 2); // forty whole descriptions do not fit one page
    EXPECT_EQ(paginasPdf(pdf), paginas);
    EXPECT_TRUE(pdfMostra(pdf, u"Relação Inconsistências Contabilização"_s));
    EXPECT_TRUE(pdfMostra(pdf, u"Empresa: EMPRESA UM"_s));
    EXPECT_TRUE(pdfMostra(pdf, u"Período: "_s + hoje + u" a "_s + hoje));
    EXPECT_TRUE(pdfMostra(pdf, u"descrição 39"_s)); // past the grid's 250 characters
}

class Dialogos : public ::testing::Test {
protected:
    BancoTeste t;
    RespostasPreDefinidas respostas;
    // The rows are chosen for the searches: two names hold "Mercado", one holds a percent sign and
    // one an apostrophe, and the two ACME names differ only where one has an underscore. Codes 3
    // and 6 are inactive.
    void SetUp() override {
        t.executa(
            u"CREATE TABLE teste_pesquisa (codigo integer, nome varchar(60), ativo integer);"
            "INSERT INTO teste_pesquisa VALUES (1, 'Mercado Central', 1), (2, 'Mercado do João', 1),"
            "(3, 'Padaria 50% Off', 0), (4, 'Bar d''Ana', 1), (5, 'ACME_LTDA', 1), (6, 'ACMEXLTDA', 0)"_s);
    }
};

TEST_F(Dialogos, PesquisaGlobal5UmaLinhaFechaComOk) {
    TF_PesquisaGlobal5 d;
    d.defineSessao(t.banco());
    const QString sql = u"SELECT codigo, nome FROM teste_pesquisa"_s;
    respostas.aoAbrirJanela = [&](QDialog &) {
        EXPECT_EQ(d.ComboBox1->currentText(), u"nome"_s);
        EXPECT_EQ(d.ComboBox2->currentText(), u"Contendo"_s);
        EXPECT_FALSE(d.B_Localiza->isEnabled());
        QTest::keyClicks(d.Word_Search, u"mercado"_s);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()); // two rows: the first is current
        EXPECT_EQ(d.linhaAtual(), 0);
        // Only code 3 matches, and a single match closes the dialog by itself: no OK is clicked,
        // yet Open returns 3.
        d.Word_Search->setText(u"50%"_s);
        d.B_Localiza->click();
    };
    EXPECT_EQ(d.Open(sql, 1, 2, 3, pgWordSearch, u"codigo"_s), QVariant(3));
    respostas.aoAbrirJanela = [&](QDialog &) { d.B_Cancela->click(); };
    EXPECT_FALSE(d.Open(sql, 1, 2, 3, pgSingle).isValid()); // cancelled: Null
    respostas.aoAbrirJanela = [&](QDialog &) {
        EXPECT_FALSE(d.Panel1->isVisibleTo(&d));
        QTest::keyClick(d.DBGrid1, Qt::Key_Return); // Enter in the grid is OK
    };
    // The first number picks the result column, counted from 1. With 1 the earlier search gave the
    // code; with 2 the first row gives its name.
    EXPECT_EQ(d.Open(sql, 2, 1, 1, pgSingle, u"codigo"_s), QVariant(u"Mercado Central"_s));
}

TEST_F(Dialogos, PesquisaGlobalTituloAlternaEOrdemRecusadaVolta) {
    TF_PesquisaGlobal d;
    d.defineSessao(t.banco());
    d.SQL = u"SELECT codigo, nome AS \"nowhere\" FROM teste_pesquisa WHERE upper(nome) LIKE :WordSearch"_s;
    d.WordSearch = true;
    d.ResultField = 1;
    QStringList ordens;
    respostas.aoAbrirJanela = [&](QDialog &) {
        d.RadioButton2->setChecked(true);
        // The statement raises only the column to upper case, so typing "acme" finds the two rows
        // only if the form raises the typed text as well.
        QTest::keyClicks(d.Word_Search, u"acme"_s);
        d.B_Pesquisa->click();
        EXPECT_EQ(d.Query.resultado().rowCount(), 2);
        // the alias holds "where": the re-sort splits the statement there and the database refuses it
        const QString antes = d.Query.texto();
        // Emitting the header's signal stands for a mouse click on column 1, without needing its
        // position on screen.
        Q_EMIT d.DBGrid1->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(d.Query.texto(), antes);
        EXPECT_EQ(d.Query.resultado().rowCount(), 2);
        d.B_OK->click();
    };
    // 5 is the first of the two ACME rows, still current after the refused sort.
    EXPECT_EQ(d.Open(), QVariant(5));
    EXPECT_EQ(respostas.textos(Tipo::Erro), QStringList{u"Erro no filtro!"_s});

    d.SQL = u"SELECT codigo, nome FROM teste_pesquisa WHERE upper(nome) LIKE :WordSearch"_s;
    d.WordSearch = true;
    respostas.aoAbrirJanela = [&](QDialog &) {
        // No text is typed this time, so the six rows are listed. The first click sorts by code
        // upwards and puts 1 on top, the second reverses it and puts 6 there, which is the row OK
        // then returns.
        for (int i = 0; i < 2; ++i) {
            Q_EMIT d.DBGrid1->horizontalHeader()->sectionClicked(0);
            ordens << d.Query.resultado().valor(0, 0).toString();
        }
        d.B_OK->click();
    };
    EXPECT_EQ(d.Open(), QVariant(6));
    EXPECT_EQ(ordens, (QStringList{u"1"_s, u"6"_s})); // ascending, then descending
    // The chosen row can still be read after the dialog has closed; column 2 is the name, counted
    // from 1.
    EXPECT_EQ(d.GetResults(2), QVariant(u"ACMEXLTDA"_s));
}

TEST_F(Dialogos, PesquisaComRelatorioSelecaoMultiplaEFiltroDeSituacao) {
    TF_PesquisaGlobal5Report d;
    d.defineSessao(t.banco());
    const QString sql = u"SELECT 0 AS sel, codigo, nome, ativo FROM teste_pesquisa"_s;
    // Sets the parameters again for each opening, because Open resets the multiple selection flag.
    // The hook refers to acao, which lives only during this call, so a later direct Open needs a
    // hook of its own.
    auto abre = [&](const std::function<void()> &acao) {
        d.parametrosPesquisa.Sql = sql;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        respostas.aoAbrirJanela = [&](QDialog &) { acao(); };
        return d.Open();
    };
    QList<int> listadas;
    // Reads column 1, as column 0 is the tick, and sorts the codes so that the comparison does not
    // depend on the order of the list.
    auto codigos = [&] {
        QList<int> r;
        for (int i = 0; i < d.Query.resultado().rowCount(); ++i)
            r << d.Query.resultado().valor(i, 1).toInt();
        std::sort(r.begin(), r.end());
        return r;
    };
    const auto escolhidos = abre([&] {
        EXPECT_TRUE(d.pnlAtivo->isVisible()); // the query names ATIVO
        // readable: the search text has room, the tick column takes only its box
        EXPECT_GE(d.Word_Search->width(), 220);
        EXPECT_LT(d.DBGrid1->columnWidth(0), d.DBGrid1->columnWidth(2) / 2);
        EXPECT_EQ(d.ComboBox1->count(), 2); // SEL and the active flag are no search fields
        listadas = codigos();
        // The dialog opens with only the active box ticked. Ticking the inactive one lists all
        // six, unticking the active one leaves 3 and 6, and the next click would leave neither,
        // which brings the message.
        d.chkInativos->click();
        EXPECT_EQ(codigos(), (QList<int>{1, 2, 3, 4, 5, 6}));
        d.chkAtivos->click();
        EXPECT_EQ(codigos(), (QList<int>{3, 6}));
        d.chkInativos->click();
        EXPECT_EQ(respostas.textos(Tipo::Informacao),
                  QStringList{u"Informe uma das situações, \"Ativo\" ou \"Inativo\" !"_s});
        d.chkInativos->click();
        // Ticks 3 and 6; Space then takes the tick off 3, the first row, and OK returns 6 alone.
        d.b_SelecionarTodos->click();
        // Space on the name of the first row unticks it
        d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(0, 2));
        QTest::keyClick(d.DBGrid1, Qt::Key_Space);
        d.B_OK->click();
    });
    EXPECT_EQ(listadas, (QList<int>{1, 2, 4, 5})); // on opening, active rows only
    // An empty optional means cancelled, so this must hold before the list is read.
    ASSERT_TRUE(escolhidos.has_value());
    EXPECT_EQ(*escolhidos, (QStringList{u"6"_s}));
    EXPECT_FALSE(d.parametrosPesquisa.utilizaMultiplasSelecao); // reset after use

    const auto nenhum = abre([&] { d.B_OK->click(); });
    ASSERT_TRUE(nenhum.has_value());
    EXPECT_TRUE(nenhum->isEmpty()); // OK with nothing ticked: an empty list, not nothing
    EXPECT_FALSE(abre([&] { d.B_Cancela->click(); }).has_value());

    // one row found: returned although not ticked, without waiting for the user
    d.parametrosPesquisa.Sql = sql;
    d.parametrosPesquisa.utilizaMultiplasSelecao = true;
    d.parametrosPesquisa.DefaultOperator = 1; // "Iniciado"
    respostas.aoAbrirJanela = [&](QDialog &) { ADD_FAILURE() << "a single row needs no window"; };
    d.parametrosPesquisa.Sql = u"SELECT 0 AS sel, codigo, nome, ativo FROM teste_pesquisa WHERE codigo = 4"_s;
    EXPECT_EQ(d.Open(), std::optional<QStringList>(QStringList{u"4"_s}));

    // a search typed in the dialog that finds one row returns that row at once, in a single selection too
    d.parametrosPesquisa.Sql = u"SELECT codigo, nome, ativo FROM teste_pesquisa"_s;
    // The typed apostrophe must reach the database as plain text and not end the literal. Code 4
    // is active, so the filter on the active flag keeps it.
    respostas.aoAbrirJanela = [&](QDialog &) {
        QTest::keyClicks(d.Word_Search, u"bar d'"_s);
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
    };
    EXPECT_EQ(d.Open(), std::optional<QStringList>(QStringList{u"4"_s}));
}

TEST_F(Dialogos, RelatorioDaPesquisaImpresso) {
    // Adds codes 10 to 89, enough for a second page; arg() fills both places of %1 with the same
    // number.
    for (int i = 10; i < 90; ++i)
        t.executa(u"INSERT INTO teste_pesquisa VALUES (%1, 'Cliente %1', 1)"_s.arg(i));
    TF_PesquisaGlobal5Report d;
    d.defineSessao(t.banco());
    d.parametrosPesquisa.Sql = u"SELECT codigo, nome FROM teste_pesquisa"_s;
    QTemporaryDir pasta;
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(pasta.filePath(u"pesquisa.pdf"_s));
    int paginas = 0;
    respostas.aoAbrirJanela = [&](QDialog &) {
        EXPECT_FALSE(d.pnlAtivo->isVisible());
        // Printing happens while the dialog is open, when its query holds the rows. Cancelling
        // afterwards only ends Open, whose result is not used.
        paginas = d.imprime(impressora);
        d.B_Cancela->click();
    };
    d.Open();
    QFile f(impressora.outputFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_GE(paginas, 2);
    EXPECT_EQ(paginasPdf(pdf), paginas);
    EXPECT_TRUE(pdfMostra(pdf, u"Pesquisa"_s));
    EXPECT_TRUE(pdfMostra(pdf, u"Cliente 89"_s));
}

} // namespace
