/*
 * Drives the command line inside the test process and checks what it prints, its exit code and the
 * data it leaves behind. Most tests fill a BancoTeste with SQL, pass roda the arguments a user
 * would type and compare the returned Saida, then query the database or read the written files
 * where a command should have changed something. The expected codes are 0 for success, 1 for a
 * refused or failed command and 2 for a missing connection or an unknown command. The table and
 * progress tests use their classes directly, without roda.
 */
#include "BancoTeste.h"
#include "Caminhos.h"
#include "ComandosCli.h"
#include "Fixture.h"
#include "InteracaoTerminal.h"
#include "LeitorPlanilha.h"
#include "ServicoSimulado.h"
#include "TabelaTerminal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QVariant>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both output streams are kept apart, so a test can tell a result on standard output from a
// warning or error on standard error.
struct Saida {
    QString texto, erros;
    int codigo;
};

// entradaTexto plays the part of what the user types, such as "s\n" to accept a confirmation. With
// cores false the output must stay free of escape sequences.
Saida roda(const QStringList &argumentos, const QString &entradaTexto = QString(), bool cores = false) {
    Saida s;
    // QTextStream reads through a pointer to a non-const QString, so the constant argument is
    // copied into a local that lives as long as the stream.
    QString entrada = entradaTexto;
    QTextStream out(&s.texto), err(&s.erros), in(&entrada);
    s.codigo = executaCli(argumentos, out, err, in, cores);
    return s;
}

TEST(Cli, EmpresasComLayoutERelogioDoServidor) {
    BancoTeste t;
    // The four companies cover the cases of the listing: 1 and 5 have layouts with a name of their
    // own, 6 has layout 9, which must be shown as exported like another one, and 7 has no
    // parameters row at all yet must still be listed.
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
    // Here the connection comes from the environment alone, and a call without any command must
    // still end with 0.
    qputenv("ROTEIRIZACAO_DB", t.conninfo().toUtf8());
    EXPECT_EQ(roda({}).codigo, 0);
    // The variable belongs to the whole process: left set, it would supply the connection that the
    // next call must lack, and later tests would inherit it.
    qunsetenv("ROTEIRIZACAO_DB");

    // With neither --db nor the variable the command cannot start, and the error has to name the
    // variable the user could set.
    const Saida semConexao = roda({u"empresas"_s});
    EXPECT_EQ(semConexao.codigo, 2);
    EXPECT_TRUE(semConexao.erros.contains(u"ROTEIRIZACAO_DB"_s));

    const Saida desconhecido = roda({u"--db"_s, t.conninfo(), u"voar"_s});
    EXPECT_EQ(desconhecido.codigo, 2);
    EXPECT_TRUE(desconhecido.erros.contains(u"Comando desconhecido: voar"_s));
    // the usage lists every command, its name in a column of its own and its lines aligned after it
    const Saida ajuda = roda({u"--help"_s});
    EXPECT_EQ(ajuda.codigo, 0);
    // The same usage text goes to standard output when asked for and to standard error after a
    // mistake, where it follows the error message.
    EXPECT_TRUE(desconhecido.erros.endsWith(ajuda.texto));
    EXPECT_TRUE(ajuda.texto.contains(u"\n  empresas   lista as empresas"_s)) << ajuda.texto.toStdString();
    // Descriptions start after 13 characters: "empresas" takes 2 blanks, 8 letters and 3 blanks.
    // "roteirizados" has 12 letters and would run past that column, so its options follow after
    // one blank and the description moves to the next line, indented by 13.
    EXPECT_TRUE(ajuda.texto.contains(u"\n  roteirizados [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
                                     "             lista os retornos importados"_s));
    EXPECT_TRUE(ajuda.texto.contains(u"\n  romaneios  ID\n             os romaneios"_s));

    // a connection that fails is reported with the server's reason, and the password is never echoed
    const Saida falha = roda({u"--db"_s, t.conninfo() + u" password=segredo123 dbname=nao_existe"_s});
    // A connection that was given but fails counts as a failed command, hence 1 and not the 2 of a
    // missing one.
    EXPECT_EQ(falha.codigo, 1);
    EXPECT_TRUE(falha.erros.contains(u"nao_existe"_s)) << falha.erros.toStdString();
    EXPECT_FALSE(falha.erros.contains(u"segredo123"_s));
}

} // namespace

namespace {

TEST(Cli, PedidosComAsColunasDaGrade) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    // Order 1 alone should reach the default list: order 3 is dated a day after the period, and
    // order 2, created with the extra 'L' and 'B', is left to the inconsistentes list queried
    // further down.
    t.executa(u"SELECT teste.pedido(1, 1, DATE '2026-12-10'); SELECT teste.item(1, 1, 12);"
              "SELECT teste.pedido(2, 1, DATE '2026-12-10', 'L', 'B'); SELECT teste.item(2, 1, 5);"
              "SELECT teste.pedido(3, 1, DATE '2026-12-11'); SELECT teste.item(3, 1, 5);"_s);
    // Start and end are the same day, so an order of that day is found only if the period includes
    // both its limits.
    const QStringList base{u"--db"_s, t.conninfo(),    u"pedidos"_s, u"--empresa"_s, u"1"_s,
                           u"--de"_s, u"10/12/2026"_s, u"--ate"_s,   u"10/12/2026"_s};
    const Saida csv = roda(base + QStringList{u"--csv"_s});
    ASSERT_EQ(csv.codigo, 0) << csv.erros.toStdString();
    const QStringList linhas = csv.texto.split(u'\n', Qt::SkipEmptyParts);
    // One heading and one order. This is an ASSERT because the checks below index both lines.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0],
              u"Pedido;Romaneio;Razão Social;Nome Fantasia;Bairro;Cidade;Vendedor;Setor Entrega;Emissão;"
              "Entrega;Peso;Volumes;Região Venda"_s);
    // The second field is empty because the order is on no manifest yet. Semicolons separate the
    // fields, so the decimal comma in 12,00 does not split the weight in two.
    EXPECT_EQ(linhas[1],
              u"1;;Mercado São José Ltda;Mercado São José;Centro;São Paulo;Carlos;Zona Sul;10/12/2026;"
              "10/12/2026;12,00;3;Capital"_s);

    const Saida inconsistentes = roda(base + QStringList{u"--lista"_s, u"inconsistentes"_s});
    ASSERT_EQ(inconsistentes.codigo, 0);
    EXPECT_TRUE(inconsistentes.texto.contains(u"Bloqueado na SEFAZ"_s)) << inconsistentes.texto.toStdString();

    // the same rows as a workbook, read back by an independent reader
    QTemporaryDir pasta;
    // The extension is in upper case on purpose: the writer must still recognise it and produce
    // the xls format checked below.
    const QString arquivo = pasta.filePath(u"pedidos.XLS"_s);
    const Saida planilha = roda(base + QStringList{u"--planilha"_s, arquivo});
    ASSERT_EQ(planilha.codigo, 0) << planilha.erros.toStdString();
    const PlanilhaLida lido = lePlanilha(arquivo);
    EXPECT_EQ(lido.formato, u"xls"_s);
    ASSERT_EQ(lido.linhas, 2);
    // Row 0 is the heading and the columns count from 0 in the CSV's order, so 2 is Razão Social,
    // 8 is Emissão and 10 is Peso.
    EXPECT_EQ(lido.textos(0).value(2), u"Razão Social"_s);
    // The weight must be stored as the number 12, not as the text "12,00", and the date must carry
    // a date format, so that a spreadsheet can calculate and sort with them.
    EXPECT_EQ(lido.celula(1, 10).value(u"tipo"_s).toString(), u"numero"_s);
    EXPECT_EQ(lido.celula(1, 10).value(u"valor"_s).toDouble(), 12.0);
    EXPECT_EQ(lido.celula(1, 8).value(u"formato"_s).toString(), u"dd/mm/yyyy"_s);
    // An extension the writer does not know is refused with a message instead of falling back to
    // another format.
    EXPECT_EQ(roda(base + QStringList{u"--planilha"_s, pasta.filePath(u"pedidos.ods"_s)}).erros.trimmed(),
              u"Erro: Extensão de arquivo não suportada!"_s);

    // The command exists and only its option value is wrong, so the code is 1, unlike the 2 of an
    // unknown command.
    const Saida listaErrada = roda(base + QStringList{u"--lista"_s, u"todas"_s});
    EXPECT_EQ(listaErrada.codigo, 1);
    EXPECT_TRUE(listaErrada.erros.contains(u"Lista desconhecida: todas"_s));
    // 31 February has the right form but does not exist; it must be refused and not carried over
    // into March.
    const Saida dataErrada = roda({u"--db"_s, t.conninfo(), u"pedidos"_s, u"--de"_s, u"31/02/2026"_s});
    EXPECT_EQ(dataErrada.codigo, 1);
    EXPECT_TRUE(dataErrada.erros.contains(u"data inválida"_s));
}

// A Visilog company has no file: its routes of the period given are asked of the route service.
TEST(Cli, RetornoVisilogPedeAsRotasDoPeriodo) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    VisilogDeTeste visilog(t);
    // --sim accepts the confirmation in advance, so these runs need no typed input.
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"2"_s, u"--sim"_s, u"retorno"_s};

    // A period without routes is no failure: the user gets a warning on standard error and the
    // code stays 0.
    const Saida nada = roda(db + QStringList{u"--de"_s, u"01/06/2024"_s, u"--ate"_s, u"30/06/2024"_s});
    EXPECT_EQ(nada.codigo, 0);
    EXPECT_TRUE(nada.erros.contains(u"Aviso: Não foi Encontrada rotas Ativas nesse Período!"_s))
        << nada.erros.toStdString();

    const Saida rotas = roda(db + QStringList{u"--de"_s, u"01/05/2024"_s, u"--ate"_s, u"31/05/2024"_s});
    EXPECT_EQ(rotas.codigo, 1); // the cancelled order was not imported
    EXPECT_TRUE(rotas.texto.contains(u"O pedido está cancelado ou reprovado."_s))
        << rotas.texto.toStdString();
    // Takes all the text after the first "Retorno ", so the comparison holds only if the number is
    // the last thing printed.
    const QString id = rotas.texto.section(u"Retorno "_s, 1).trimmed();
    EXPECT_EQ(id,
              t.valor(u"SELECT id_retorno_roteirizador FROM kovra_ven.retorno_roteirizador"_s).toString());
    // Order 1001 has its manifest although the run ended with 1: one refused order does not hold
    // back the others.
    EXPECT_EQ(
        t.valor(
             u"SELECT sequencial_romaneio IS NOT NULL FROM kovra_ven.pedido WHERE sequencial_pedido = 1001"_s)
            .toBool(),
        true);
    const auto pedidos = visilog.requisicoes();
    // These are the requests the simulated service received, not orders: one for each of the two
    // runs. The last one belongs to the second run, so it must carry the first day of May.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_TRUE(pedidos.back().corpo.contains("<tem:dateI>01/05/2024</tem:dateI>"))
        << pedidos.back().corpo.data();
}

TEST(Cli, RetornoRoteirizadosEDesfazer) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    carregaFixture(t, u"sql/base_retorno.sql"_s);
    const QString pasta = pastaFixtures() + QStringLiteral("/retorno_roadnet/");
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s};

    // The file repeats an order, and the message must appear in the table on standard output
    // together with the order and the vehicle plate.
    const Saida inconsistente =
        roda(db + QStringList{u"--sim"_s, u"retorno"_s, pasta + u"pedido_duplicado.txt"_s});
    EXPECT_EQ(inconsistente.codigo, 1);
    EXPECT_TRUE(
        inconsistente.texto.contains(u"1001    DEF-4567  O pedido já está vinculado ao romaneio 1001."_s))
        << inconsistente.texto.toStdString();

    // without --sim the confirmation is asked, and only "S" goes on
    EXPECT_EQ(roda(db + QStringList{u"retorno"_s, pasta + u"limpo.txt"_s}, u"n\n"_s).codigo, 1);
    // The typed answer is a lower-case "s", so the confirmation must accept either case.
    const Saida importado = roda(db + QStringList{u"retorno"_s, pasta + u"limpo.txt"_s}, u"s\n"_s);
    ASSERT_EQ(importado.codigo, 0) << importado.erros.toStdString();
    const QString id = importado.texto.section(u"Retorno "_s, 1).trimmed();
    // The number printed for the user must be the key stored in the database, because the later
    // commands receive it as their argument.
    EXPECT_EQ(id.toInt(),
              t.valor(u"SELECT id_retorno_roteirizador FROM kovra_ven.retorno_roteirizador"_s).toInt());

    const Saida lista = roda(db + QStringList{u"roteirizados"_s});
    EXPECT_EQ(lista.codigo, 0);
    // Exactly one return may be listed: neither the file with the repeated order nor the run
    // answered with "n" may have left one behind.
    EXPECT_TRUE(lista.texto.contains(u"1 retornos importados"_s)) << lista.texto.toStdString();
    EXPECT_TRUE(lista.texto.contains(u"Finalizado  limpo.txt"_s)) << lista.texto.toStdString();

    // the run's manifests, each with its orders in the planner's delivery sequence
    const QStringList manifestos =
        t.valor(u"SELECT string_agg(sequencial_romaneio::text, ',' ORDER BY sequencial_romaneio) FROM "
                "kovra_ven.romaneio WHERE id_retorno_roteirizador = %1"_s.arg(id))
            .toString()
            .split(u',');
    // The expected text below uses both entries, so the test stops here if the count differs.
    ASSERT_EQ(manifestos.size(), 2);
    const Saida romaneios = roda(db + QStringList{u"romaneios"_s, id});
    ASSERT_EQ(romaneios.codigo, 0) << romaneios.erros.toStdString();
    // %1 and %2 stand for the manifest numbers, which the query returned in ascending order. Order
    // 1001 comes third, after 1002 and 1003, which shows that the listing follows the delivery
    // sequence and not the order number.
    EXPECT_EQ(romaneios.texto,
              u"Romaneio %1 - veículo ABC1D23 - 12.50 km\n"
              "  1. pedido 1002 - Mercado São José Ltda (São Paulo)\n"
              "  2. pedido 1003 - Mercado São José Ltda (São Paulo)\n"
              "  3. pedido 1001 - Mercado São José Ltda (São Paulo)\n"
              "Romaneio %2 - veículo DEF-4567 - 30.25 km\n"
              "  1. pedido 1004 - Mercado São José Ltda (São Paulo)\n"
              "  2. pedido 1017 - Mercado São José Ltda (São Paulo)\n"_s.arg(manifestos[0], manifestos[1]));

    // Undoing a return that does not exist has to fail and leave the stored one alone, as the
    // successful undo that follows relies on it.
    EXPECT_EQ(roda(db + QStringList{u"--sim"_s, u"desfazer"_s, u"999"_s}).codigo, 1);
    const Saida desfeito = roda(db + QStringList{u"--sim"_s, u"desfazer"_s, id});
    EXPECT_EQ(desfeito.codigo, 0) << desfeito.erros.toStdString();
    EXPECT_TRUE(desfeito.texto.contains(u"Processo desfazer rota concluído."_s));
    // The undone return has to vanish from the list, which still succeeds in printing a count of
    // zero.
    EXPECT_TRUE(roda(db + QStringList{u"roteirizados"_s}).texto.contains(u"0 retornos importados"_s));
    // The same number that listed two manifests before the undo must now give an error, not an
    // empty success.
    const Saida semRomaneios = roda(db + QStringList{u"romaneios"_s, id});
    EXPECT_EQ(semRomaneios.codigo, 1);
    EXPECT_EQ(semRomaneios.erros.trimmed(), u"Erro: O retorno %1 não tem romaneios."_s.arg(id));
}

// A PathFind company's return file through the same command: the planner's delivery sequence kept, and
// undoing a run with a toll removes its expense too.
TEST(Cli, RetornoPathFind) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    carregaFixture(t, u"sql/base_retorno.sql"_s);
    carregaFixture(t, u"sql/base_retorno_pathfind.sql"_s);
    const QString pasta = pastaFixtures() + QStringLiteral("/retorno_pathfind/primeiro/");
    // --sim is part of the shared arguments, so both the imports and the undos below run without
    // asking.
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"3"_s, u"--sim"_s};

    const Saida limpo = roda(db + QStringList{u"retorno"_s, pasta + u"limpo.txt"_s});
    ASSERT_EQ(limpo.codigo, 0) << limpo.erros.toStdString();
    const QString id = limpo.texto.section(u"Retorno "_s, 1).trimmed();
    const Saida romaneios = roda(db + QStringList{u"romaneios"_s, id});
    // Order 2002 comes before 2001, so sorting by number would break this check.
    EXPECT_TRUE(romaneios.texto.startsWith(u"Romaneio 1001 - veículo ABC1D23 - 120.50 km\n"
                                           "  1. pedido 2002 - Mercado São José Ltda (São Paulo)\n"
                                           "  2. pedido 2001 - Mercado São José Ltda (São Paulo)\n"_s))
        << romaneios.texto.toStdString();
    // the route of the manifest: the path PathFind drew, its deliveries in order, and its GeoJSON
    const Saida rota = roda(db + QStringList{u"rota"_s, u"--romaneio"_s, u"1001"_s});
    ASSERT_EQ(rota.codigo, 0) << rota.erros.toStdString();
    // The 2 points belong to the path sent by the planner. The delivery itself has no coordinates,
    // so the path cannot have been built from it, and the listing must say so instead of dropping
    // the order.
    EXPECT_TRUE(
        rota.texto.contains(u"Caminho do roteirizador: 2 pontos\n"
                            "  1. pedido 2002 - Mercado São José Ltda - 10.00 kg - sem coordenadas\n"_s))
        << rota.texto.toStdString();
    QTemporaryDir pastaRota;
    const QString geojson = pastaRota.filePath(u"rota.geojson"_s);
    // The same command with --geojson also writes the route to a file. ASSERT is used because the
    // file is opened next.
    ASSERT_EQ(roda(db + QStringList{u"rota"_s, u"--romaneio"_s, u"1001"_s, u"--geojson"_s, geojson}).codigo,
              0);
    QFile arquivoRota(geojson);
    ASSERT_TRUE(arquivoRota.open(QIODevice::ReadOnly));
    // A path of 2 points is enough for a line, so the exported file must contain a LineString
    // geometry.
    EXPECT_TRUE(arquivoRota.readAll().contains("\"LineString\""));
    EXPECT_NE(roda(db + QStringList{u"rota"_s, u"--romaneio"_s, u"999999"_s}).codigo, 0);
    // Undoes the first return before the toll file is imported, so that the two runs do not
    // overlap.
    ASSERT_EQ(roda(db + QStringList{u"desfazer"_s, id}).codigo, 0);

    const Saida pedagio = roda(db + QStringList{u"retorno"_s, pasta + u"pedagio.txt"_s});
    ASSERT_EQ(pedagio.codigo, 0) << pedagio.erros.toStdString();
    // Counted twice: the import with the toll must leave one expense, and undoing that import must
    // bring the count back to zero.
    const QString contaDespesas = u"SELECT count(*) FROM kovra_fro.lancamento_despesa"_s;
    EXPECT_EQ(t.valor(contaDespesas).toInt(), 1);
    ASSERT_EQ(roda(db + QStringList{u"desfazer"_s, pedagio.texto.section(u"Retorno "_s, 1).trimmed()}).codigo,
              0);
    EXPECT_EQ(t.valor(contaDespesas).toInt(), 0);
}

// The terminal's table: a list's columns fit their widest value up to their limit and cut what is
// longer; fixed columns keep whole values, also ones that look like placeholders of a text.
TEST(Cli, TabelaTerminal) {
    using Coluna = TabelaTerminal::Coluna;
    // One table with its rows and the exact text expected; nome identifies the case in a failure
    // message.
    struct Caso {
        const char *nome;
        TabelaTerminal tabela;
        std::vector<QStringList> linhas;
        QString esperado;
    };
    // In "lista" the first column grows to the 8 characters of "12345678", while the limit of 8
    // cuts "uma mensagem longa" to "uma mens"; the row without an Obs value ends without trailing
    // blanks. In "fixa" the code "1" is padded to "   1", but "12345" is wider than 4 and stays
    // whole, pushing the rest of its row one place to the right. "%1" and "%3" must come out as
    // typed, which they would not if the row were built by chained calls to QString::arg.
    const std::vector<Caso> casos{
        {"lista",
         TabelaTerminal(
             {Coluna::daLista(u"Pedido"_s), Coluna::daLista(u"Mensagem"_s, 8), Coluna::daLista(u"Obs"_s)}),
         {{u"1"_s, u"curta"_s}, {u"12345678"_s, u"uma mensagem longa"_s, u"x"_s}},
         u"Pedido    Mensagem  Obs\n1         curta\n12345678  uma mens  x\n"_s},
        {"fixa",
         TabelaTerminal({Coluna::deLargura(u"Cód."_s, 4, TabelaTerminal::Alinhamento::Direita),
                         Coluna::deLargura(u"Empresa"_s, 10), Coluna::deLargura(u"Layout"_s, 0)},
                        false),
         {{u"1"_s, u"Nome muito comprido"_s, u"5 - X"_s}, {u"12345"_s, u"A %1 %2"_s, u"%3"_s}},
         u"Cód.  Empresa     Layout\n   1  Nome muito comprido  5 - X\n12345  A %1 %2     %3\n"_s},
    };
    for (const Caso &caso : casos) {
        // The cases are const and adding rows changes the table, so each case works on a copy.
        TabelaTerminal tabela = caso.tabela;
        for (const QStringList &l : caso.linhas)
            tabela.adiciona(l);
        QString texto;
        QTextStream saida(&texto);
        tabela.imprime(saida);
        EXPECT_EQ(texto, caso.esperado) << caso.nome;
    }
}

TEST(Cli, ViagemELogIntegracao) {
    ConfiguracaoWeb configuracao;
    ServicoSimulado servico({u"ravex:kovra.teste:senha-ravex-1"_s});
    BancoTeste t;
    // The fixture receives the simulator's address, so the commands reach the local server.
    carregaFixtureMonitoramento(t, servico.urlBase());
    // Status 1 makes manifest 702 a trip that is already scheduled, which is why sending it is
    // refused below.
    t.executa(u"UPDATE kovra_ven.romaneio SET status_monitoramento = 1 WHERE sequencial_romaneio = 702"_s);
    const QStringList db{u"--db"_s, t.conninfo()};

    // Ravex has nothing to resolve: the command authenticates and ends well.
    const Saida resolve =
        roda(db + QStringList{u"--empresa"_s, u"4"_s, u"viagem"_s, u"resolve"_s, u"--romaneio"_s, u"703"_s});
    EXPECT_EQ(resolve.codigo, 0) << resolve.texto.toStdString() << resolve.erros.toStdString();
    EXPECT_TRUE(
        resolve.texto.contains(u"Integração Monioramento de Viagem - Ravex\n"
                               "Romaneio: 703   Transportador: 50 Valdir Aparecido Moraes   Placa: ABC1D23\n"
                               "Executando Autenticação\n"_s))
        << resolve.texto.toStdString();

    // A refused command exits with 1; its red line is red only when asked for (a terminal).
    const QStringList envia =
        db + QStringList{u"--empresa"_s, u"1"_s, u"viagem"_s, u"envia"_s, u"--romaneio"_s, u"702"_s};
    // The same refused command runs twice, first plain and then with colours. A refusal leaves the
    // trip as it was, so the second run gets the same message.
    const Saida agendada = roda(envia);
    EXPECT_EQ(agendada.codigo, 1);
    EXPECT_TRUE(agendada.texto.contains(u"\nAtenção Viagem Agendada, utilize a opção resolve!\n"_s));
    // Without colours not one escape character may appear, or redirected output would contain
    // control codes.
    EXPECT_FALSE(agendada.texto.contains(u"\033"_s));
    // The sequence 1;31 selects bold red and 0 resets it, so the colour ends with the message.
    EXPECT_TRUE(roda(envia, QString(), true)
                    .texto.contains(u"\033[1;31mAtenção Viagem Agendada, utilize a opção resolve!\033[0m"_s));

    // The command viagem is known and its operation is not, so the code is 1 and the error lists
    // the valid operations.
    const Saida semOperacao = roda(db + QStringList{u"viagem"_s, u"voar"_s, u"--romaneio"_s, u"702"_s});
    EXPECT_EQ(semOperacao.codigo, 1);
    EXPECT_TRUE(semOperacao.erros.contains(u"Informe a operação: envia, resolve ou cancela."_s));

    // The resource is typed in lower case and the log holds "Authenticate", so the filter must
    // ignore case. One call is expected: the resolve run logged it, and the refused ones added no
    // other.
    const Saida log = roda(db + QStringList{u"log-integracao"_s, u"--recurso"_s, u"authenticate"_s});
    EXPECT_EQ(log.codigo, 0);
    EXPECT_TRUE(log.texto.startsWith(u"1 chamadas no log de integração de "_s)) << log.texto.toStdString();
    EXPECT_TRUE(
        log.texto.contains(u"RAVEX  Authenticate  Atualização Token INCLUSÃO  703    Integração Concluida"_s))
        << log.texto.toStdString();
    // A resource without entries gives a count of zero, not an error.
    EXPECT_TRUE(roda(db + QStringList{u"log-integracao"_s, u"--recurso"_s, u"Teste"_s})
                    .texto.startsWith(u"0 chamadas"_s));
}

// A Ravex company's return needs no file: the routes come from the service, through the monitoring run.
TEST(Cli, RetornoRavexSemArquivo) {
    ConfiguracaoWeb configuracao;
    ServicoSimulado servico({u"ravex:kovra.teste:senha-ravex-1"_s});
    BancoTeste t;
    carregaFixtureMonitoramento(t, servico.urlBase());
    // Resource 4 is turned into the route query, with a pointer two hours back from which new
    // routes are read. Resource 40 adds the path for a route's items, where :id_rota marks the
    // place of the route's number. Order 3001 is created because the route seeded below delivers
    // it.
    t.executa(u"UPDATE kovra_mat.integracao_recurso SET stored_procedure = '/api/roteirizacao/rotas?', "
              "ponteiro_integracao = LOCALTIMESTAMP(0) - interval '2 hours' WHERE id_integracao_recurso = 4; "
              "INSERT INTO kovra_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, "
              "nome_recurso, stored_procedure) "
              "VALUES (40, 1, 'obterItensRota', '/api/roteirizacao/rotas/:id_rota/itens'); "
              "SELECT teste.pedido(3001, 4, DATE '2024-05-01')"_s);
    // dated an hour ago: inside the window that starts at the pointer
    const QString data = t.valor(u"SELECT to_char(LOCALTIMESTAMP(0) - interval '1 hour', "
                                 "'YYYY-MM-DD\"T\"HH24:MI:SS.000\"Z\"')"_s)
                             .toString();
    // The route has one order, 3001, and a distance of 1500 metres. Its id 91 is followed through
    // the test: it must show up in the progress text and end up on the manifest of that order. %1
    // receives the date computed above.
    servico.semeia(u"ravex"_s, u"rotas"_s,
                   uR"([{"id": 91, "data": "%1", "veiculo": {"Placa": "ABC1D23"},
                       "distanciaAjustadaemMetros": 1500, "itens": [{"pedido": {"numero": 3001,
                       "ordemCarregamento": 1}}]}])"_s.arg(data)
                       .toUtf8());
    // There is no --sim here, so the typed "s" answers the confirmation.
    const Saida s = roda({u"--db"_s, t.conninfo(), u"--empresa"_s, u"4"_s, u"retorno"_s}, u"s\n"_s);
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString() << s.erros.toStdString();
    EXPECT_TRUE(s.texto.contains(u"Rotas Localizadas\nIniciando Roteirização\n"_s)) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(u"Roteirização id: 91 concluída...\n"_s)) << s.texto.toStdString();
    // Joining from the order to its manifest proves that the order was linked, not merely that a
    // manifest was created.
    EXPECT_EQ(
        t.valor(u"SELECT r.id_integracao_ravex FROM kovra_ven.pedido p "
                "JOIN kovra_ven.romaneio r USING (sequencial_romaneio) WHERE p.sequencial_pedido = 3001"_s)
            .toInt(),
        91);
    // Another layout still wants its file.
    const Saida semArquivo = roda({u"--db"_s, t.conninfo(), u"--empresa"_s, u"3"_s, u"retorno"_s}, u"s\n"_s);
    EXPECT_EQ(semArquivo.erros.trimmed(), u"Erro: Informe o arquivo de retorno."_s);
}

TEST(Cli, DetalhesECrossDocking) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    carregaFixture(t, u"sql/base_retorno.sql"_s);
    carregaFixture(t, u"sql/base_detalhes.sql"_s);
    // 50 is the return loaded by the fixtures; the later calls add their options to this same
    // list.
    const QStringList detalhes{u"--db"_s, t.conninfo(), u"detalhes"_s, u"50"_s};
    const Saida antes = roda(detalhes);
    ASSERT_EQ(antes.codigo, 0) << antes.erros.toStdString();
    // State before the change: manifest 901 is not cross docking and its first delivery is order
    // 1001.
    EXPECT_TRUE(
        antes.texto.contains(u"Romaneio 901 - saída 03/05/2024 07:30 - placa ABC1D23 - cross docking: não\n"
                             "  1. pedido 1001 - "_s))
        << antes.texto.toStdString();
    // Manifest 903 has started loading, which the listing notes at the end of its line and which
    // blocks the change tried further down.
    EXPECT_TRUE(
        antes.texto.contains(u"Romaneio 903 - saída 03/05/2024 08:30 - placa JKL 2M34 - cross docking: não - "
                             "carregamento iniciado\n"_s));

    const Saida marca = roda(detalhes + QStringList{u"--cross-docking"_s, u"901"_s, u"on"_s});
    EXPECT_EQ(marca.codigo, 0);
    // The command prints the updated details itself. Marking 901 also changes its delivery
    // sequence: order 1003 now comes first, where 1001 was before.
    EXPECT_TRUE(marca.texto.contains(u"cross docking: sim\n  1. pedido 1003 - "_s))
        << marca.texto.toStdString();

    // Once loading has started the mark can no longer be changed, so the command fails and gives
    // the reason.
    const Saida iniciado = roda(detalhes + QStringList{u"--cross-docking"_s, u"903"_s, u"on"_s});
    EXPECT_EQ(iniciado.codigo, 1);
    EXPECT_TRUE(
        iniciado.erros.contains(u"Não é possível selecionar um Romaneio com o carregamento já iniciado!"_s));
    // A manifest outside return 50 is refused even for "off", so one return's command cannot
    // change another's manifests.
    const Saida alheio = roda(detalhes + QStringList{u"--cross-docking"_s, u"777"_s, u"off"_s});
    EXPECT_EQ(alheio.codigo, 1);
    EXPECT_TRUE(alheio.erros.contains(u"O romaneio 777 não é do retorno 50."_s));
}

TEST(Cli, CargaInicial) {
    BancoTeste t;
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    t.executa(
        uR"(INSERT INTO kovra_mat.grupo (codigo_familia, codigo_grupo, descricao) VALUES (1, 2, 'Iogurtes');
INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, ativo_inativo) VALUES (901, 'AAA1111', 'A');)"_s);
    QTemporaryDir pasta;
    // Sends the files to a temporary folder, which is deleted with the test. The update has no
    // condition, so it applies to the parameters of all companies.
    t.executa(u"UPDATE kovra_ven.parametros SET caminho_gravacao_arquivo_exp = '%1'"_s.arg(pasta.path()));
    const QStringList carga{u"--db"_s, t.conninfo(), u"--empresa"_s, u"3"_s, u"carga"_s};

    // The selection pairs two numbers with a colon. Group 2, inserted above, is left out of it.
    const Saida produtos = roda(carga + QStringList{u"produtos"_s, u"--grupos"_s, u"1:1"_s});
    EXPECT_EQ(produtos.codigo, 0) << produtos.erros.toStdString();
    EXPECT_TRUE(produtos.texto.contains(u"REMESSA_PRODUTO-"_s)) << produtos.texto.toStdString();
    const Saida veiculos = roda(carga + QStringList{u"veiculos"_s, u"--veiculos"_s, u"901"_s});
    EXPECT_EQ(veiculos.codigo, 0) << veiculos.erros.toStdString();
    EXPECT_TRUE(veiculos.texto.contains(u"REMESSA_VEICULO-"_s));
    // Two commands succeeded and each wrote one file. The count is taken here so that it can be
    // compared after the refused commands.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);

    // Leaving out the selection does not mean exporting everything: the command asks for at least
    // one record.
    const Saida semGrupo = roda(carga + QStringList{u"produtos"_s});
    EXPECT_EQ(semGrupo.codigo, 1);
    EXPECT_TRUE(semGrupo.erros.contains(u"É necessário selecionar ao menos um registro"_s));
    // The period starts after it ends, which must be reported as an error and not exported as an
    // empty file.
    const Saida invertido =
        roda(carga + QStringList{u"clientes"_s, u"--de"_s, u"31/03/2026"_s, u"--ate"_s, u"01/03/2026"_s});
    EXPECT_EQ(invertido.codigo, 1);
    EXPECT_TRUE(invertido.erros.contains(u"posterior"_s)) << invertido.erros.toStdString();
    // Still two files: the refused commands may not leave even an empty one behind.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
}

} // namespace

// The registration lookups from the command line: the parsed registration with its result code, a query
// without an answer as 9 and exit 1, a postal code and the address search.
TEST(Cli, SefazECep) {
    BancoTeste t;
    // The second entry must match what the client will send. It joins the upper-case database name
    // with the digits of the company's cgc, and its last part is PrefixoHash followed by
    // SufixoHash from the configuration below, so these values have to change together.
    ServicoSimulado servico(
        {u"edoc:usuario:senha-edoc"_s, u"cep:"_s + t.nomeBanco().toUpper() + u"11222333000181:Ab7654321"_s});
    // The simulator has to be running first, because its address goes into this configuration.
    ConfiguracaoWeb configuracao(30, u"[Cep]\nEndereco=%1/WS/ConsultaCepWS.dll/soap/IVRKCep\nPrefixoHash=Ab\n"
                                     "SufixoHash=7654321\n"_s.arg(servico.urlBase()));
    // The company's second service is reached through host and port columns, so the simulator's
    // port is inserted here instead of a full address.
    t.executa(
        u"INSERT INTO kovra_fis.empresa (codigo_empresa, razao_social, cgc) "
        "VALUES (1, 'Bom Sabor', '11.222.333/0001-81');"
        "INSERT INTO kovra_nfe.parametros VALUES (1, 'https://localhost', %1, 'G1', 'usuario', 'senha-edoc')"_s
            .arg(servico.porta()));
    const QStringList db{u"--db"_s, t.conninfo(), u"--empresa"_s, u"1"_s};

    // The state is typed as "sp" and must come back as "SP", so lower case is accepted.
    const Saida habilitado = roda(db + QStringList{u"sefaz"_s, u"12345670000155"_s, u"sp"_s});
    EXPECT_EQ(habilitado.codigo, 0) << habilitado.erros.toStdString();
    EXPECT_TRUE(habilitado.texto.contains(u"Nome: COMERCIO DE ALIMENTOS 12345670 & CIA LTDA\n"_s))
        << habilitado.texto.toStdString();
    EXPECT_TRUE(habilitado.texto.contains(u"\nCEP: 01042-001\nUF: SP\n"_s));
    EXPECT_TRUE(habilitado.texto.endsWith(u"\nCNAE: 4639701\nResultado: 0\n"_s));
    // Another registration number gets a different result code, which shows that the 0 above comes
    // from the answer and is not fixed.
    EXPECT_TRUE(
        roda(db + QStringList{u"sefaz"_s, u"12345679000155"_s, u"SP"_s}).texto.endsWith(u"Resultado: 1\n"_s));
    const Saida excecao = roda(db + QStringList{u"sefaz"_s, u"12345677000155"_s, u"SP"_s});
    EXPECT_EQ(excecao.codigo, 1);
    // The reason given by the service is part of the result, so it is printed on standard output
    // ahead of the code and not as an error.
    EXPECT_TRUE(
        excecao.texto.contains(u"Motivo: Erro ao consultar a SEFAZ: servico paralisado temporariamente\n"_s))
        << excecao.texto.toStdString();
    EXPECT_TRUE(excecao.texto.endsWith(u"Resultado: 9\n"_s));

    // The code is typed with its hyphen here and without one in the next query, and both forms
    // must be accepted.
    const Saida cep = roda(db + QStringList{u"cep"_s, u"78000-000"_s});
    EXPECT_EQ(cep.codigo, 0) << cep.erros.toStdString();
    EXPECT_TRUE(cep.texto.startsWith(u"CEP: 78000-000\nEndereço: Praça Alencastro\nBairro: Centro\n"
                                     "Município: Cuiabá-MT (IBGE 5103403, cidade 1)\n"_s))
        << cep.texto.toStdString();
    // An unknown postal code has its message on standard output, as the whole answer.
    EXPECT_EQ(roda(db + QStringList{u"cep"_s, u"99999999"_s}).texto, u"CEP não encontrado!\n"_s);
    // The name is typed in lower case and the state must narrow the search: 64900-000 has to be
    // found, while 95290-000 has to stay out.
    const Saida endereco =
        roda(db + QStringList{u"cep"_s, u"--municipio"_s, u"bom jesus"_s, u"--uf"_s, u"PI"_s});
    EXPECT_EQ(endereco.codigo, 0) << endereco.erros.toStdString();
    EXPECT_TRUE(endereco.texto.contains(u"64900-000"_s)) << endereco.texto.toStdString();
    EXPECT_FALSE(endereco.texto.contains(u"95290-000"_s));
}

// A long run's progress: on a terminal one line on stderr, written over, with count, total and rate, and
// cleared before any message; elsewhere only each step's label, as scripts have always read it.
TEST(Cli, ProgressoNoTerminalENumArquivo) {
    // The same calls run in both modes, so the differences in the output come from
    // usaLinhaDeProgresso alone.
    for (const bool terminal : {true, false}) {
        QString saidaTexto, errosTexto, entradaTexto;
        QTextStream saida(&saidaTexto), erros(&errosTexto), entrada(&entradaTexto);
        {
            // The inner block ends the object's life before the checks, because its destructor is
            // what clears a progress line left open.
            InteracaoTerminal interacao(saida, erros, entrada, true);
            interacao.usaLinhaDeProgresso(terminal);
            // Four calls, from 0/3 to 3/3, share one label; away from a terminal they must print
            // it once and not four times.
            for (int i = 0; i <= 3; ++i)
                interacao.progresso(i, 3, u"Gravando pedidos"_s);
            interacao.informacao(u"3 pedidos gravados"_s);
            // Opens a progress line again after the message and never closes it. Its label is
            // empty, so in the plain mode it must add nothing.
            interacao.progresso(1, 2, QString());
        } // a run that ends without hiding its progress
        saida.flush();
        erros.flush();
        if (terminal) {
            // "\r" goes back to the start of the line and "\033[K" erases from the cursor to its
            // end, so a shorter text leaves no remains of a longer one. At 0/3 the erasing code
            // follows the count directly, so no rate is shown yet.
            EXPECT_TRUE(errosTexto.startsWith(u"\rGravando pedidos 0/3\033[K"_s)) << errosTexto.toStdString();
            // The second "\r\033[K" is the clearing done before the message, which would otherwise
            // be printed on the same screen line as the progress.
            EXPECT_TRUE(errosTexto.contains(u"\rGravando pedidos 3/3\033[K\r\033[K"_s))
                << errosTexto.toStdString();
            // This last clearing belongs to the progress left open at 1/2 and comes from the end
            // of the inner block.
            EXPECT_TRUE(errosTexto.endsWith(u"\r\033[K"_s));
            EXPECT_FALSE(errosTexto.contains(u'\n'));
        } else {
            EXPECT_EQ(errosTexto, u"Gravando pedidos\n"_s);
        }
        // The message goes to standard output in both modes, with no trace of the progress, so a
        // script can read the results from that stream alone.
        EXPECT_EQ(saidaTexto, u"3 pedidos gravados\n"_s);
    }
}
