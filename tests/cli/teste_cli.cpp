#include "BancoTeste.h"
#include "Caminhos.h"
#include "ComandosCli.h"
#include "Fixture.h"
#include "LeitorPlanilha.h"

#include <QTemporaryDir>

#include <QVariant>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Saida {
    QString texto, erros;
    int codigo;
};

Saida roda(const QStringList &argumentos, const QString &entradaTexto = QString()) {
    Saida s;
    QString entrada = entradaTexto;
    QTextStream out(&s.texto), err(&s.erros), in(&entrada);
    s.codigo = executaCli(argumentos, out, err, in);
    return s;
}

TEST(Cli, EmpresasComLayoutERelogioDoServidor) {
    BancoTeste t;
    t.executa(
        u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social) VALUES "
        "(1, 'Laticínios São João'), (5, 'Frios Roadnet'), (7, 'Sem Parametros'), (6, 'Outro Layout');"
        "INSERT INTO kovra_ven.parametros (codigo_empresa, layout_exportacao_dados) VALUES (1, 1), (5, 5), (6, 9)"_s);
    const Saida s = roda({u"--db"_s, t.conninfo(), u"empresas"_s});
    ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
    EXPECT_TRUE(s.texto.startsWith(u"Servidor: "_s)) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(u"01 - Laticínios São João"_s));
    EXPECT_TRUE(s.texto.contains(u"1 - Integração Pedidos Roteirizador"_s));
    EXPECT_TRUE(s.texto.contains(u"5 - Integração Pedidos Roadnet"_s));
    EXPECT_TRUE(s.texto.contains(u"9 - exporta como PathFind"_s));
    EXPECT_TRUE(s.texto.contains(u"sem parâmetros de roteirização"_s));
    // companies ordered as the company list shows them: by code and name
    EXPECT_LT(s.texto.indexOf(u"Laticínios"_s), s.texto.indexOf(u"Frios"_s));
}

TEST(Cli, ConexaoPeloAmbienteEErros) {
    BancoTeste t;
    qputenv("ROTEIRIZACAO_DB", t.conninfo().toUtf8());
    EXPECT_EQ(roda({}).codigo, 0);
    qunsetenv("ROTEIRIZACAO_DB");

    const Saida semConexao = roda({u"empresas"_s});
    EXPECT_EQ(semConexao.codigo, 2);
    EXPECT_TRUE(semConexao.erros.contains(u"ROTEIRIZACAO_DB"_s));

    const Saida desconhecido = roda({u"--db"_s, t.conninfo(), u"voar"_s});
    EXPECT_EQ(desconhecido.codigo, 2);
    EXPECT_TRUE(desconhecido.erros.contains(u"Comando desconhecido: voar"_s));

    // a connection that fails is reported with the server's reason, and the password is never echoed
    const Saida falha = roda({u"--db"_s, t.conninfo() + u" password=segredo123 dbname=nao_existe"_s});
    EXPECT_EQ(falha.codigo, 1);
    EXPECT_TRUE(falha.erros.contains(u"nao_existe"_s)) << falha.erros.toStdString();
    EXPECT_FALSE(falha.erros.contains(u"segredo123"_s));
}

} // namespace

namespace {

TEST(Cli, PedidosComAsColunasDaGrade) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    t.executa(u"SELECT teste.pedido(1, 1, DATE '2026-12-10'); SELECT teste.item(1, 1, 12);"
              "SELECT teste.pedido(2, 1, DATE '2026-12-10', 'L', 'B'); SELECT teste.item(2, 1, 5);"
              "SELECT teste.pedido(3, 1, DATE '2026-12-11'); SELECT teste.item(3, 1, 5);"_s);
    const QStringList base{u"--db"_s, t.conninfo(),    u"pedidos"_s, u"--empresa"_s, u"1"_s,
                           u"--de"_s, u"10/12/2026"_s, u"--ate"_s,   u"10/12/2026"_s};
    const Saida csv = roda(base + QStringList{u"--csv"_s});
    ASSERT_EQ(csv.codigo, 0) << csv.erros.toStdString();
    const QStringList linhas = csv.texto.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0],
              u"Pedido;Romaneio;Razão Social;Nome Fantasia;Bairro;Cidade;Vendedor;Setor Entrega;Emissão;"
              "Entrega;Peso;Volumes;Região Venda"_s);
    EXPECT_EQ(linhas[1],
              u"1;;Mercado São José Ltda;Mercado São José;Centro;São Paulo;Carlos;Zona Sul;10/12/2026;"
              "10/12/2026;12,00;3;Capital"_s);

    const Saida inconsistentes = roda(base + QStringList{u"--lista"_s, u"inconsistentes"_s});
    ASSERT_EQ(inconsistentes.codigo, 0);
    EXPECT_TRUE(inconsistentes.texto.contains(u"Bloqueado na SEFAZ"_s)) << inconsistentes.texto.toStdString();

    // the same rows as a workbook, read back by an independent reader
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(u"pedidos.XLS"_s);
    const Saida planilha = roda(base + QStringList{u"--planilha"_s, arquivo});
    ASSERT_EQ(planilha.codigo, 0) << planilha.erros.toStdString();
    const PlanilhaLida lido = lePlanilha(arquivo);
    EXPECT_EQ(lido.formato, u"xls"_s);
    ASSERT_EQ(lido.linhas, 2);
    EXPECT_EQ(lido.textos(0).value(2), u"Razão Social"_s);
    EXPECT_EQ(lido.celula(1, 10).value(u"tipo"_s).toString(), u"numero"_s);
    EXPECT_EQ(lido.celula(1, 10).value(u"valor"_s).toDouble(), 12.0);
    EXPECT_EQ(lido.celula(1, 8).value(u"formato"_s).toString(), u"dd/mm/yyyy"_s);
    EXPECT_EQ(roda(base + QStringList{u"--planilha"_s, pasta.filePath(u"pedidos.ods"_s)}).erros.trimmed(),
              u"Erro: Extensão de arquivo não suportada!"_s);

    const Saida listaErrada = roda(base + QStringList{u"--lista"_s, u"todas"_s});
    EXPECT_EQ(listaErrada.codigo, 1);
    EXPECT_TRUE(listaErrada.erros.contains(u"Lista desconhecida: todas"_s));
    const Saida dataErrada = roda({u"--db"_s, t.conninfo(), u"pedidos"_s, u"--de"_s, u"31/02/2026"_s});
    EXPECT_EQ(dataErrada.codigo, 1);
    EXPECT_TRUE(dataErrada.erros.contains(u"data inválida"_s));
}

TEST(Cli, RetornoRoteirizadosEDesfazer) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    carregaFixture(t, u"sql/base_retorno.sql"_s);
    const QString pasta = pastaFixtures() + QStringLiteral("/retorno_roadnet/");
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s};

    const Saida inconsistente =
        roda(db + QStringList{u"--sim"_s, u"retorno"_s, pasta + u"pedido_duplicado.txt"_s});
    EXPECT_EQ(inconsistente.codigo, 1);
    EXPECT_TRUE(
        inconsistente.texto.contains(u"1001    DEF-4567  O pedido já está vinculado ao romaneio 1001."_s))
        << inconsistente.texto.toStdString();

    // without --sim the confirmation is asked, and only "S" goes on
    EXPECT_EQ(roda(db + QStringList{u"retorno"_s, pasta + u"limpo.txt"_s}, u"n\n"_s).codigo, 1);
    const Saida importado = roda(db + QStringList{u"retorno"_s, pasta + u"limpo.txt"_s}, u"s\n"_s);
    ASSERT_EQ(importado.codigo, 0) << importado.erros.toStdString();
    const QString id = importado.texto.section(u"Retorno "_s, 1).trimmed();
    EXPECT_EQ(id.toInt(),
              t.valor(u"SELECT id_retorno_roteirizador FROM kovra_ven.retorno_roteirizador"_s).toInt());

    const Saida lista = roda(db + QStringList{u"roteirizados"_s});
    EXPECT_EQ(lista.codigo, 0);
    EXPECT_TRUE(lista.texto.contains(u"1 retornos importados"_s)) << lista.texto.toStdString();
    EXPECT_TRUE(lista.texto.contains(u"Finalizado  limpo.txt"_s)) << lista.texto.toStdString();

    EXPECT_EQ(roda(db + QStringList{u"--sim"_s, u"desfazer"_s, u"999"_s}).codigo, 1);
    const Saida desfeito = roda(db + QStringList{u"--sim"_s, u"desfazer"_s, id});
    EXPECT_EQ(desfeito.codigo, 0) << desfeito.erros.toStdString();
    EXPECT_TRUE(desfeito.texto.contains(u"Processo desfazer rota concluído."_s));
    EXPECT_TRUE(roda(db + QStringList{u"roteirizados"_s}).texto.contains(u"0 retornos importados"_s));
}

} // namespace
