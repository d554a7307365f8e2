// The demo route planner run as the operator runs it, a program of its own over the files "Gerar" wrote:
// vehicles filled without passing their capacity, every order routed once or reported, stops in
// nearest-neighbour order from the depot, the latest files of the folder chosen, and a return file that
// the route import's own reader reads back into the planned routes.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

struct LinhaPedido {
    int sequencial;
    QString cliente;
    QString peso; // TOTAL_PESO as "Gerar" writes it, "," as decimal separator
};

struct LinhaCliente {
    QString codigo;
    QString latitude; // as written in the client file: "," as decimal separator, blank when unknown
    QString longitude;
};

void grava(const QString &caminho, const QByteArray &conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

// SEQUENCIAL_PEDIDO;CODIGO_CLIENTE;CODIGO_REPRESENTANTE;NOME_REPRESENTANTE;TOTAL_PESO;PESO_CCO;TOTAL_QTDE.
// The representative's name holds a ";" on purpose: the writer does not escape it.
void gravaPedidos(const QDir &pasta, const QString &nome, const std::vector<LinhaPedido> &pedidos) {
    QByteArray conteudo;
    for (const LinhaPedido &p : pedidos)
        conteudo += QStringLiteral("%1;%2;7;Silva; Souza Representacoes;%3;1.234,500;12,00\r\n")
                        .arg(p.sequencial)
                        .arg(p.cliente, p.peso)
                        .toLatin1();
    grava(pasta.filePath(nome), conteudo);
}

// The 237-character client line: "10", code (15), name (30), address (50), city (30), district (30),
// state (20), postal code (10), channel (5), status (1), latitude (10), blank, longitude (10), blank,
// hours (4 + 4), CNPJ (14).
void gravaClientes(const QDir &pasta, const QString &nome, const std::vector<LinhaCliente> &clientes) {
    QByteArray conteudo;
    for (const LinhaCliente &c : clientes) {
        const QString linha = u"10"_s + c.codigo.leftJustified(15) + u"MERCADO SAO JOSE"_s.leftJustified(30) +
                              u"RUA DAS FLORES 120"_s.leftJustified(50) + u"MACAPA"_s.leftJustified(30) +
                              u"CENTRO"_s.leftJustified(30) + u"AP"_s.leftJustified(20) +
                              u"68900000"_s.leftJustified(10) + u"VAREJ"_s + u"0"_s +
                              c.latitude.leftJustified(10) + u' ' + c.longitude.leftJustified(10) + u' ' +
                              u"00000000"_s + u"12345678000199"_s;
        EXPECT_EQ(linha.size(), 237);
        conteudo += linha.toLatin1() + "\r\n";
    }
    grava(pasta.filePath(nome), conteudo);
}

struct Execucao {
    int codigo = -1;
    QString saida; // stdout
    QString erros; // stderr
};

Execucao executa(const QStringList &argumentos) {
    QProcess p;
    p.start(roteirizadorDemo(), argumentos);
    Execucao e;
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "roteirizador_demo did not finish: " << p.errorString().toStdString();
        p.kill();
        p.waitForFinished();
        return e;
    }
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erros = QString::fromUtf8(p.readAllStandardError());
    return e;
}

QByteArray conteudo(const QString &caminho) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

std::vector<RotaImportada> leRetorno(const QByteArray &bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return LeitorRoadnet().le(b);
}

// "plate: order order ..." per route, the orders in their sequence; also checks that the sequences the
// import stores are 1, 2, 3 ... in file order.
QStringList descreve(const std::vector<RotaImportada> &rotas) {
    QStringList partes;
    for (const RotaImportada &r : rotas) {
        QString t = r.placa + u':';
        for (std::size_t i = 0; i < r.paradas.size(); ++i) {
            EXPECT_EQ(r.paradas[i].ordemCarregamento, double(i + 1)) << r.placa.toStdString();
            EXPECT_EQ(r.paradas[i].placa, r.placa);
            t += u' ' + QString::number(r.paradas[i].pedido);
        }
        partes << t;
    }
    return partes;
}

// The demo company of these tests has its depot in Macapá, on the equator, where the distance between
// two points of the equator is simply the Earth's radius times the angle between them.
constexpr double kKmPorGrauNoEquador = 6371.0 * std::numbers::pi / 180.0;

void cadastraEmpresas(const BancoTeste &banco) {
    banco.executa(u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, latitude, longitude) VALUES "
                  "(5, 'Atacadão do Norte', '0.000000', '-51.000000'), (6, 'Sem Depósito', NULL, NULL)"_s);
}

void cadastraVeiculos(const BancoTeste &banco, const QString &valores) {
    banco.executa(u"INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo, "
                  "capacidade_carga) VALUES "_s +
                  valores);
}

class RoteirizadorDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pasta.isValid());
        cadastraEmpresas(m_banco);
    }

    void veiculos(const QString &valores) { cadastraVeiculos(m_banco, valores); }

    Execucao planeja(QStringList extras = {}, int empresa = 5) {
        return executa(QStringList{u"--db"_s, m_banco.conninfo(), u"--empresa"_s, QString::number(empresa),
                                   u"--pasta"_s, m_pasta.path()} +
                       extras);
    }

    QDir pasta() const { return QDir(m_pasta.path()); }
    QStringList retornos() const { return pasta().entryList({u"RETORNO-*"_s}, QDir::Files, QDir::Name); }

    BancoTeste m_banco;
    QTemporaryDir m_pasta;
};

TEST_F(RoteirizadorDemo, EnchePrimeiroOsMaioresVeiculosSemPassarDaCapacidade) {
    // An inactive truck would carry everything; a vehicle without capacity can carry nothing.
    veiculos(u"(1, 'AAA1A11', 'A', 1000.00), (2, 'DEF-4567', 'A', 600.00), (3, 'CCC 3C33', 'A', 250.00), "
             "(4, 'INA9I99', 'I', 5000.00), (5, 'SEM0C00', 'A', NULL)"_s);
    // Heaviest first: 700 and then 300 fill the 1000 kg truck to the gram; 400 finds no room left; 250,5 is
    // half a kilogram too heavy for the 250 kg van; 2000 is heavier than any active vehicle.
    gravaPedidos(pasta(), u"Pedido-02-05-2024.txt"_s,
                 {{101, u"C1"_s, u"400,000"_s},
                  {102, u"C1"_s, u"700,000"_s},
                  {103, u"C2"_s, u"100,000"_s},
                  {104, u"C2"_s, u"2000,000"_s},
                  {105, u"C3"_s, u"250,500"_s},
                  {106, u"C3"_s, u"500,000"_s},
                  {107, u"C4"_s, u"300,000"_s}});
    gravaClientes(pasta(), u"REMESSA_CLIENTE-02-05-2024.txt"_s,
                  {{u"C1"_s, u"0,010000"_s, u"-51,000000"_s},
                   {u"C2"_s, u"0,020000"_s, u"-51,000000"_s},
                   {u"C3"_s, u"0,030000"_s, u"-51,000000"_s},
                   {u"C4"_s, u"0,040000"_s, u"-51,000000"_s}});

    const Execucao e = planeja();
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    const QString caminho = pasta().filePath(u"RETORNO-02-05-2024.txt"_s);
    EXPECT_EQ(e.saida.trimmed(), caminho);

    const std::vector<RotaImportada> rotas = leRetorno(conteudo(caminho));
    EXPECT_EQ(descreve(rotas), (QStringList{u"AAA1A11: 102 107"_s, u"DEF4567: 103 106"_s}));
    const std::map<double, double> peso{{101, 400},   {102, 700}, {103, 100}, {104, 2000},
                                        {105, 250.5}, {106, 500}, {107, 300}};
    const std::map<QString, double> capacidade{
        {u"AAA1A11"_s, 1000}, {u"DEF4567"_s, 600}, {u"CCC3C33"_s, 250}};
    std::map<double, int> vezes;
    for (const RotaImportada &r : rotas) {
        double carga = 0;
        for (const ParadaRota &p : r.paradas) {
            carga += peso.at(p.pedido);
            ++vezes[p.pedido];
        }
        ASSERT_TRUE(capacidade.count(r.placa)) << r.placa.toStdString();
        EXPECT_LE(carga, capacidade.at(r.placa)) << r.placa.toStdString();
    }
    for (const auto &[pedido, n] : vezes)
        EXPECT_EQ(n, 1) << pedido;
    for (const int foraDaRota : {101, 104, 105}) {
        EXPECT_FALSE(vezes.count(foraDaRota)) << foraDaRota;
        EXPECT_TRUE(e.erros.contains(u"Pedido %1 fora das rotas"_s.arg(foraDaRota))) << e.erros.toStdString();
    }
    EXPECT_TRUE(e.erros.contains(u"Pedido 104 fora das rotas: 2.000,000 kg, mais que a capacidade"_s))
        << e.erros.toStdString();
}

TEST_F(RoteirizadorDemo, ParadasPorVizinhoMaisProximoDoDepositoEVoltaAoDeposito) {
    veiculos(u"(1, 'ABC1D23', 'A', 5000.00)"_s);
    // Along the equator from the depot at 51° W: order 204 lies 0.05° east, 201 0.10° east, 203 0.30° east
    // and 202 0.20° west. From 201 the next nearest is 203 (0.20°) rather than 202 (0.30°), so the route
    // goes east first and then crosses back west; neither the file's order nor the numbers give that.
    // A client with several delivery places is placed by the first with usable coordinates: C1 by its
    // first, C3 by its second (the first has none); C5 has none usable (blank, then 0,0), so its order
    // goes last and adds nothing to the distance.
    gravaPedidos(pasta(), u"Pedido-02-05-2024.txt"_s,
                 {{201, u"C1"_s, u"10,000"_s},
                  {202, u"C2"_s, u"10,000"_s},
                  {203, u"C4"_s, u"10,000"_s},
                  {204, u"C3"_s, u"10,000"_s},
                  {205, u"C5"_s, u"10,000"_s}});
    gravaClientes(pasta(), u"REMESSA_CLIENTE-02-05-2024.txt"_s,
                  {{u"C1"_s, u"0,000000"_s, u"-50,900000"_s},
                   {u"C1"_s, u"0,000000"_s, u"-53,000000"_s},
                   {u"C2"_s, u"0,000000"_s, u"-51,200000"_s},
                   {u"C3"_s, QString(), QString()},
                   {u"C3"_s, u"0,000000"_s, u"-50,950000"_s},
                   {u"C4"_s, u"0,000000"_s, u"-50,700000"_s},
                   {u"C5"_s, QString(), QString()},
                   {u"C5"_s, u"0,000000"_s, u"0,000000"_s}});

    const QString primeiro = pasta().filePath(u"primeiro.txt"_s);
    const QString segundo = pasta().filePath(u"segundo.txt"_s);
    const Execucao e = planeja({u"--saida"_s, primeiro});
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_TRUE(e.erros.contains(u"Pedido 205: cliente C5 sem coordenadas"_s)) << e.erros.toStdString();
    ASSERT_EQ(planeja({u"--saida"_s, segundo}).codigo, 0);
    EXPECT_EQ(conteudo(primeiro), conteudo(segundo)) << "the same files must give the same routes";

    const std::vector<RotaImportada> rotas = leRetorno(conteudo(primeiro));
    EXPECT_EQ(descreve(rotas), QStringList{u"ABC1D23: 204 201 203 202 205"_s});
    // 0.05 + 0.05 + 0.20 + 0.50 out, 0.20 back to the depot: one degree of the equator.
    ASSERT_EQ(rotas.size(), 1u);
    EXPECT_NEAR(rotas[0].distanciaKm, kKmPorGrauNoEquador, 0.006);
    EXPECT_EQ(conteudo(primeiro).left(35), "ABC1D23;111.19;1;2024-05-02;204;1\r\n");
    EXPECT_TRUE(retornos().isEmpty()) << "--saida names the file";
}

TEST_F(RoteirizadorDemo, LeOsArquivosMaisRecentesPeloNomeEDataDasRotas) {
    veiculos(u"(1, 'ABC1D23', 'A', 5000.00)"_s);
    // Each order file holds one order of its own: the route tells which file was read. The latest is the
    // last day's highest "_n" (10 after 2, not before it); a name that is not a day is not a file of Gerar.
    // The oldest file was touched last, which must not matter.
    const std::vector<std::pair<QString, int>> arquivos{
        {u"Pedido-31-12-2025.txt"_s, 301},   {u"Pedido-01-01-2026.txt"_s, 302},
        {u"Pedido-01-01-2026_2.txt"_s, 303}, {u"Pedido-01-01-2026_10.txt"_s, 304},
        {u"Pedido-32-01-2026.txt"_s, 305},   {u"Pedido-05-01-2026_x.txt"_s, 306},
        {u"Pedidos-09-01-2026.txt"_s, 307}};
    for (const auto &[nome, pedido] : arquivos)
        gravaPedidos(pasta(), nome, {{pedido, u"C1"_s, u"1,000"_s}});
    QFile antigo(pasta().filePath(u"Pedido-31-12-2025.txt"_s));
    ASSERT_TRUE(antigo.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        antigo.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    antigo.close();
    // The client file of the same run places C1; an older one places it elsewhere.
    gravaClientes(pasta(), u"REMESSA_CLIENTE-31-12-2025_3.txt"_s,
                  {{u"C1"_s, u"0,000000"_s, u"-52,000000"_s}});
    gravaClientes(pasta(), u"REMESSA_CLIENTE-01-01-2026.txt"_s, {{u"C1"_s, u"0,000000"_s, u"-50,900000"_s}});

    Execucao e = planeja();
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_EQ(e.saida.trimmed(), pasta().filePath(u"RETORNO-01-01-2026.txt"_s));
    EXPECT_EQ(conteudo(pasta().filePath(u"RETORNO-01-01-2026.txt"_s)),
              "ABC1D23;22.24;1;2026-01-01;304;1\r\n");

    // A second run never writes over a return file that may already be imported.
    e = planeja({u"--data"_s, u"15/01/2026"_s});
    ASSERT_EQ(e.codigo, 0) << e.erros.toStdString();
    EXPECT_EQ(e.saida.trimmed(), pasta().filePath(u"RETORNO-15-01-2026.txt"_s));
    EXPECT_EQ(conteudo(pasta().filePath(u"RETORNO-15-01-2026.txt"_s)),
              "ABC1D23;22.24;1;2026-01-15;304;1\r\n");
    ASSERT_EQ(planeja().codigo, 0);
    EXPECT_EQ(retornos(), (QStringList{u"RETORNO-01-01-2026.txt"_s, u"RETORNO-01-01-2026_1.txt"_s,
                                       u"RETORNO-15-01-2026.txt"_s}));
}

TEST(RoteirizadorDemoFalha, NaoGravaRetorno) {
    struct Caso {
        const char *nome;
        QString veiculos;                 // VALUES of kovra_fro.equipamento
        std::vector<LinhaPedido> pedidos; // empty: no order file at all
        int empresa;
        QString mensagem; // part of stderr
    };
    const QString frota = u"(1, 'ABC1D23', 'A', 1000.00)"_s;
    const std::vector<LinhaPedido> umPedido{{401, u"C1"_s, u"10,000"_s}};
    const Caso casos[] = {
        {"no order file in the folder", frota, {}, 5, u"Nenhum arquivo Pedido-dd-mm-aaaa.txt"_s},
        {"a weight that is not a number",
         frota,
         {{401, u"C1"_s, u"10.5kg"_s}},
         5,
         u"linha 1: '10.5kg' não é um peso"_s},
        {"a company without depot coordinates", frota, umPedido, 6, u"A empresa 6 não tem as coordenadas"_s},
        {"a company that does not exist", frota, umPedido, 9, u"Empresa 9 não cadastrada."_s},
        {"no active vehicle", u"(1, 'ABC1D23', 'I', 1000.00)"_s, umPedido, 5, u"Não há veículo ativo"_s},
        {"every order too heavy", u"(1, 'ABC1D23', 'A', 5.00)"_s, umPedido, 5, u"não há rota a gravar"_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        BancoTeste banco;
        cadastraEmpresas(banco);
        cadastraVeiculos(banco, c.veiculos);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        if (!c.pedidos.empty())
            gravaPedidos(QDir(pasta.path()), u"Pedido-02-05-2024.txt"_s, c.pedidos);
        gravaClientes(QDir(pasta.path()), u"REMESSA_CLIENTE-02-05-2024.txt"_s,
                      {{u"C1"_s, u"0,010000"_s, u"-51,000000"_s}});
        const Execucao e = executa({u"--db"_s, banco.conninfo(), u"--empresa"_s, QString::number(c.empresa),
                                    u"--pasta"_s, pasta.path()});
        EXPECT_EQ(e.codigo, 1) << e.erros.toStdString();
        EXPECT_TRUE(e.erros.contains(c.mensagem)) << e.erros.toStdString();
        EXPECT_TRUE(e.saida.isEmpty());
        EXPECT_TRUE(QDir(pasta.path()).entryList({u"RETORNO-*"_s}, QDir::Files).isEmpty());
    }
}

} // namespace
