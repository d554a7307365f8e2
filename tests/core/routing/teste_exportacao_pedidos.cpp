// "Gerar" for each planner layout on the real database, with the files read back.

#include "BancoTeste.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "LeitorPlanilha.h"
#include "common/Erros.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Tipo = InteracaoTeste::Tipo;

namespace {

const QDate D(2026, 12, 10);

QStringList linhasDe(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {u"<sem arquivo "_s + caminho + u">"_s};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n")) << caminho.toStdString();
    QStringList linhas;
    for (const QByteArray &l : bytes.split('\n'))
        if (!l.isEmpty())
            linhas << QString::fromLatin1(l.chopped(l.endsWith('\r') ? 1 : 0));
    return linhas;
}

class ExportacaoTeste : public ::testing::Test {
protected:
    BancoTeste t;
    QTemporaryDir pasta;
    InteracaoTeste interacao;
    ListaPedidos pendentes{TipoListaPedidos::Pendentes}, enviados{TipoListaPedidos::Enviados};
    ParametrosRoteirizacao parametros;
    int atualizacoes = 0;

    void SetUp() override {
        carregaFixture(t, u"sql/base_pedidos.sql"_s);
        t.executa(
            u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa <> 6"_s
                .arg(pasta.path()));
        // Client 102 for the two-client cases, with a weight-heavy order.
        t.executa(
            u"INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, nome_fantazia, tipo_pessoa, "
            u"endereco,"
            " numero, bairro, cidade, uf, cep, sequencial_regiao_venda) VALUES (102, 'Açougue Boi Gordo', "
            "'Boi Gordo', 'J', 'Rua B', '9', 'Vila', 'Santos', 'SP', '11010-000', 1)"_s);
    }
    // Orders 1..n of a company, all on day D, ticked.
    void pedidos(int empresa, const QList<std::pair<int, int>> &pedidoCliente) {
        for (const auto &[pedido, cliente] : pedidoCliente)
            t.executa(
                u"SELECT teste.pedido(%1, %2, DATE '2026-12-10', p_cliente => %3); SELECT teste.item(%1, 1, 12);"_s
                    .arg(pedido)
                    .arg(empresa)
                    .arg(cliente));
    }
    ExportacaoPedidos::Resultado exporta(int empresa, bool reenvio = false, QVector<int> visiveis = {},
                                         bool marcaTodos = true) {
        parametros.abre(t.banco(), empresa);
        ListaPedidos &lista = reenvio ? enviados : pendentes;
        lista.abre(t.banco(), empresa, D, D);
        QVector<int> todas;
        for (int l = 0; l < lista.rowCount(); ++l)
            todas << l;
        if (marcaTodos)
            lista.aplicaSelecao(todas, ListaSelecionavel::Acao::Marcar);
        ExportacaoPedidos exportacao(t.banco(), interacao, parametros, empresa);
        exportacao.atualizaListas = [this] { ++atualizacoes; };
        interacao.respostas.push_back(true);
        ExportacaoPedidos::Resultado r;
        executaComando(interacao, [&] {
            r = reenvio ? exportacao.reenviaPedidosEnviados(lista, visiveis.isEmpty() ? todas : visiveis)
                        : exportacao.exportaPedidosPendentes(lista, visiveis.isEmpty() ? todas : visiveis);
        });
        return r;
    }
    QString marca(int pedido) {
        return t
            .valor(u"SELECT COALESCE(MAX(situacao_integracao || ' ' || nome_arquivo), '-') FROM "
                   "kovra_ven.pedido_integracao WHERE sequencial_pedido = %1"_s.arg(pedido))
            .toString();
    }
    int marcados() { return t.valor(u"SELECT count(*) FROM kovra_ven.pedido_integracao"_s).toInt(); }
};

TEST_F(ExportacaoTeste, GenericoDoisClientesTresPedidos) {
    pedidos(1, {{1, 100}, {2, 102}, {3, 100}, {4, 100}});
    t.executa(u"UPDATE kovra_ven.item_pedido SET quantidade = 1234.5 WHERE sequencial_pedido = 2"_s);
    const auto r = exporta(1);
    ASSERT_EQ(r.arquivos.size(), 2) << interacao.textos(Tipo::Falha).join(u"; "_s).toStdString();
    const QString cli = QFileInfo(r.arquivos[0]).fileName(), ped = QFileInfo(r.arquivos[1]).fileName();
    EXPECT_TRUE(cli.startsWith(u"CLI"_s) && cli.endsWith(u".txt"_s)) << cli.toStdString();
    EXPECT_EQ(ped, u"PED"_s + cli.mid(3));
    EXPECT_EQ(ped.size(), QStringLiteral("PED13122026_210509.txt").size()); // date and time stamp

    const QStringList clientes = linhasDe(r.arquivos[0]);
    ASSERT_EQ(clientes.size(), 2); // one line per client, in the order of its first order
    EXPECT_EQ(clientes[0].size(), 225);
    EXPECT_EQ(clientes[0].left(15), u"            100"_s);
    EXPECT_EQ(clientes[0].mid(15, 60).trimmed(), u"Mercado S\u00e3o Jos\u00e9 Ltda"_s);
    EXPECT_EQ(clientes[0].mid(125, 30).trimmed(), u"S\u00e3o Paulo"_s);
    EXPECT_EQ(clientes[0].mid(155, 20).trimmed(), u"S\u00e3o Paulo"_s); // the state's name
    EXPECT_EQ(clientes[0].mid(175, 10), u"  01001000"_s);
    EXPECT_EQ(clientes[1].left(15), u"            102"_s);

    const QStringList linhas = linhasDe(r.arquivos[1]);
    ASSERT_EQ(linhas.size(), 4);
    EXPECT_EQ(linhas[0], u"            100              1 000000012,000000000000003,000000"_s);
    EXPECT_EQ(linhas[1].mid(31, 16), u"000001234,500000"_s); // weight 1234.5 with the regional comma
    EXPECT_EQ(r.pedidosMarcados, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(marca(3), u"E "_s + ped); // the bare file name
    EXPECT_EQ(interacao.textos(Tipo::Informacao), QStringList{u"Arquivo gerado com sucesso!"_s});
}

TEST_F(ExportacaoTeste, VisilogRegrasDosClientes) {
    // 100 never sent (I), 101 sent and unchanged (left out), 102 to be sent again (A)
    pedidos(2, {{1, 100}, {2, 101}, {3, 102}, {4, 100}});
    t.executa(
        u"INSERT INTO kovra_ven.cliente_integracao VALUES (901, 101, 'E', 'x.xls'), (902, 102, 'P', 'y.xls');"
        "UPDATE kovra_ven.pedido SET data_entrega = NULL WHERE sequencial_pedido = 4"_s);
    const auto r = exporta(2);
    ASSERT_EQ(r.arquivos.size(), 2) << interacao.textos(Tipo::Falha).join(u"; "_s).toStdString();

    const PlanilhaLida clientes = lePlanilha(r.arquivos[0]);
    EXPECT_EQ(clientes.formato, u"xls"_s);
    EXPECT_EQ(clientes.abas, QStringList{u"Clientes_xls"_s});
    ASSERT_EQ(clientes.linhas, 3);
    EXPECT_EQ(clientes.textos(0).mid(0, 3), (QStringList{u"ID_Entrada"_s, u"CNPJ"_s, u"Nome"_s}));
    EXPECT_EQ(clientes.textos(1).mid(0, 2), (QStringList{u"I"_s, u"100"_s}));
    EXPECT_EQ(clientes.textos(2).mid(0, 2), (QStringList{u"A"_s, u"102"_s}));
    EXPECT_EQ(clientes.colunas, 36);
    EXPECT_NEAR(clientes.larguras.value(0), 13, 1.0);

    const PlanilhaLida pedidosLidos = lePlanilha(r.arquivos[1]);
    EXPECT_EQ(pedidosLidos.abas, QStringList{u"Pedidos_xls"_s});
    ASSERT_EQ(pedidosLidos.linhas, 5);
    EXPECT_EQ(pedidosLidos.colunas, 24);
    EXPECT_EQ(pedidosLidos.textos(0).value(4), u"Dt Prevista de Operacao"_s);
    EXPECT_EQ(pedidosLidos.celula(1, 4).value(u"formato"_s).toString(), u"dd/mm/yyyy"_s);
    EXPECT_EQ(pedidosLidos.celula(1, 4).value(u"valor"_s).toString(), u"2026-12-10T00:00:00"_s);
    EXPECT_EQ(pedidosLidos.celula(4, 4).value(u"tipo"_s).toString(), u"vazia"_s); // no delivery date
    EXPECT_EQ(pedidosLidos.celula(1, 5).value(u"valor"_s).toDouble(), 12.0);      // Peso as a number
    EXPECT_EQ(
        t.valor(u"SELECT string_agg(codigo_cliente || situacao_integracao, ',' ORDER BY codigo_cliente) "
                "FROM kovra_ven.cliente_integracao"_s)
            .toString(),
        u"100E,101E,102E"_s);
    EXPECT_EQ(marca(4), u"E "_s + QFileInfo(r.arquivos[1]).fileName());

    // Sending again: every client of a ticked order, as "A", whatever its mark. Within the same second the
    // workbooks have the same names: the user is asked before each is overwritten.
    interacao.mensagens.clear();
    interacao.respostas = {true, true};
    const auto re = exporta(2, true);
    ASSERT_FALSE(re.arquivos.isEmpty());
    const PlanilhaLida todos = lePlanilha(re.arquivos[0]);
    ASSERT_EQ(todos.linhas, 4);
    for (int l = 1; l <= 3; ++l)
        EXPECT_EQ(todos.textos(l).value(0), u"A"_s);
}

TEST_F(ExportacaoTeste, RoadnetPathFindEReenvio) {
    pedidos(5, {{1, 100}, {2, 102}});
    const auto r = exporta(5);
    ASSERT_EQ(r.arquivos.size(), 3) << interacao.textos(Tipo::Falha).join(u"; "_s).toStdString();
    EXPECT_TRUE(QFileInfo(r.arquivos[1]).fileName().startsWith(u"Pedido-"_s));
    EXPECT_EQ(linhasDe(r.arquivos[1]).size(), 2);
    EXPECT_EQ(marca(1), u"E "_s + r.arquivos[1]); // the full path of the order file
    const int sequenciaAntes = t.valor(u"SELECT last_value FROM kovra_ven.sq_pedido_integracao"_s).toInt();

    // sending order 1 again from "Enviados": the same row with the new file, and a sequence value drawn
    const auto re = exporta(5, true, {0});
    ASSERT_EQ(re.pedidosMarcados, QList<int>{1});
    EXPECT_EQ(marca(1), u"E "_s + re.arquivos[1]);
    EXPECT_NE(re.arquivos[1], r.arquivos[1]); // "_1" on the same day
    EXPECT_EQ(
        t.valor(u"SELECT count(*) FROM kovra_ven.pedido_integracao WHERE sequencial_pedido = 1"_s).toInt(),
        1);
    EXPECT_EQ(t.valor(u"SELECT last_value FROM kovra_ven.sq_pedido_integracao"_s).toInt(),
              sequenciaAntes + 1);

    pedidos(3, {{7, 100}});
    const auto pf = exporta(3);
    ASSERT_EQ(pf.arquivos.size(), 3);
    EXPECT_TRUE(QFileInfo(pf.arquivos[0]).fileName().startsWith(u"REMESSA_CLIENTE-"_s));
    EXPECT_TRUE(QFileInfo(pf.arquivos[1]).fileName().startsWith(u"REMESSA_PRODUTO-"_s));
    EXPECT_TRUE(QFileInfo(pf.arquivos[2]).fileName().startsWith(u"REMESSA_PEDIDO-"_s));
    EXPECT_EQ(marca(7), u"E "_s + pf.arquivos[2]);
}

TEST_F(ExportacaoTeste, SoOsMarcadosQueAGradeMostraVaoParaArquivosEMarcas) {
    pedidos(5, {{1, 100}, {2, 102}, {3, 100}});
    // the grid's filter hides order 2, which is ticked too
    const auto r = exporta(5, false, {0, 2});
    ASSERT_EQ(r.pedidosMarcados, (QList<int>{1, 3}));
    const QStringList linhas = linhasDe(r.arquivos[1]);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].startsWith(u"1;"_s) && linhas[1].startsWith(u"3;"_s));
    EXPECT_EQ(marca(2), u"-"_s);
    EXPECT_EQ(
        t.valor(
             u"SELECT string_agg(numero::text, ',' ORDER BY numero) FROM kovra.clausula_in WHERE chave = 1"_s)
            .toString(),
        u"1,3"_s);
}

TEST_F(ExportacaoTeste, SemPedidoMarcadoPorLayout) {
    struct Caso {
        int empresa;
        QString erro; // empty: ends without a message
    };
    const QString recusa =
        u"OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique."_s;
    const Caso casos[] = {{1, QString()}, {2, QString()}, {3, recusa}, {5, recusa}};
    int pedido = 1;
    for (const Caso &c : casos) {
        pedidos(c.empresa, {{pedido++, 100}});
        interacao.mensagens.clear();
        const auto r = exporta(c.empresa, false, {}, false);
        EXPECT_TRUE(r.arquivos.isEmpty()) << c.empresa;
        EXPECT_EQ(interacao.textos(Tipo::Erro), c.erro.isEmpty() ? QStringList() : QStringList{c.erro})
            << c.empresa;
        EXPECT_TRUE(interacao.textos(Tipo::Falha).isEmpty());
    }
    EXPECT_EQ(marcados(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

// Ravex takes the ticked pending orders through its service ("Enviar"): none ticked is a warning; the
// ticked ones go to the service's order flow in list 1, which marks them itself; the lists are refreshed
// after it and the run writes no file and no mark of its own.
TEST_F(ExportacaoTeste, EnviarDoRavex) {
    pedidos(4, {{1, 100}, {2, 100}, {3, 100}});
    parametros.abre(t.banco(), 4);
    ASSERT_TRUE(parametros.planejador().enviaPorServico());
    pendentes.abre(t.banco(), 4, D, D);
    ExportacaoPedidos exportacao(t.banco(), interacao, parametros, 4);
    exportacao.atualizaListas = [&] { ++atualizacoes; };
    QString lista1;
    int chamadas = 0;
    exportacao.enviaPedidosServico = [&](int atual) {
        ++chamadas;
        lista1 = t.valor(u"SELECT string_agg(numero::text, ',' ORDER BY numero) FROM kovra.clausula_in "
                         "WHERE chave = 1 AND sessao = pg_backend_pid()"_s)
                     .toString();
        EXPECT_EQ(atual, 1);
        // the service's flow marks the orders whose items all went through: here only order 3
        t.executa(u"INSERT INTO kovra_ven.pedido_integracao VALUES (90, 3, 'F', 'E', 'API')"_s);
    };
    executaComando(interacao, [&] { exportacao.enviaPedidos(pendentes); });
    EXPECT_EQ(interacao.textos(Tipo::Aviso),
              QStringList{u"É necessário selecionar ao menos um pedido. Por favor verifique."_s});
    EXPECT_EQ(chamadas, 0);

    pendentes.aplicaSelecao({0, 2}, ListaSelecionavel::Acao::Marcar);
    ExportacaoPedidos::Resultado r;
    executaComando(interacao, [&] { r = exportacao.enviaPedidos(pendentes); });
    EXPECT_TRUE(interacao.textos(Tipo::Falha).isEmpty())
        << interacao.textos(Tipo::Falha).join(u'\n').toStdString();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(lista1, u"1,3"_s);
    EXPECT_EQ(r.pedidosMarcados, QList<int>{3});
    EXPECT_EQ(atualizacoes, 1);
    EXPECT_EQ(marcados(), 1);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST_F(ExportacaoTeste, PastaNaoConfiguradaERespostaNao) {
    pedidos(6, {{1, 100}}); // company 6's folder is a blank
    exporta(6);
    EXPECT_EQ(
        interacao.textos(Tipo::Erro),
        QStringList{u"OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
                    "Parâmetros Venda aba \"Roteirização\". Por favor verifique."_s});
    pedidos(1, {{2, 100}});
    parametros.abre(t.banco(), 1);
    pendentes.abre(t.banco(), 1, D, D);
    pendentes.aplicaSelecao({0}, ListaSelecionavel::Acao::Marcar);
    ExportacaoPedidos exportacao(t.banco(), interacao, parametros, 1);
    interacao.respostas.push_back(false);
    EXPECT_TRUE(exportacao.exportaPedidosPendentes(pendentes, {0}).arquivos.isEmpty());
    EXPECT_EQ(marcados(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

// "Gerar" checks the export folder before the clients' registration check: a folder that is not configured
// or cannot be made ends the command with one message; a usable one is left as it was.
TEST_F(ExportacaoTeste, PastaConferidaAntesDaConsultaDosClientes) {
    const auto confere = [&](int empresa) {
        parametros.abre(t.banco(), empresa);
        ExportacaoPedidos exportacao(t.banco(), interacao, parametros, empresa);
        exportacao.confirmaPastaExportacao();
    };
    EXPECT_THROW(confere(6), AbortoSilencioso); // a blank folder, told as the export tells it
    EXPECT_EQ(interacao.textos(Tipo::Erro).size(), 1);
    QFile arquivo(pasta.filePath(u"arquivo"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    t.executa(
        u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = 1"_s.arg(
            pasta.filePath(u"arquivo/pasta"_s)));
    EXPECT_THROW(confere(1), Erro); // under a file: no folder can be made there
    t.executa(
        u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = 1"_s.arg(
            pasta.filePath(u"nova"_s)));
    EXPECT_NO_THROW(confere(1));
    EXPECT_TRUE(QDir(pasta.filePath(u"nova"_s)).isEmpty());
}

// The generic and Visilog exports create a missing export folder, as the planner writers do; two
// generic exports one right after the other never share a file, so each one's orders stay in its own.
TEST_F(ExportacaoTeste, PastaCriadaEExportacoesSeguidasEmArquivosProprios) {
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        const QString nova = pasta.filePath(u"nova/empresa%1"_s.arg(empresa));
        t.executa(
            u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1' WHERE codigo_empresa = %2"_s
                .arg(nova)
                .arg(empresa));
        pedidos(empresa, {{empresa * 10 + 1, 100}});
        const auto primeira = exporta(empresa);
        ASSERT_EQ(primeira.arquivos.size(), 2) << interacao.textos(Tipo::Falha).join(u"; "_s).toStdString();
        EXPECT_TRUE(QFileInfo(primeira.arquivos[1]).absolutePath() == nova &&
                    QFileInfo::exists(primeira.arquivos[1]));
    }
    pedidos(1, {{12, 100}});
    const auto segunda = exporta(1);
    ASSERT_EQ(segunda.arquivos.size(), 2);
    EXPECT_EQ(QDir(pasta.filePath(u"nova/empresa1"_s)).entryList({u"PED*"_s}, QDir::Files).size(), 2);
    EXPECT_TRUE(linhasDe(segunda.arquivos[1]).value(0).contains(u"             12"_s));
}

TEST_F(ExportacaoTeste, FalhaDoEscritorNaoMarcaNada) {
    pedidos(5, {{1, 100}});
    // a file where the folder should be: the folder cannot be created
    QFile bloqueio(pasta.filePath(u"ocupado"_s));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    t.executa(
        u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1/sub' WHERE codigo_empresa = 5"_s
            .arg(bloqueio.fileName()));
    const auto r = exporta(5);
    EXPECT_TRUE(r.pedidosMarcados.isEmpty());
    EXPECT_EQ(marcados(), 0);
    const QStringList erros = interacao.textos(Tipo::Erro);
    ASSERT_EQ(erros.size(), 1); // the writer's own message, and no second one
    EXPECT_TRUE(erros[0].startsWith(u"Não foi possível gerar o arquivo de remessa para clientes!"_s));
    EXPECT_TRUE(interacao.textos(Tipo::Falha).isEmpty());
}

TEST_F(ExportacaoTeste, ListasAtualizadasPoucasVezesEUmaNoFim) {
    QList<std::pair<int, int>> muitos;
    for (int p = 1; p <= 40; ++p)
        muitos.append({p, 100});
    pedidos(5, muitos);
    const auto r = exporta(5);
    ASSERT_EQ(r.pedidosMarcados.size(), 40);
    EXPECT_GE(atualizacoes, 1);  // at least once, at the end
    EXPECT_LT(atualizacoes, 10); // not once per order
    EXPECT_EQ(marcados(), 40);
}

} // namespace
