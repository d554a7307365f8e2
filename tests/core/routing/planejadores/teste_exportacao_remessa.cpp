// The seven planner-file writers over a small hand-made company: each file compared byte for byte with
// the expected file in tests/fixtures/remessa (checked by hand against the layouts: widths, Windows-1252,
// CR LF), the naming, the progress and closing messages, and the failures.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "InteracaoTeste.h"
#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindVeiculos.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetProdutos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Company 1 plans with Roadnet. Orders 5001 to 5006, 5009 and 5014 are ticked (list 1), with 5007 of
// another company; 5008 is not ticked. 5014 weighs less than a kilo (a number below 1 in the Roadnet
// files), for the client abroad and of an inactive product, so that it reaches no client or product file.
// Clients: 101 has the accented name with "&", the 49-character street with number "123" and the latitude
// with "."; 102 is abroad ("ex"); 103 is the consignee of 5003 and has no number; 105 receives 5004 at its
// delivery place 7001 and 5005 at its own address. Order 5002 has no delivery date, 5009 no items. In the
// initial load's period are billed 5001 and 5002 (client 101), 5010 (client 105, with two delivery places, in
// the afternoon of the period's last day) and 5013 (consignee 103 of client 104); not 5011 (cancelled) nor
// 5012 (a day late). Vehicles 301 ("ABC 1234") and 302 are ticked (list 2), with the inactive 303; products
// of family 1 and group 1 (lists 3 and 4, the family ticked twice).
const QString kDados = uR"(
INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frios Roadnet'), (2, 'Outra');
INSERT INTO kovra_ven.parametros (codigo_empresa, layout_exportacao_dados, roteirizar_pedidos_filtro)
VALUES (1, 5, 'F'), (2, 3, 'F');
INSERT INTO kovra_fin.tipo_cadastro VALUES (1, 'VAREJO1', 'Varejo');
INSERT INTO kovra_fin.representante (codigo_representante, razao_social)
VALUES (45, 'JOÃO REPRESENTAÇÕES; CIA'), (7, 'Ana Lúcia Vendas');
INSERT INTO kovra_ven.categoria_pedido VALUES (1, 'Normal', 0);
INSERT INTO kovra_fin.cliente (codigo_cliente, razao_social, tipo_pessoa, cgc, endereco, numero, bairro, cidade,
                               uf, cep, latitude, longitude, situacao, id_tipo_cadastro) VALUES
 (101, 'José & Filhos Comércio de Frios', 'J', '12.345.678/0001-95',
  'Rua Coronel Joaquim Ferreira de Mendonça Filho II', '123', 'Centro', 'São Paulo', 'SP', '01310-100',
  '-23.550520', '-46.633308', 'A', 1),
 (102, 'Importadora Exterior', 'J', '98.765.432/0001-10', 'Avenida Atlântica', '10', 'Centro', 'Montevidéu',
  'ex', NULL, NULL, NULL, 'A', NULL),
 (103, 'CONFECÇÕES SÃO JOÃO LTDA', 'J', '11.222.333/0001-81', 'Rua Ângelo Simões', NULL, 'Vila Nova',
  'Campinas', 'SP', '13010-000', '-22.9056', '-47.0608', 'I', 1),
 (104, 'Matriz Pagadora SA', 'J', '44.555.666/0001-70', 'Rua X', '1', 'Centro', 'Santos', 'SP', '11010-000',
  NULL, NULL, 'A', NULL),
 (105, 'Mercado Bom Preço Ltda', 'J', '55.666.777/0001-01', 'Rua Principal', '500', 'Centro',
  'Belo Horizonte', 'MG', '30110-000', '-19.9167', '-43.9345', 'A', NULL),
 (106, 'Cliente Cancelado', 'F', '123.456.789-09', 'Rua A', '1', 'Centro', 'Santos', 'SP', NULL, NULL, NULL,
  'A', NULL),
 (107, 'Cliente Fora do Periodo', 'F', '987.654.321-00', 'Rua B', '2', 'Centro', 'Santos', 'SP', NULL, NULL,
  NULL, 'A', NULL);
INSERT INTO kovra_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade,
                                     uf, cep, latitude, longitude) VALUES
 (7001, 105, 'Rodovia BR-040 km 12', 'S/N', 'Distrito Industrial', 'Contagem', 'MG', '32000-000',
  '-19.93176543', '-44.05342'),
 (7002, 105, 'Rua do Depósito', '77', 'Barreiro', 'Belo Horizonte', 'MG', '30640-000', NULL, NULL);
INSERT INTO kovra_mat.familia VALUES (1, 'Laticínios', 1), (2, 'Embutidos', 1);
INSERT INTO kovra_mat.grupo VALUES (1, 1, 'Queijos', 1), (1, 2, 'Iogurtes', 1), (2, 1, 'Presuntos', 1);
INSERT INTO kovra_mat.material VALUES (11, 'Queijo', 1, 1), (12, 'Iogurte', 1, 2), (21, 'Presunto', 2, 1);
INSERT INTO kovra_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material, sequencial_linha,
                               codigo_unidade_medida, codigo_unidade_peso, quantidade_caixa, peso_liquido,
                               peso_bruto, tipo_classificacao, situacao) VALUES
 (1, 1001, 'Queijo Minas Frescal', 11, 3, 'KG', NULL, 12, 0.5, 0.555, 'CCO', 0),
 (2, 1002, 'Presunto; fatiado', 21, 4, 'UN', 'KG', 10, 2.0, 2.1, NULL, 0),
 (3, 1003, 'Queijo Prato Inativo', 11, 3, 'KG', NULL, 10, 1, 1, NULL, 1),
 (4, 1004, 'Queijo Parmesão Ralado Pacote Econômico 1kg', 11, 3, 'CX', NULL, 120, 1.2, 1.5, NULL, 0),
 (5, 1005, 'Iogurte Natural', 12, 5, 'UN', NULL, 6, 0.17, 0.2, NULL, 0);
INSERT INTO kovra_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              codigo_cliente_remessa, sequencial_local_entrega, codigo_representante,
                              codigo_categoria_pedido, data_emissao, data_entrega, data_faturamento, situacao,
                              fechado) VALUES
 (5001, 900, 1, 101, NULL, NULL, 45, 1, '2026-03-10', '2026-03-15', '2026-03-12', 'L', 1),
 (5002, 901, 1, 101, NULL, NULL, 45, 1, '2026-02-10', NULL, '2026-03-12', 'L', 1),
 (5003, 902, 1, 104, 103, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5004, 903, 1, 105, NULL, 7001, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5005, 904, 1, 105, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5006, 905, 1, 102, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5007, 906, 2, 101, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5008, 907, 1, 101, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5009, 908, 1, 103, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1),
 (5010, 909, 1, 105, NULL, NULL, 7, 1, '2026-03-01', NULL, '2026-03-12 15:30', 'F', 1),
 (5011, 910, 1, 106, NULL, NULL, 7, 1, '2026-03-01', NULL, '2026-03-05', 'C', 1),
 (5012, 911, 1, 107, NULL, NULL, 7, 1, '2026-03-01', NULL, '2026-03-13', 'F', 1),
 (5013, 912, 1, 104, 103, NULL, 7, 1, '2026-03-01', NULL, '2026-03-05', 'F', 1),
 (5014, 913, 1, 102, NULL, NULL, 7, 1, '2026-03-10', '2026-03-16', NULL, 'L', 1);
INSERT INTO kovra_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_empresa, sequencial_produto,
                                   codigo_produto, tipo_unidade_medida, quantidade, valor_unitario, expedido,
                                   modo_embarque, quantidade_expedido, quantidade_peso, peso_medio_estoque) VALUES
 (1, 5001, 1, 4, 1004, 'U', 4, 7.333, 0, NULL, NULL, NULL, 1.25),
 (2, 5001, 1, 1, 1001, 'P', 1234.5, 10, 0, NULL, NULL, NULL, NULL),
 (3, 5001, 1, 2, 1002, 'U', 3, 25.5, 1, 'P', 2, 5.125, NULL),
 (4, 5002, 1, 2, 1002, 'U', 5, 25.5, 1, 'B', 6, 12.3456, NULL),
 (5, 5002, 1, 1, 1001, 'P', 0.4, 10, 0, NULL, NULL, NULL, NULL),
 (6, 5003, 1, 4, 1004, 'P', 1, 1234567.89, 0, NULL, NULL, NULL, NULL),
 (7, 5004, 1, 1, 1001, 'P', 10, 10, 0, NULL, NULL, NULL, NULL),
 (8, 5005, 1, 2, 1002, 'U', 1, 25.5, 0, NULL, NULL, NULL, NULL),
 (9, 5005, 1, 3, 1003, 'P', 2, 8, 0, NULL, NULL, NULL, NULL),
 (10, 5006, 1, 1, 1001, 'P', 1, 10, 0, NULL, NULL, NULL, NULL),
 (11, 5007, 2, 1, 1001, 'P', 1, 10, 0, NULL, NULL, NULL, NULL),
 (12, 5008, 1, 1, 1001, 'P', 1, 10, 0, NULL, NULL, NULL, NULL),
 (13, 5014, 1, 3, 1003, 'P', 0.75, 4, 0, NULL, NULL, NULL, NULL);
INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo, capacidade_carga,
                                   capacidade_m3) VALUES
 (301, 'ABC 1234', 'A', 1500.5, 12.25), (302, 'XYZ1D23', 'A', 12000, NULL), (303, 'INA 0001', 'I', 1, 1),
 (304, 'AAA0000', 'A', 1, 1);
)"_s;

using Gerador = std::function<ResultadoRemessa(const ContextoRemessa &)>;

class ExportacaoRemessa : public ::testing::Test {
protected:
    BancoTeste t;
    const BancoDados &banco = t.banco();
    InteracaoTeste interacao;
    QTemporaryDir temporaria;
    QString data; // the server's date as the names carry it

    void SetUp() override {
        ASSERT_TRUE(temporaria.isValid());
        t.executa(kDados);
        for (int pedido : {5001, 5002, 5003, 5004, 5005, 5006, 5007, 5009, 5014})
            InsereClausulaIn(banco, ListaClausulaIn::Pedidos, pedido);
        for (int veiculo : {302, 301, 303})
            InsereClausulaIn(banco, ListaClausulaIn::Veiculos, veiculo);
        InsereClausulaIn(banco, ListaClausulaIn::Familias, 1);
        InsereClausulaIn(banco, ListaClausulaIn::Familias, 1);
        InsereClausulaIn(banco, ListaClausulaIn::Grupos, 1);
        data = t.valor(u"SELECT TO_CHAR(LOCALTIMESTAMP, 'DD-MM-YYYY')"_s).toString();
    }

    // A folder two levels below the temporary one: the writers create it with its parents.
    QString pasta(const QString &nome) const { return temporaria.filePath(nome + u"/exportacao/empresa1"_s); }
    QString esperadoCaminho(const QString &pasta, const QString &base,
                            const QString &sufixo = QString()) const {
        return pasta + u'/' + base + u'-' + data + sufixo + u".txt"_s;
    }
};

QByteArray conteudo(const QString &caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "<sem arquivo " + caminho.toUtf8() + ">";
    return f.readAll();
}

QByteArray esperado(const char *nome) {
    return conteudo(pastaFixtures() + QStringLiteral("/remessa/") + QLatin1String(nome));
}

const ConfiguracaoRegional kBrasil;

struct Caso {
    const char *nome;
    Gerador gera;
    const char *base;
    const char *arquivo;
    const char *arquivoItens; // the Roadnet item file, beside the order file
    const char *mensagem;     // information at the end; nullptr for none
    bool ocultaProgresso;
    int linhas; // rows of the main query: the progress maximum
};

const Caso kCasos[] = {
    {"Roadnet clientes da remessa",
     [](const ContextoRemessa &c) { return geraRemessaClienteRoadnet(c, ConsultaClientes::remessa()); },
     "REMESSA_CLIENTE", "roadnet_clientes.txt", nullptr, "Arquivo gerado com sucesso!", false, 4},
    {"Roadnet clientes da carga inicial",
     [](const ContextoRemessa &c) {
         return geraRemessaClienteRoadnet(c, ConsultaClientes::cargaInicial({2026, 3, 1}, {2026, 3, 12}));
     },
     "REMESSA_CLIENTE", "roadnet_clientes_carga_inicial.txt", nullptr, "Arquivo gerado com sucesso!", false,
     4},
    {"PathFind clientes da remessa",
     [](const ContextoRemessa &c) { return geraRemessaClientePathFind(c, ConsultaClientes::remessa()); },
     "REMESSA_CLIENTE", "pathfind_clientes.txt", nullptr, nullptr, false, 4},
    {"Roadnet produtos da carga inicial",
     [](const ContextoRemessa &c) { return geraRemessaProdutoRoadnet(c, TipoRemessaProduto::CargaInicial); },
     "REMESSA_PRODUTO", "roadnet_produtos.txt", nullptr, "Arquivo gerado com sucesso!", true, 2},
    {"PathFind produtos da carga inicial",
     [](const ContextoRemessa &c) { return geraRemessaProdutoPathFind(c, TipoRemessaProduto::CargaInicial); },
     "REMESSA_PRODUTO", "pathfind_produtos_carga_inicial.txt", nullptr, "Arquivo gerado com sucesso!", true,
     2},
    {"PathFind produtos da remessa",
     [](const ContextoRemessa &c) { return geraRemessaProdutoPathFind(c, TipoRemessaProduto::Remessa); },
     "REMESSA_PRODUTO", "pathfind_produtos.txt", nullptr, nullptr, true, 9},
    {"Roadnet pedidos e itens", [](const ContextoRemessa &c) { return geraRemessaPedidoRoadnet(c); },
     "Pedido", "roadnet_pedidos.txt", "roadnet_itens.txt", "Arquivos gerados com sucesso!", true, 8},
    {"PathFind pedidos", [](const ContextoRemessa &c) { return geraRemessaPedidoPathFind(c); },
     "REMESSA_PEDIDO", "pathfind_pedidos.txt", nullptr, "Arquivos gerados com sucesso!", true, 8},
    {"PathFind veículos", [](const ContextoRemessa &c) { return geraRemessaVeiculoPathFind(c); },
     "REMESSA_VEICULO", "pathfind_veiculos.txt", nullptr, "Arquivo gerado com sucesso!", true, 2},
};

TEST_F(ExportacaoRemessa, CadaArquivoByteAByte) {
    int n = 0;
    for (const Caso &caso : kCasos) {
        SCOPED_TRACE(caso.nome);
        InteracaoTeste registro;
        const QString destino = pasta(QString::number(++n));
        const ResultadoRemessa r = caso.gera({banco, registro, destino, 1, kBrasil, {}});
        ASSERT_TRUE(r.gravado()) << r.falha.toStdString();
        const QString caminho = r.caminho(), caminhoItens = r.caminho(1);

        EXPECT_EQ(caminho, esperadoCaminho(destino, QString::fromLatin1(caso.base)));
        EXPECT_EQ(conteudo(caminho), esperado(caso.arquivo));
        if (caso.arquivoItens) {
            EXPECT_EQ(caminhoItens, esperadoCaminho(destino, u"Produto"_s));
            EXPECT_EQ(conteudo(caminhoItens), esperado(caso.arquivoItens));
        }
        const QStringList rotulos{u"..."_s, u"Gerando arquivo "_s + caminho + u"..."_s};
        EXPECT_EQ(QStringList(registro.rotulosProgresso.begin(), registro.rotulosProgresso.end()), rotulos);
        EXPECT_EQ(registro.ultimaPosicao, caso.linhas);
        EXPECT_EQ(registro.ultimoMaximo, caso.linhas);
        EXPECT_EQ(registro.progressoVisivel, !caso.ocultaProgresso);
        EXPECT_EQ(registro.textos(InteracaoTeste::Tipo::Informacao),
                  caso.mensagem ? QStringList{QString::fromUtf8(caso.mensagem)} : QStringList());
        EXPECT_TRUE(registro.textos(InteracaoTeste::Tipo::Erro).isEmpty());
    }
}

TEST_F(ExportacaoRemessa, ExecucoesNoMesmoDiaNumeramOsArquivos) {
    const QString destino = pasta(u"dia"_s);
    QStringList caminhos;
    for (int i = 0; i < 3; ++i) {
        caminhos << geraRemessaClienteRoadnet({banco, interacao, destino, 1, kBrasil, {}},
                                              ConsultaClientes::remessa())
                        .caminho();
    }
    EXPECT_EQ(caminhos, QStringList({esperadoCaminho(destino, u"REMESSA_CLIENTE"_s),
                                     esperadoCaminho(destino, u"REMESSA_CLIENTE"_s, u"_1"_s),
                                     esperadoCaminho(destino, u"REMESSA_CLIENTE"_s, u"_2"_s)}));
    for (const QString &c : caminhos)
        EXPECT_EQ(conteudo(c), esperado("roadnet_clientes.txt")) << c.toStdString();
}

// Another user moves order 5001 to another client (so to another place in the file) while the export
// reads: the orders and their items come from one snapshot, each order with its own items, as if the
// change had been made before.
TEST_F(ExportacaoRemessa, PedidoMudadoDuranteALeituraFicaComSeusItens) {
    SessaoParalela outro(t);
    ASSERT_TRUE(
        outro.executa(u"BEGIN; LOCK TABLE kovra_ven.item_pedido IN ACCESS EXCLUSIVE MODE; "
                      "UPDATE kovra_ven.pedido SET codigo_cliente = 105 WHERE sequencial_pedido = 5001"_s));
    const int processo = t.valor(u"SELECT pg_backend_pid()"_s).toInt();
    std::thread confirma([&] {
        outro.esperaBloqueio(processo); // the export waits for the items
        outro.executa(u"COMMIT"_s);
    });
    const ResultadoRemessa durante =
        geraRemessaPedidoRoadnet({banco, interacao, pasta(u"durante"_s), 1, kBrasil, {}});
    confirma.join();

    const ResultadoRemessa depois =
        geraRemessaPedidoRoadnet({banco, interacao, pasta(u"depois"_s), 1, kBrasil, {}});
    EXPECT_EQ(conteudo(durante.caminho(0)), conteudo(depois.caminho(0)));
    EXPECT_EQ(conteudo(durante.caminho(1)), conteudo(depois.caminho(1)));
    EXPECT_TRUE(conteudo(durante.caminho(0)).startsWith("5002;101;")) << "5001 now belongs to client 105";
}

// Every writer, given a folder that cannot exist (below a file), shows its own message and ends the
// calling run without a path.
TEST_F(ExportacaoRemessa, PastaQueNaoPodeSerCriada) {
    QFile arquivo(temporaria.filePath(u"um_arquivo"_s));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString impossivel = arquivo.fileName() + u"/exportacao"_s;
    const std::pair<const char *, QString> falhas[] = {
        {"Roadnet clientes da remessa", FalhaRemessa::clientes()},
        {"PathFind clientes da remessa", FalhaRemessa::clientes()},
        {"Roadnet produtos da carga inicial", FalhaRemessa::produtos()},
        {"PathFind produtos da remessa", FalhaRemessa::produtos()},
        {"Roadnet pedidos e itens", FalhaRemessa::pedidos()},
        {"PathFind pedidos", FalhaRemessa::pedidos()},
        {"PathFind veículos", FalhaRemessa::veiculos()},
    };
    for (const auto &[nome, texto] : falhas) {
        SCOPED_TRACE(nome);
        const Caso &caso = *std::find_if(std::begin(kCasos), std::end(kCasos),
                                         [&](const Caso &c) { return std::string(c.nome) == nome; });
        InteracaoTeste registro;
        const ResultadoRemessa r = caso.gera({banco, registro, impossivel, 1, kBrasil, {}});
        EXPECT_FALSE(r.gravado());
        EXPECT_TRUE(r.arquivos.isEmpty());
        EXPECT_EQ(registro.textos(InteracaoTeste::Tipo::Erro),
                  QStringList{texto + u"Não foi possível criar a pasta "_s + impossivel + u'.'});
        EXPECT_TRUE(registro.textos(InteracaoTeste::Tipo::Informacao).isEmpty());
        EXPECT_FALSE(registro.progressoVisivel);
    }
}

TEST_F(ExportacaoRemessa, ConsultaQueFalhaNaoCriaArquivo) {
    t.executa(u"ALTER TABLE kovra_fin.tipo_cadastro RENAME COLUMN codigo TO codigo_antigo"_s);
    const QString destino = pasta(u"consulta"_s);
    const ResultadoRemessa r =
        geraRemessaClientePathFind({banco, interacao, destino, 1, kBrasil, {}}, ConsultaClientes::remessa());
    EXPECT_FALSE(r.gravado());
    EXPECT_TRUE(r.arquivos.isEmpty());
    const QStringList erros = interacao.textos(InteracaoTeste::Tipo::Erro);
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(FalhaRemessa::clientes())) << erros[0].toStdString();
    EXPECT_TRUE(erros[0].contains(u"codigo"_s)) << erros[0].toStdString();
    EXPECT_TRUE(QDir(destino).isEmpty(QDir::Files));
}

int descritoresAbertos() {
    return static_cast<int>(QDir(u"/proc/self/fd"_s).entryList(QDir::Files).size());
}

// A device that takes `limite` bytes and then refuses, as a full disk does.
class DispositivoQueEnche : public QIODevice {
public:
    explicit DispositivoQueEnche(qint64 limite) : m_limite(limite) { open(QIODevice::WriteOnly); }
    QByteArray bytes;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override {
        const qint64 cabe = std::min(tamanho, m_limite - qint64(bytes.size()));
        if (cabe < tamanho)
            setErrorString(u"Não há espaço disponível no dispositivo"_s);
        if (cabe <= 0)
            return -1;
        bytes.append(dados, cabe);
        return cabe;
    }

private:
    qint64 m_limite;
};

// The disk fills while the order file is written: the user sees the orders writer's message with the
// device's reason and the file's name, the result carries it (so the calling run marks nothing), and
// no file is left in the folder.
TEST_F(ExportacaoRemessa, DiscoCheioNoMeioDaGravacao) {
    const QString destino = pasta(u"cheio"_s);
    DispositivoQueEnche pedidos(120), itens(1 << 20);
    ContextoRemessa contexto{banco, interacao, destino, 1, kBrasil, {}};
    contexto.destino = [&](const QString &caminho) -> QIODevice & {
        return caminho.contains(u"Pedido"_s) ? static_cast<QIODevice &>(pedidos) : itens;
    };
    const ResultadoRemessa r = geraRemessaPedidoRoadnet(contexto);

    EXPECT_FALSE(r.gravado());
    const QString caminho = esperadoCaminho(destino, u"Pedido"_s);
    EXPECT_EQ(r.caminho(), caminho);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro),
              QStringList{FalhaRemessa::pedidos() + u"Não foi possível gravar no arquivo "_s + caminho +
                          u": Não há espaço disponível no dispositivo"_s});
    EXPECT_TRUE(interacao.textos(InteracaoTeste::Tipo::Informacao).isEmpty());
    EXPECT_EQ(pedidos.bytes, esperado("roadnet_pedidos.txt").left(120));
}

// A writer that fails leaves nothing in the folder the planner reads (not even half a file), and
// nothing open.
TEST_F(ExportacaoRemessa, FalhaNaoDeixaArquivoPelaMetade) {
    const QString destino = pasta(u"metade"_s);
    const int abertos = descritoresAbertos();
    // an item of the last order weighs "NaN": the writer stops there, after the lines of the others
    t.executa(u"UPDATE kovra_ven.item_pedido SET quantidade = 'NaN' WHERE sequencial_item_pedido = 8"_s);
    const ResultadoRemessa r = geraRemessaPedidoRoadnet({banco, interacao, destino, 1, kBrasil, {}});
    EXPECT_FALSE(r.gravado());
    EXPECT_TRUE(interacao.textos(InteracaoTeste::Tipo::Erro).value(0).contains(u"NaN"_s));
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(destino).entryList(QDir::Files | QDir::Hidden).join(u", "_s).toStdString();
    EXPECT_EQ(descritoresAbertos(), abertos);
}

} // namespace
