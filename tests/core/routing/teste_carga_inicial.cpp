// The initial loads of a planner's master data: the ticked product groups (only the ticked (family,
// group) pairs), the ticked vehicles, the clients of a billing period, and the refusals that write
// nothing.

#include "BancoTeste.h"
#include "InteracaoTeste.h"
#include "common/Erros.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/planejadores/CargaInicial.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Company 1 plans with PathFind (layout 3), company 5 with Roadnet (layout 5). Each of the four groups of
// families 1 and 2 has one product, so that ticking (1, 1) and (2, 2) differs from the cross product of
// the families and groups. Group (2, 3) is inactive. Vehicle 303 is inactive. Client 105 has two delivery
// places and is billed in March (order 5010); client 101 in March too; 107 in April.
const QString kDados = uR"(
INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frios PathFind'), (5, 'Frios Roadnet');
INSERT INTO kovra_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos_filtro)
VALUES (1, 3, 'F'), (5, 5, 'F');
INSERT INTO kovra_mat.familia VALUES (1, 'Laticínios', 1), (2, 'Embutidos', 1);
INSERT INTO kovra_mat.grupo VALUES (1, 1, 'Queijos', 1), (1, 2, 'Iogurtes', 1), (2, 1, 'Presuntos', 1),
 (2, 2, 'Salames', 1), (2, 3, 'Antigos', 0);
INSERT INTO kovra_mat.material VALUES (11, 'Queijo', 1, 1), (12, 'Iogurte', 1, 2), (21, 'Presunto', 2, 1),
 (22, 'Salame', 2, 2);
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, sequencial_linha,
                               codigo_unidade_medida, quantidade_caixa, peso_liquido, peso_bruto, situacao)
VALUES (1, 1001, 'A Queijo', 11, 1, 'KG', 1, 1, 1, 0), (2, 1002, 'B Iogurte', 12, 1, 'UN', 1, 1, 1, 0),
 (3, 1003, 'C Presunto', 21, 1, 'KG', 1, 1, 1, 0), (4, 1004, 'D Salame', 22, 1, 'KG', 1, 1, 1, 0);
INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo, capacidade_carga,
                                   capacidade_m3, id_integracao_ravex) VALUES
 (301, 'ABC 1234', 'A', 1500.5, 12.25, 71), (302, 'XYZ1D23', 'A', 12000, NULL, NULL),
 (303, 'INA 0001', 'I', 1, 1, NULL), (304, 'DEF5678', 'A', 1, 1, NULL);
INSERT INTO kovra_fin.representante (codigo_representante, razao_social) VALUES (7, 'Ana');
INSERT INTO kovra_ven.categoria_pedido VALUES (1, 'Normal', 0);
INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, endereco, numero, cidade, uf,
                               situacao) VALUES
 (101, 'Mercado Um', 'J', 'Rua A', '1', 'Santos', 'SP', 'A'),
 (105, 'Mercado Dois', 'J', 'Rua B', '2', 'Santos', 'SP', 'A'),
 (107, 'Mercado Tres', 'J', 'Rua C', '3', 'Santos', 'SP', 'A');
INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero, cidade, uf)
VALUES (7001, 105, 'Rodovia X', 'S/N', 'Contagem', 'MG'), (7002, 105, 'Rua Y', '77', 'Betim', 'MG');
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              codigo_representante, codigo_categoria_pedido, data_emissao, data_faturamento,
                              situacao, fechado) VALUES
 (5001, 900, 5, 101, 7, 1, '2026-03-01', '2026-03-10', 'F', 1),
 (5010, 909, 5, 105, 7, 1, '2026-03-01', '2026-03-12', 'F', 1),
 (5012, 911, 5, 107, 7, 1, '2026-03-01', '2026-04-13', 'F', 1);
)"_s;

// GoogleTest builds a new fixture object for each TEST_F, so ticks, messages and files from one
// test do not reach the next through these members.
class CargaInicialTeste : public ::testing::Test {
protected:
    BancoTeste t;
    // Bound to t during construction, so t has to stay declared above it.
    const BancoDados &banco = t.banco();
    InteracaoTeste interacao;
    QTemporaryDir temporaria;
    // Shared by the loads of a test: carga() reopens it each time, so it holds the company of the
    // latest call. As a member it outlives the CargaInicial objects that are given it.
    ParametrosRoteirizacao parametros;

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no load runs without a
        // folder to write to.
        ASSERT_TRUE(temporaria.isValid());
        t.executa(kDados);
        // Runs after kDados because it updates the rows inserted there. Without a WHERE clause,
        // companies 1 and 5 both get the same export folder.
        t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1'"_s.arg(pasta()));
    }
    // This composes the path without creating the folder, so the tests start with an export path
    // that does not exist yet.
    QString pasta() const { return temporaria.filePath(u"exportacao"_s); }
    CargaInicial carga(int empresa) {
        parametros.abre(banco, empresa);
        return CargaInicial(banco, interacao, parametros, empresa);
    }
    // A missing folder gives an empty list just as an empty one does, so the refusal tests hold
    // whether or not the folder was created.
    QStringList arquivos() const { return QDir(pasta()).entryList(QDir::Files); }
    static QStringList linhas(const QString &caminho) {
        QFile f(caminho);
        // A file that cannot be opened yields a marker line, so a comparison fails with a readable
        // text instead of looking like an empty file.
        if (!f.open(QIODevice::ReadOnly))
            return {u"<sem arquivo>"_s};
        // Splitting on CRLF leaves an empty part after the last line end; skipping empty parts
        // drops it, but also hides blank lines in the middle. "a\r\nb\r\n" gives two lines.
        return QString::fromLatin1(f.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
    }
    // Ticks the product groups given as (family, group) pairs.
    static void marca(ListaGruposProdutos &lista, const QList<QPair<int, int>> &pares) {
        // Family and group are compared together, since group numbers repeat across families: (1,
        // 1) is Queijos and (2, 1) is Presuntos. A pair missing from the list is ignored, so a
        // mistyped pair shows up only in the resulting file.
        QVector<int> linhas;
        for (int l = 0; l < lista.rowCount(); ++l)
            if (pares.contains(
                    {lista.valor(l, u"CODIGO_FAMILIA"_s).toInt(), lista.valor(l, u"CODIGO_GRUPO"_s).toInt()}))
                linhas << l;
        lista.aplicaSelecao(linhas, ListaSelecionavel::Acao::Marcar);
    }
};

TEST_F(CargaInicialTeste, ListasDeGruposEVeiculosAtivos) {
    ListaGruposProdutos grupos;
    grupos.abre(banco);
    // Five groups are inserted; the inactive (2, 3) is left out.
    ASSERT_EQ(grupos.rowCount(), 4);
    // The last row is (2, 2), which checks the order of the list as well as its texts.
    EXPECT_EQ(grupos.texto(3, u"FAMILIA"_s), u"Embutidos"_s);
    EXPECT_EQ(grupos.texto(3, u"GRUPO"_s), u"Salames"_s);
    // A list opens with nothing ticked, so the other tests get only the rows they tick themselves.
    EXPECT_TRUE(grupos.linhasSelecionadas().isEmpty());
    ListaVeiculosCarga veiculos;
    veiculos.abre(banco);
    ASSERT_EQ(veiculos.rowCount(), 3);
    EXPECT_EQ(veiculos.codigo(0), 301);
    EXPECT_EQ(veiculos.texto(0, u"ID_INTEGRACAO_RAVEX"_s), u"71"_s);
}

// Roadnet's product file is one "CODIGO;DESCRICAO;" line per product: it shows which products were taken.
TEST_F(CargaInicialTeste, ProdutosSomenteDosParesMarcados) {
    struct Caso {
        QList<QPair<int, int>> pares;
        QStringList esperado;
    };
    const Caso casos[] = {
        // the cross product would also take 1002 (1, 2) and 1003 (2, 1)
        {{{1, 1}, {2, 2}}, {u"1001;A Queijo;"_s, u"1004;D Salame;"_s}},
        // one family with two of its groups: the family goes twice into its list, each product once
        {{{1, 1}, {1, 2}}, {u"1001;A Queijo;"_s, u"1002;B Iogurte;"_s}},
        {{{2, 1}}, {u"1003;C Presunto;"_s}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.esperado.join(u' ').toStdString());
        ListaGruposProdutos lista;
        lista.abre(banco);
        marca(lista, c.pares);
        // Company 5 is used for its Roadnet layout, and each case gets a newly opened list, so no
        // tick carries over.
        const ResultadoRemessa r = carga(5).geraCargaProdutos(lista);
        ASSERT_TRUE(r.gravado()) << r.falha.toStdString();
        // Compares the whole list, so an extra product, a repeated one or a changed order fails.
        EXPECT_EQ(linhas(r.caminho()), c.esperado);
        // Removes the output so that the next case cannot read lines left by this one.
        QFile::remove(r.caminho());
    }
    // value(0) gives an empty string when there was no message, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao).value(0), u"Arquivo gerado com sucesso!"_s);
}

TEST_F(CargaInicialTeste, SemMarcaRecusaENadaGrava) {
    ListaGruposProdutos grupos;
    grupos.abre(banco);
    ListaVeiculosCarga veiculos;
    veiculos.abre(banco);
    // Left unopened on purpose: a list without rows must be refused like one without ticks.
    ListaGruposProdutos fechada;
    EXPECT_THROW(carga(1).geraCargaProdutos(grupos), AbortoSilencioso);
    EXPECT_THROW(carga(5).geraCargaProdutos(fechada), AbortoSilencioso);
    EXPECT_THROW(carga(1).geraCargaVeiculos(veiculos), AbortoSilencioso);
    int enviados = 0;
    // kDados has no company 4; the refusal for lack of ticked vehicles is expected even so, before
    // the callback is reached.
    EXPECT_THROW(carga(4).enviaVeiculos(veiculos, [&](int) { ++enviados; }), AbortoSilencioso);
    EXPECT_EQ(enviados, 0);
    // The messages come in the order of the four calls above: two for products, then two for
    // vehicles.
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro),
              QStringList({CargaInicial::textoSemProduto(), CargaInicial::textoSemProduto(),
                           CargaInicial::textoSemVeiculo(), CargaInicial::textoSemVeiculo()}));
    // A refusal must not leave the progress display showing.
    EXPECT_FALSE(interacao.progressoVisivel);
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(CargaInicialTeste, VeiculosMarcadosNoArquivoPathFind) {
    ListaVeiculosCarga lista;
    lista.abre(banco);
    // Row 2 (vehicle 304) stays unticked, so a file of two lines proves that unticked vehicles are
    // left out.
    lista.aplicaSelecao({0, 1}, ListaSelecionavel::Acao::Marcar); // 301 and 302
    const ResultadoRemessa r = carga(1).geraCargaVeiculos(lista);
    ASSERT_TRUE(r.gravado()) << r.falha.toStdString();
    EXPECT_TRUE(r.caminho().contains(u"REMESSA_VEICULO-"_s));
    const QStringList l = linhas(r.caminho());
    ASSERT_EQ(l.size(), 2);
    // The plate is stored as 'ABC 1234'; the file carries it without the space.
    EXPECT_TRUE(l[0].startsWith(u"ABC1234"_s));
    EXPECT_TRUE(l[1].startsWith(u"XYZ1D23"_s));
}

TEST_F(CargaInicialTeste, EnvioEntregaCadaVeiculoMarcado) {
    ListaVeiculosCarga lista;
    lista.abre(banco);
    // These are row numbers, not codes: with 303 inactive, row 2 is vehicle 304.
    lista.aplicaSelecao({0, 1, 2}, ListaSelecionavel::Acao::Marcar);
    QList<int> enviados;
    // The result counts the vehicles handed to the callback.
    EXPECT_EQ(carga(1).enviaVeiculos(lista, [&](int codigo) { enviados << codigo; }), 3);
    EXPECT_EQ(enviados, QList<int>({301, 302, 304}));
    EXPECT_TRUE(arquivos().isEmpty());
}

TEST_F(CargaInicialTeste, ClientesDoPeriodoUmaLinhaPorLocalDeEntrega) {
    // All three orders were issued on 2026-03-01 and differ in billing date, so a filter on the
    // issue date would wrongly bring in client 107.
    const ResultadoRemessa r = carga(5).geraCargaClientes({2026, 3, 1}, {2026, 3, 31});
    ASSERT_TRUE(r.gravado()) << r.falha.toStdString();
    // The expected date is read from the database, so a different clock or time zone on the test
    // machine does not matter.
    EXPECT_EQ(QFileInfo(r.caminho()).fileName(),
              u"REMESSA_CLIENTE-%1.txt"_s.arg(
                  t.valor(u"SELECT TO_CHAR(LOCALTIMESTAMP, 'DD-MM-YYYY')"_s).toString()));
    const QStringList l = linhas(r.caminho());
    ASSERT_EQ(l.size(), 3); // client 101, and 105 at each of its two places
    // filter() matches the text anywhere in a line, not just in the code field.
    EXPECT_EQ(l.filter(u"105"_s).size(), 2);
    EXPECT_TRUE(l.filter(u"107"_s).isEmpty());
}

TEST_F(CargaInicialTeste, PeriodoVazioOuInvertidoRecusado) {
    // Both dates missing, the end missing, and a start later than the end.
    const QPair<QDate, QDate> periodos[] = {
        {QDate(), QDate()}, {QDate(2026, 3, 1), QDate()}, {QDate(2026, 3, 31), QDate(2026, 3, 1)}};
    for (const auto &[inicial, final_] : periodos)
        EXPECT_THROW(carga(5).geraCargaClientes(inicial, final_), AbortoSilencioso);
    const QStringList erros = interacao.textos(InteracaoTeste::Tipo::Erro);
    // One error per refused period; the fatal check also protects the access to erros[2] below.
    ASSERT_EQ(erros.size(), 3);
    EXPECT_TRUE(erros[2].contains(u"posterior"_s));
    EXPECT_TRUE(arquivos().isEmpty());
}

} // namespace
