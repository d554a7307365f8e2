// Route import: the Roadnet reader, the return files of tests/fixtures/retorno_roadnet with what each must
// leave in the database, a run inside a transaction of the host, undo, the stored file's view, and the
// run seen from outside: a process killed half-way and two operators importing at once.

#include "BancoTeste.h"
#include "Caminhos.h"
#include "Fixture.h"
#include "InteracaoTeste.h"
#include "common/Erros.h"
#include "routing/ImportacaoRotas.h"
#include "routing/ListaInconsistencias.h"
#include "routing/ListaRetornos.h"
#include "routing/Planejador.h"
#include "routing/RetornoRoteirizacao.h"
#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Situacao = ResultadoImportacao::Situacao;

// The folder supplies the input files and also decides the cases of the folder test, which walks
// whatever .txt files it finds here. Other tests pick single files from it by name, so renaming
// one such as limpo.txt affects them too.
const QString kPastaArquivos = pastaFixtures() + QStringLiteral("/retorno_roadnet");

// Base data for the tests that need a database. They count on what it leaves behind: company 5,
// and order 1016 already on manifest 900, which later queries leave out or expect as the one order
// still linked.
void carregaBase(const BancoTeste &t) {
    carregaFixture(t, u"sql/base_pedidos.sql"_s);
    carregaFixture(t, u"sql/base_retorno.sql"_s);
}

// Everything a run may write: runs, manifests, links, stored inconsistencies and the orders' manifest fields.
QString estadoBanco(const BancoTeste &t) {
    // The result is only meant to be compared with another snapshot. concat_ws skips nulls, so a
    // free order prints as its bare number, while one on a manifest gains further parts. Sequences
    // are not read, so ids used up by a run that was rolled back do not count as a difference.
    return t
        .valor(
            u"SELECT (SELECT count(*) FROM kovra_ven.retorno_roteirizador) || '/' || "
            "(SELECT count(*) FROM kovra_ven.romaneio) || '/' || "
            "(SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido) || '/' || "
            "(SELECT count(*) FROM kovra_ven.retorno_roteirizador_inconsis) || '/' || "
            "(SELECT string_agg(concat_ws(':', sequencial_pedido, sequencial_romaneio, ordem_carregamento, "
            "ordem_entrega, usuario_inclusao_romaneio, data_inclusao_romaneio), ',' "
            "ORDER BY sequencial_pedido) FROM kovra_ven.pedido)"_s)
        .toString();
}

// The orders of each manifest of a run, with their delivery sequence: "1002:1,1001:2|1004:1".
QString pedidosPorRomaneio(const BancoTeste &t, qint64 idRetorno) {
    // The inner query builds one text per manifest in delivery order and the outer one joins them
    // by manifest number. The join drops a manifest that has no orders, so it would not show up in
    // the result. With no rows at all the aggregate is null, which becomes an empty string.
    return t
        .valor(u"SELECT string_agg(pedidos, '|' ORDER BY sequencial_romaneio) FROM ("
               "SELECT r.sequencial_romaneio, string_agg(p.sequencial_pedido || ':' || p.ordem_entrega, ',' "
               "ORDER BY p.ordem_entrega) AS pedidos FROM kovra_ven.romaneio r "
               "JOIN kovra_ven.pedido p ON p.sequencial_romaneio = r.sequencial_romaneio "
               "WHERE r.id_retorno_roteirizador = %1 GROUP BY r.sequencial_romaneio) s"_s.arg(idRetorno))
        .toString();
}

// EXPECT is used because ASSERT can't be used in a function that returns a value. The file is
// opened without text translation, so "\r\n" stays as stored and the bytes can be compared with
// the database column.
QByteArray leArquivo(const QString &caminho) {
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// Runs the reader over bytes in memory. The data must be set before the buffer is opened, since
// QBuffer ignores setData while open. A new reader per call means no route number is carried from
// one case to the next.
std::vector<RotaImportada> leRoadnet(const QByteArray &conteudo) {
    QBuffer b;
    b.setData(conteudo);
    b.open(QIODevice::ReadOnly);
    return LeitorRoadnet().le(b);
}

// ---------------------------------------------------------------------------------------------- reader

TEST(LeitorRoadnet, CamposRotasEErros) {
    struct Caso {
        const char *nome;
        QByteArray conteudo;
        QString rotas; // "plate km: order@sequence ... | ..." or, for a file that must fail, "!" + error
    };
    // Flattens the routes to one line of text so that a case can state its whole result. The plate
    // is printed for the route and again for each stop because they can differ: a later line of
    // the same route with plate XYZ keeps the route under ABC1D23 but gives its stop XYZ.
    auto descreve = [](const std::vector<RotaImportada> &rotas) {
        QStringList partes;
        for (const RotaImportada &r : rotas) {
            QString t = r.placa + QLatin1Char(' ') + QString::number(r.distanciaKm) + QLatin1Char(':');
            for (const ParadaRota &p : r.paradas)
                t += QStringLiteral(" %1@%2/%3").arg(p.pedido).arg(p.ordemCarregamento).arg(p.placa);
            partes << t;
        }
        return partes.join(u" | "_s);
    };
    // The error cases also fix details of the messages. Lines are counted from 1, a blank line
    // fails on its distance rather than on another field, and the distance is quoted after ','
    // became '.', so '1.234,5' is reported as '1.234.5'.
    const Caso casos[] = {
        {"a route starts with its first line", "ABC1D23;12,5;3;2024-05-02;845512;7",
         u"ABC1D23 12.5: 845512@3/ABC1D23"_s},
        {"',' and '.' give the same distance; blanks and fields after the sixth are ignored",
         " ABC1D23 ; 12.5 ; 3 ; 2024-05-02 ; 845512 ; 7 ; x;y\r\nXYZ;99;4;2024-05-02;845513;7;\r\n",
         u"ABC1D23 12.5: 845512@3/ABC1D23 845513@4/XYZ"_s},
        {"the same number after another route starts a new route",
         "A;1;1;2024-05-02;1;7\nB;2;1;2024-05-02;2;8\nC;3;1;2024-05-02;3;7\n",
         u"A 1: 1@1/A | B 2: 2@1/B | C 3: 3@1/C"_s},
        {"route number 0 on the first line still starts a route", "A;1;1;2024-05-02;1;0\n", u"A 1: 1@1/A"_s},
        {"29 February of a leap year", "A;1;2.5;2024-02-29;1;1", u"A 1: 1@2.5/A"_s},
        {"an empty file has no route", "", QString()},
        {"a blank line", "A;1;1;2024-05-02;1;7\r\n\r\nA;1;2;2024-05-02;2;7\r\n",
         u"!Linha 2: '' não é um número válido (distância)."_s},
        {"a date that is not in the calendar", "A;1;1;2024-02-30;1;7",
         u"!Linha 1: '2024-02-30' não é uma data válida."_s},
        {"a date without its day", "A;1;1;2024-05;1;7", u"!Linha 1: '2024-05' não é uma data válida."_s},
        {"',' in a sequence", "A;1;1,5;2024-05-02;1;7",
         u"!Linha 1: '1,5' não é um número válido (sequência)."_s},
        {"a line short of its route number", "A;1;1;2024-05-02;1",
         u"!Linha 1: '' não é um número válido (rota)."_s},
        {"thousands separators are not numbers", "A;1.234,5;1;2024-05-02;1;7",
         u"!Linha 1: '1.234.5' não é um número válido (distância)."_s},
        {"words the C library would read as numbers", "A;inf;1;2024-05-02;1;7",
         u"!Linha 1: 'inf' não é um número válido (distância)."_s},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString obtido;
        // Only Erro is turned into text; another kind of exception leaves the test body and fails
        // it. The "!" prefix keeps an error from being mistaken for a route description.
        try {
            obtido = descreve(leRoadnet(c.conteudo));
        } catch (const Erro &e) {
            obtido = u"!"_s + e.mensagem();
        }
        EXPECT_EQ(obtido, c.rotas);
    }
}

// ------------------------------------------------------------------------------------- return files

TEST(ArquivosRetornoRoadnet, CadaArquivoDaPastaComSeuResultado) {
    // mensagens is compared with the error dialog when the result is Erro and with the list of
    // inconsistencies otherwise, so its format depends on resultado. pedidos is read only for
    // stored runs.
    struct Esperado {
        Situacao resultado;
        QStringList mensagens; // inconsistencies "order plate: text", or the error text
        QString pedidos;       // stored runs: orders of each manifest with their delivery sequence
    };
    const QString vinculado = u"O pedido já está vinculado ao romaneio "_s;
    const QString outraEmpresa = u"O pedido não é da empresa selecionada."_s;
    const QString cancelado = u"O pedido está cancelado ou reprovado."_s;
    const QString semVeiculo = u"Veículo não cadastrado."_s;
    const QString erro = u"Não foi possível importar o arquivo. Ocorreu o seguinte erro: "_s;
    const std::map<QString, Esperado> esperados{
        // deliveries renumbered 1..n in the planner's order; an order naming a manifest that no longer
        // exists (1017) is free; a plate typed with a blank matches the fleet's with a hyphen
        {u"limpo.txt"_s, {Situacao::Gravado, {}, u"1002:1,1003:2,1001:3|1004:1,1017:2"_s}},
        {u"rota_repetida.txt"_s, {Situacao::Gravado, {}, u"1001:1,1002:2|1003:1|1004:1,1005:2"_s}},
        // the second occurrence names the manifest created for the first one in the same run
        {u"pedido_duplicado.txt"_s,
         {Situacao::ComInconsistencias, {u"1001 DEF-4567: "_s + vinculado + u"1001."_s}, {}}},
        {u"pedido_desconhecido_e_outra_empresa.txt"_s,
         {Situacao::ComInconsistencias,
          {u"99999 ABC1D23: "_s + outraEmpresa, u"1015 ABC1D23: "_s + outraEmpresa},
          {}}},
        {u"pedido_cancelado_e_com_romaneio.txt"_s,
         {Situacao::ComInconsistencias,
          {u"1013 ABC1D23: "_s + cancelado, u"1014 ABC1D23: "_s + cancelado,
           u"1016 ABC1D23: "_s + vinculado + u"900."_s},
          {}}},
        // one record per route without an active vehicle; the route with a known plate is not enough
        {u"placa_desconhecida.txt"_s,
         {Situacao::ComInconsistencias, {u"0 ZZZ9Z99: "_s + semVeiculo, u"0 GHI8901: "_s + semVeiculo}, {}}},
        {u"linha_em_branco.txt"_s,
         {Situacao::Erro, {erro + u"Linha 2: '' não é um número válido (distância)."_s}, {}}},
        {u"data_inexistente.txt"_s,
         {Situacao::Erro, {erro + u"Linha 2: '2024-02-30' não é uma data válida."_s}, {}}},
        {u"sequencia_com_virgula.txt"_s,
         {Situacao::Erro, {erro + u"Linha 2: '1,5' não é um número válido (sequência)."_s}, {}}},
    };

    // The cases are the files of the folder: a file without an expectation fails, so none is left out.
    const QStringList arquivos = QDir(kPastaArquivos).entryList({u"*.txt"_s}, QDir::Files, QDir::Name);
    // Equal counts, together with the lookup of each file below, make the check work both ways: an
    // expectation whose file was removed fails as well as a file that has no expectation.
    ASSERT_EQ(arquivos.size(), qsizetype(esperados.size()));
    for (const QString &nome : arquivos) {
        SCOPED_TRACE(nome.toStdString());
        const auto esperado = esperados.find(nome);
        ASSERT_NE(esperado, esperados.end()) << "file without an expected result";
        // A new database per file keeps the cases independent and makes the manifest numbers
        // predictable. The expected text for pedido_duplicado.txt relies on this, as it names 1001
        // as the first manifest created.
        BancoTeste t;
        carregaBase(t);
        // Taken after the base data is loaded, so that a later difference can come only from the
        // run.
        const QString antes = estadoBanco(t);
        InteracaoTeste interacao;
        ImportacaoRotas importacao(t.banco(), interacao);
        LeitorRoadnet leitor;
        const ResultadoImportacao resultado =
            importacao.processaRetorno(kPastaArquivos + u"/"_s + nome, 5, leitor);

        const Esperado &e = esperado->second;
        EXPECT_EQ(resultado.situacao, e.resultado);
        // Checked in both directions: a stored run must have a positive id, and a run with another
        // result must not return one.
        EXPECT_EQ(resultado.idRetorno > 0, e.resultado == Situacao::Gravado)
            << "a run id only for a stored run";
        // The session had no transaction open before the call, so the run has to close its own
        // whatever the result.
        EXPECT_FALSE(t.banco().transacaoAberta());
        if (e.resultado == Situacao::Erro) {
            EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro), e.mensagens);
        } else {
            QStringList listadas;
            // The order number is 0 for a route without a vehicle, because that record belongs to
            // the route and not to one of its orders.
            for (const InconsistenciaImportacao &i : importacao.inconsistencias())
                listadas << QStringLiteral("%1 %2: %3").arg(i.pedido).arg(i.placa, i.descricao);
            EXPECT_EQ(listadas, e.mensagens);
        }
        // The checks after this block read the stored run, which does not exist here, so the loop
        // goes on to the next file once the database is shown to be unchanged.
        if (e.resultado != Situacao::Gravado) {
            EXPECT_EQ(estadoBanco(t), antes) << "a run that was not stored left something behind";
            continue;
        }
        EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
                  QStringList{u"Arquivo importado com sucesso!"_s});
        // Compares the orders grouped by manifest, so a wrong split into routes, a wrong order of
        // stops or a missing stop each changes the text. The queries after it need no filter by
        // run, since this database holds a single one.
        EXPECT_EQ(pedidosPorRomaneio(t, resultado.idRetorno), e.pedidos);
        EXPECT_EQ(t.valor(u"SELECT nome_arquivo FROM kovra_ven.retorno_roteirizador"_s).toString(), nome);
        EXPECT_EQ(t.valor(u"SELECT arquivo FROM kovra_ven.retorno_roteirizador"_s).toByteArray(),
                  leArquivo(kPastaArquivos + u"/"_s + nome));
        // Links and orders are written to separate tables. Equal counts show that the run did not
        // link an order without putting it on a manifest, or the reverse.
        EXPECT_EQ(
            t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido WHERE "
                    u"id_retorno_roteirizador = "
                    "%1"_s.arg(resultado.idRetorno))
                .toInt(),
            t.valor(
                 u"SELECT count(*) FROM kovra_ven.pedido p JOIN kovra_ven.romaneio r ON "
                 "r.sequencial_romaneio = p.sequencial_romaneio WHERE r.id_retorno_roteirizador = %1"_s.arg(
                     resultado.idRetorno))
                .toInt());
    }
}

TEST(ArquivosRetornoRoadnet, ColunasDoRomaneioEDoPedido) {
    BancoTeste t;
    carregaBase(t);
    // The 'C' set here is expected back in codigo_modalidade_frete, while frete is expected to be
    // 'E', so the check below tells the two columns apart.
    t.executa(u"UPDATE kovra_ven.parametros SET frete_padrao = 'C' WHERE codigo_empresa = 5"_s);
    InteracaoTeste interacao;
    ImportacaoRotas importacao(t.banco(), interacao);
    LeitorRoadnet leitor;
    // Passes the bytes directly instead of a path to read. The name is a Windows path, so that the
    // last check can require its base name alone, on whatever platform the test runs.
    const ResultadoImportacao resultado =
        importacao.importa("DEF 4567;12,5;1;2024-05-02;1001;7\r\n", u"C:\\Roadnet\\saida.txt"_s, 5, leitor);
    ASSERT_EQ(resultado.situacao, Situacao::Gravado);
    // Leaving out manifest 900 from the base data leaves the one just created. The 12,5 of the
    // file appears as km_final and as the trip total, over a starting value of 0.00. A null column
    // would be skipped by concat_ws and shift the rest, so the comparison would fail.
    EXPECT_EQ(t.valor(u"SELECT concat_ws('|', codigo_empresa, tipo_transporte, frete, "
                      u"codigo_modalidade_frete, liberado, "
                      "local_expedicao, codigo_veiculo, km_inicial, km_final, km_total_viagem_roteirizacao, "
                      "valor_pedagio, "
                      "usuario_visto, data IS NOT NULL, id_retorno_roteirizador) FROM kovra_ven.romaneio "
                      "WHERE sequencial_romaneio <> 900"_s)
                  .toString(),
              u"5|PR|E|C|1|L|2|0.00|12.50|12.50|0.00|postgres|t|%1"_s.arg(resultado.idRetorno));
    // The link keeps the plate as the file wrote it, with its blank, although the manifest above
    // was matched to vehicle 2. The cast to float8 makes the sequence print as 1 without trailing
    // zeros.
    EXPECT_EQ(t.valor(u"SELECT concat_ws('|', placa, ordem_carregamento::float8, codigo_empresa) "
                      "FROM kovra_ven.retorno_roteirizador_pedido"_s)
                  .toString(),
              u"DEF 4567|1|5"_s);
    // The order must carry exactly the run's own timestamp, not a second reading of the clock.
    EXPECT_EQ(t.valor(u"SELECT concat_ws('|', usuario_inclusao_romaneio, data_inclusao_romaneio = "
                      "(SELECT data_importacao FROM kovra_ven.retorno_roteirizador)) FROM kovra_ven.pedido "
                      "WHERE sequencial_pedido = 1001"_s)
                  .toString(),
              u"postgres|t"_s);
    EXPECT_EQ(t.valor(u"SELECT nome_arquivo FROM kovra_ven.retorno_roteirizador"_s).toString(),
              u"saida.txt"_s);
}

// The host may hand over its session with a transaction open: the run must neither commit nor roll back the
// host's work, whatever its outcome.
TEST(ArquivosRetornoRoadnet, DentroDaTransacaoDoHospedeiro) {
    BancoTeste t;
    carregaBase(t);
    InteracaoTeste interacao;
    ImportacaoRotas importacao(t.banco(), interacao);
    LeitorRoadnet leitor;
    // Opened before the first run and closed only by the test, so the three runs below share it
    // with the host's update.
    t.banco().iniciaTransacao();
    // A marker on order 1012, which none of the runs is expected to put on a manifest. It would
    // vanish if a run rolled back the whole transaction.
    t.executa(u"UPDATE kovra_ven.pedido SET observacao = 'do hospedeiro' WHERE sequencial_pedido = 1012"_s);

    // The two runs that are not stored come first on purpose. pedido_duplicado.txt uses order
    // 1001, which limpo.txt needs as well, so the third run can be stored only if the first one
    // undid its own links while the transaction stayed open.
    EXPECT_EQ(importacao.processaRetorno(kPastaArquivos + u"/pedido_duplicado.txt"_s, 5, leitor).situacao,
              Situacao::ComInconsistencias);
    EXPECT_EQ(importacao.processaRetorno(kPastaArquivos + u"/linha_em_branco.txt"_s, 5, leitor).situacao,
              Situacao::Erro);
    EXPECT_TRUE(importacao.processaRetorno(kPastaArquivos + u"/limpo.txt"_s, 5, leitor).gravado());
    ASSERT_TRUE(t.banco().transacaoAberta());
    EXPECT_EQ(t.valor(u"SELECT observacao FROM kovra_ven.pedido WHERE sequencial_pedido = 1012"_s).toString(),
              u"do hospedeiro"_s);
    // Just the third run is there; the first two left no row even inside the open transaction.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 1);
    // Rolling back as the host must take the stored run away too. If the import had committed, the
    // count after this would still be 1.
    t.banco().desfaz();
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 0);
}

// A stop without a plate finds no vehicle, not even one whose plate is empty or a lone "-"; an order
// number of six digits is listed as the whole number it is.
TEST(ArquivosRetornoRoadnet, PlacaVaziaNaoEncontraVeiculoEPedidosInteiros) {
    BancoTeste t;
    carregaBase(t);
    // These plates hold nothing once blanks and hyphens are disregarded, so a comparison that did
    // so without checking for an empty plate would match them to stops that have none.
    t.executa(u"INSERT INTO kovra_fro.equipamento (codigo_equipamento, numero_placa, codigo_proprietario, "
              "ativo_inativo) VALUES (10, '', 1, 'A'), (11, '-', 1, 'A'), (12, '  ', 1, 'A')"_s);
    InteracaoTeste interacao;
    ImportacaoRotas importacao(t.banco(), interacao);
    LeitorRoadnet leitor;
    // The route numbers 1, 2 and 3 give three routes. The first has an empty plate, the second a
    // "-" surrounded by blanks, and the third a known plate with an order number that the base
    // data lacks.
    EXPECT_EQ(importacao
                  .importa(";1;1;2024-05-02;1001;1\n - ;1;1;2024-05-02;1002;2\n"
                           "ABC1D23;1;1;2024-05-02;100000;3\n",
                           u"sem_placa.txt"_s, 5, leitor)
                  .situacao,
              Situacao::ComInconsistencias);
    // The texts are read through the list model, not from the records, because the way a cell
    // displays the order number is part of what is checked.
    QStringList listadas;
    ListaInconsistencias lista;
    lista.defineInconsistencias(importacao.inconsistencias());
    for (int r = 0; r < lista.rowCount(); ++r)
        listadas << lista.index(r, ListaInconsistencias::Pedido).data().toString() + u' ' +
                        lista.index(r, ListaInconsistencias::Placa).data().toString() + u": "_s +
                        lista.index(r, ListaInconsistencias::Mensagem).data().toString();
    // An empty plate leaves nothing between the blank and the colon, hence "0 :". The second plate
    // is shown trimmed, as "-".
    EXPECT_EQ(listadas, (QStringList{u"0 : Veículo não cadastrado."_s, u"0 -: Veículo não cadastrado."_s,
                                     u"100000 ABC1D23: O pedido não é da empresa selecionada."_s}));
}

// An ERP user holds order 1002: the import waits a bounded time, then ends naming the order, leaving
// nothing; once the order is free the same file is imported.
TEST(ArquivosRetornoRoadnet, PedidoPresoPorOutroUsuario) {
    BancoTeste t;
    carregaBase(t);
    SessaoParalela outro(t);
    // The row lock lasts until this second session ends its transaction, which happens only at the
    // COMMIT further down. Without the lock the import would simply succeed, so a failure here
    // ends the test.
    ASSERT_TRUE(
        outro.executa(u"BEGIN; SELECT 1 FROM kovra_ven.pedido WHERE sequencial_pedido = 1002 FOR UPDATE"_s));
    const QString antes = estadoBanco(t);
    InteracaoTeste interacao;
    ImportacaoRotas importacao(t.banco(), interacao);
    // A short wait keeps the test quick; it has to be set before the run starts.
    importacao.defineEsperaBloqueio(200);
    LeitorRoadnet leitor;
    EXPECT_EQ(importacao.processaRetorno(kPastaArquivos + u"/limpo.txt"_s, 5, leitor).situacao,
              Situacao::Erro);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro),
              QStringList{
                  u"Não foi possível importar o arquivo. Ocorreu o seguinte erro: O pedido 1002 está em uso "
                  "por outro usuário. Importe o arquivo novamente quando o pedido for liberado."_s});
    // Order 1002 is the first stop of limpo.txt's expected result, but the run must leave no
    // manifest or link whatever it had written before it met the lock.
    EXPECT_EQ(estadoBanco(t), antes);
    EXPECT_FALSE(t.banco().transacaoAberta());

    // Releases order 1002. The same import object is then used again, so a run that ended in an
    // error must not spoil the next one.
    outro.executa(u"COMMIT"_s);
    EXPECT_TRUE(importacao.processaRetorno(kPastaArquivos + u"/limpo.txt"_s, 5, leitor).gravado());
    // In PostgreSQL a lock_timeout of 0 means no limit, and it is the default. The import has its
    // own limit, which must not stay on a session that belongs to the host.
    EXPECT_EQ(t.valor(u"SHOW lock_timeout"_s).toString(), u"0"_s)
        << "the session's own wait is left as it was";
}

// --------------------------------------------------------------------------------------------- undo

class DesfazRetorno : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one gets its own database with
    // one run already imported.
    BancoTeste t;
    InteracaoTeste interacao;
    // The run imported by SetUp, and the one that the tests try to undo.
    qint64 id = 0;
    // Imports limpo.txt, which creates manifests 1001 and 1002. A fatal failure in SetUp makes
    // GoogleTest skip the test body, so the tests can rely on a valid id.
    void SetUp() override {
        carregaBase(t);
        ImportacaoRotas importacao(t.banco(), interacao);
        LeitorRoadnet leitor;
        id = importacao.processaRetorno(kPastaArquivos + u"/limpo.txt"_s, 5, leitor).idRetorno;
        ASSERT_GT(id, 0);
        // The import left its own success message; clearing it lets the tests compare the complete
        // list of messages from the undo.
        interacao.mensagens.clear();
    }
    // Queues a "yes" for the confirmation before calling the undo, so a test that wants a refusal
    // must make the call itself. The layout picks the planner: with 5 the undo goes ahead, with 4
    // it is refused as Ravex. The planner is a temporary that lives until the call returns, which
    // is long enough here.
    RetornoRoteirizacao::ResultadoDesfazer desfaz(std::optional<int> layout) {
        interacao.respostas.push_back(true);
        return RetornoRoteirizacao(t.banco(), interacao)
            .desfazRota(int(id), *criaPlanejador(layout), u"Integração"_s);
    }
    // The name is joined to the SQL as it stands, so it has to be a table name with its schema.
    int contagem(const QString &tabela) { return t.valor(u"SELECT count(*) FROM "_s + tabela).toInt(); }
};

TEST_F(DesfazRetorno, DesfazRomaneiosVinculosEPedidos) {
    const auto resultado = desfaz(5);
    EXPECT_EQ(resultado.situacao, RetornoRoteirizacao::ResultadoDesfazer::Situacao::Desfeito);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
              QStringList{u"Processo desfazer rota concluído."_s});
    EXPECT_EQ(contagem(u"kovra_ven.retorno_roteirizador"_s), 0);
    EXPECT_EQ(contagem(u"kovra_ven.retorno_roteirizador_pedido"_s), 0);
    EXPECT_EQ(contagem(u"kovra_ven.romaneio"_s), 1); // only the manifest that was there before
    // The conditions are joined with OR, so an order that lost its manifest but kept its delivery
    // sequence or user would be counted and fail the test.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio IS NOT NULL OR "
                      "ordem_entrega IS NOT NULL OR usuario_inclusao_romaneio IS NOT NULL"_s)
                  .toInt(),
              1); // 1016, on manifest 900
    // the orders are free again: the same file imports once more
    ImportacaoRotas importacao(t.banco(), interacao);
    // Importing again is the practical proof that the orders are free: a link left behind would
    // come back as an inconsistency instead of a stored run.
    LeitorRoadnet leitor;
    EXPECT_TRUE(importacao.processaRetorno(kPastaArquivos + u"/limpo.txt"_s, 5, leitor).gravado());
}

TEST_F(DesfazRetorno, RecusaQuandoOCarregamentoComecouEMostraOMotivo) {
    // A lot recorded for an item is what counts as loading having started. Order 1017 travels on
    // the second manifest of limpo.txt, so the reason must name 1002 and not 1001, and one started
    // manifest is enough to refuse the whole run.
    t.executa(
        u"INSERT INTO kovra_ven.item_pedido_lote (sequencial_item_pedido_lote, sequencial_item_pedido, lote) "
        "SELECT 1, sequencial_item_pedido, 'L1' FROM kovra_ven.item_pedido WHERE sequencial_pedido = 1017"_s);
    const QString antes = estadoBanco(t);
    const auto resultado = desfaz(5);
    EXPECT_EQ(resultado.situacao, RetornoRoteirizacao::ResultadoDesfazer::Situacao::Recusado);
    const QString motivo =
        u"O carregamento do romaneio 1002 já foi iniciado. A roteirização não pode ser desfeita."_s;
    // The full reason comes back in the result, while the dialog only points the user to the
    // inconsistencies field.
    EXPECT_EQ(resultado.motivo, motivo);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
              QStringList{u"A rota não pode ser desfeita, verifique o motivo no campo inconsistências."_s});
    // The snapshot counts runs but reads none of their columns, so a reason kept on the run itself
    // would not show up as a difference.
    EXPECT_EQ(estadoBanco(t), antes);
    // the list shows the run with its reason
    ListaRetornos lista;
    // One day of margin on each side keeps the run inside the period even if the client and the
    // server disagree about the date around midnight.
    const QDate hoje = QDate::currentDate();
    lista.abre(t.banco(), 5, hoje.addDays(-1), hoje.addDays(1));
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_EQ(lista.valor(0, u"INCONSISTENCIAS"_s).toString(), motivo);
    EXPECT_TRUE(lista.possuiArquivo(0));
    // This period ends two days ago, so the list must come back empty; it also shows that opening
    // the list again replaces its earlier rows.
    lista.abre(t.banco(), 5, hoje.addDays(-10), hoje.addDays(-2));
    EXPECT_EQ(lista.rowCount(), 0);
}

TEST_F(DesfazRetorno, RavexNuncaChamaARotinaENaoConfirmadoNaoFazNada) {
    const QString antes = estadoBanco(t);
    // Refused even though the helper has queued a "yes": the planner's layout decides, not the
    // user's answer.
    EXPECT_EQ(desfaz(4).situacao, RetornoRoteirizacao::ResultadoDesfazer::Situacao::NaoPermitido);
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Informacao),
              QStringList{u"Processo desfazer rota Ravex não permitido."_s});
    // Here the planner allows the undo and the user declines. The helper can't be used, because it
    // would queue a "yes" first.
    interacao.respostas.push_back(false);
    EXPECT_EQ(
        RetornoRoteirizacao(t.banco(), interacao).desfazRota(int(id), *criaPlanejador(5), QString()).situacao,
        RetornoRoteirizacao::ResultadoDesfazer::Situacao::NaoConfirmado);
    // One comparison covers both attempts, since neither may have changed anything.
    EXPECT_EQ(estadoBanco(t), antes);
}

// --------------------------------------------------------------------------------- stored file view

TEST(ArquivoRetorno, GravadoSoPeloNomeBaseSemSeguirLigacoes) {
    BancoTeste t;
    carregaBase(t);
    // Four kinds of stored name and content: a path that climbs out of the folder, a Windows path,
    // a name with no usable base, and a run without a file. The doubled backslashes are C++
    // escapes, so the database receives single ones.
    t.executa(u"INSERT INTO kovra_ven.retorno_roteirizador (id_retorno_roteirizador, codigo_empresa, "
              u"data_importacao, "
              "nome_arquivo, arquivo, situacao) VALUES "
              "(1, 5, LOCALTIMESTAMP(0), '../../fora/rotas.txt', 'conteudo 1', 'F'), "
              "(2, 5, LOCALTIMESTAMP(0), 'C:\\Roadnet\\saida.txt', 'conteudo 2', 'F'), "
              "(3, 5, LOCALTIMESTAMP(0), '..', 'conteudo 3', 'F'), "
              "(4, 5, LOCALTIMESTAMP(0), 'WSVisilog.txt', NULL, 'F')"_s);
    // The first folder receives the files and the second holds the target of the link below. Both
    // are deleted when the test ends.
    QTemporaryDir pasta, fora;
    InteracaoTeste interacao;
    RetornoRoteirizacao retorno(t.banco(), interacao);
    // The returned path has to lie directly in the given folder, so '../../fora/rotas.txt' gives
    // rotas.txt. The name '..' has nothing to keep, and the run's id supplies retorno_3.txt. Null
    // content gives an empty path.
    EXPECT_EQ(retorno.gravaArquivo(1, pasta.path()), pasta.filePath(u"rotas.txt"_s));
    EXPECT_EQ(retorno.gravaArquivo(2, pasta.path()), pasta.filePath(u"saida.txt"_s));
    EXPECT_EQ(retorno.gravaArquivo(3, pasta.path()), pasta.filePath(u"retorno_3.txt"_s));
    EXPECT_EQ(retorno.gravaArquivo(4, pasta.path()), QString());
    EXPECT_EQ(leArquivo(pasta.filePath(u"rotas.txt"_s)), "conteudo 1");

    // a link planted under the name is replaced, and what it pointed at is left alone
    const QString alvo = fora.filePath(u"alvo.txt"_s);
    QFile f(alvo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("intacto");
    // Closing writes the text to disk before the target is read again through another QFile.
    f.close();
    // The real file from the earlier call has to go first, because a link can't be created under a
    // name that exists.
    ASSERT_TRUE(QFile::remove(pasta.filePath(u"saida.txt"_s)));
    ASSERT_TRUE(QFile::link(alvo, pasta.filePath(u"saida.txt"_s)));
    EXPECT_EQ(retorno.gravaArquivo(2, pasta.path()), pasta.filePath(u"saida.txt"_s));
    // Had the write followed the link, this file would now hold "conteudo 2". The next two checks
    // show that the new content went into an ordinary file under the same name.
    EXPECT_EQ(leArquivo(alvo), "intacto");
    EXPECT_FALSE(QFileInfo(pasta.filePath(u"saida.txt"_s)).isSymLink());
    EXPECT_EQ(leArquivo(pasta.filePath(u"saida.txt"_s)), "conteudo 2");
}

// ------------------------------------------------------------------------- runs seen from outside

// orders 20001.. of company 5, and a Roadnet file of `paradas` stops in routes of `porRota`, from `primeiro`.
QString arquivoGrande(const QTemporaryDir &pasta, const QString &nome, int primeiro, int paradas,
                      int porRota) {
    // With primeiro 20001 and porRota 10, i = 12 gives distance "1,5", sequence 3, order 20013 and
    // route 20002. Integer division changes the route number every ten lines, which is what makes
    // the reader start a new route. The stops all use the plate ABC1D23.
    QByteArray conteudo;
    for (int i = 0; i < paradas; ++i)
        conteudo += QStringLiteral("ABC1D23;%1,5;%2;2024-05-02;%3;%4\r\n")
                        .arg(i / porRota)
                        .arg(i % porRota + 1)
                        .arg(primeiro + i)
                        .arg(primeiro + i / porRota)
                        .toLatin1();
    QFile f(pasta.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    // The name is copied for the return value before f is destroyed, and that destruction closes
    // the file and writes what is still buffered. The caller can therefore hand the path to
    // another process right away.
    return f.fileName();
}

QProcess *importaEmOutroProcesso(const BancoTeste &t, const QString &arquivo, QObject *dono) {
    // dono owns the process object, so the caller must not delete it; destroying dono also ends a
    // process that is still running.
    auto *p = new QProcess(dono);
    p->setProgram(pastaBuild() + QStringLiteral("/roteirizacao"));
    // The arguments go as a list without a shell, so blanks in the connection string or in the
    // path need no quoting.
    p->setArguments({u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s, u"--sim"_s, u"retorno"_s, arquivo});
    // start returns without waiting, which lets a caller launch two imports together. The caller
    // has to wait for the start or the end itself.
    p->start();
    return p;
}

TEST(ImportacaoEmOutroProcesso, InterrompidaNoMeioNaoDeixaNada) {
    BancoTeste t;
    carregaBase(t);
    // Creates exactly the orders that the file names, 20001 to 25000, so that no inconsistency
    // ends the run early. With 10 stops per route the file has 500 routes.
    t.executa(u"SELECT teste.pedido(p, 5, DATE '2024-05-01') FROM generate_series(20001, 25000) p"_s);
    QTemporaryDir pasta;
    const QString arquivo = arquivoGrande(pasta, u"grande.txt"_s, 20001, 5000, 10);
    // Taken after the orders are created, since they are part of the snapshot.
    const QString antes = estadoBanco(t);

    QObject dono;
    QProcess *processo = importaEmOutroProcesso(t, arquivo, &dono);
    ASSERT_TRUE(processo->waitForStarted());
    // Killed once the run has written a few hundred links: the sequence moves outside the transaction.
    QElapsedTimer relogio;
    relogio.start();
    int vinculos = 0;
    // The test can't see the rows of the other session's open transaction, so it follows the
    // sequence that numbers the links. Time is limited to a minute in case the run never gets that
    // far.
    while (relogio.elapsed() < 60000 && processo->state() == QProcess::Running) {
        // A sequence that has not been used yet already reports its start value as last_value;
        // is_called tells that apart from a first number really handed out.
        vinculos = t.valor(u"SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                           "FROM kovra_ven.sq_retorno_roteirizador_pedido"_s)
                       .toInt();
        if (vinculos >= 300)
            break;
        QThread::msleep(5);
    }
    ASSERT_EQ(processo->state(), QProcess::Running) << "the run ended before it could be interrupted";
    // kill gives the program no chance to roll back or clean up, so the result depends on the
    // database alone.
    processo->kill();
    processo->waitForFinished();
    // The last number seen is below the 5000 links of a complete file, so the signal to stop came
    // from a run that was still part way through.
    EXPECT_LT(vinculos, 5000);

    // The server sees the client gone and rolls its transaction back.
    relogio.restart();
    // Waits until no other session is connected to this database. Comparing earlier would prove
    // little, because the server might not yet have finished with the abandoned transaction.
    while (relogio.elapsed() < 20000 &&
           t.valor(u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                   "pid <> pg_backend_pid()"_s)
                   .toInt() > 0)
        QThread::msleep(20);
    EXPECT_EQ(estadoBanco(t), antes);
}

TEST(ImportacaoEmOutroProcesso, DuasImportacoesSimultaneasVinculamCadaPedidoUmaVez) {
    BancoTeste t;
    carregaBase(t);
    // 1200 orders cover both files: a.txt takes 20001 to 20800 and b.txt takes 20401 to 21200.
    t.executa(u"SELECT teste.pedido(p, 5, DATE '2024-05-01') FROM generate_series(20001, 21200) p"_s);
    QTemporaryDir pasta;
    // 20401-20800 are in both files
    const QString a = arquivoGrande(pasta, u"a.txt"_s, 20001, 800, 10);
    const QString b = arquivoGrande(pasta, u"b.txt"_s, 20401, 800, 10);
    QObject dono;
    // The second import starts without waiting for the first. Either one may win, so the checks
    // below don't assume which.
    QProcess *pa = importaEmOutroProcesso(t, a, &dono);
    QProcess *pb = importaEmOutroProcesso(t, b, &dono);
    ASSERT_TRUE(pa->waitForFinished(120000));
    ASSERT_TRUE(pb->waitForFinished(120000));
    const QString saidaA = QString::fromUtf8(pa->readAllStandardOutput());
    const QString saidaB = QString::fromUtf8(pb->readAllStandardOutput());

    // One run is stored whole; the other finds the shared orders on the first one's manifests.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador"_s).toInt(), 1)
        << saidaA.toStdString() << saidaB.toStdString();
    // Exactly one process may report success through its exit code.
    EXPECT_EQ(int(pa->exitCode() == 0) + int(pb->exitCode() == 0), 1);
    // Looks in the output of the process that failed. Its message must be the ordinary one for an
    // order that is already on a manifest, not a database error.
    EXPECT_TRUE(
        (pa->exitCode() == 0 ? saidaB : saidaA).contains(u"O pedido já está vinculado ao romaneio"_s));
    // 800 links are one whole file, so the losing run did not leave behind even the 400 orders
    // that only it had.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.retorno_roteirizador_pedido"_s).toInt(), 800);
    // Looks at the orders instead of the total: a number linked twice would be returned by the
    // HAVING clause.
    EXPECT_EQ(
        t.valor(u"SELECT count(*) FROM (SELECT sequencial_pedido FROM kovra_ven.retorno_roteirizador_pedido "
                "GROUP BY sequencial_pedido HAVING count(*) > 1) d"_s)
            .toInt(),
        0);
    // The limit of 20000 leaves out the base orders, such as 1016, which is on a manifest before
    // the test starts.
    EXPECT_EQ(t.valor(u"SELECT count(*) FROM kovra_ven.pedido WHERE sequencial_romaneio IS NOT NULL AND "
                      "sequencial_pedido > 20000"_s)
                  .toInt(),
              800);
}

// ------------------------------------------------------------------ a planner that keeps its run

// Routes given as they are, with the way a planner that keeps its run imports them.
class LeitorFixo : public LeitorRotas {
public:
    // Both fields are set by the test, and rotas may be replaced between two imports, because le
    // returns a copy of whatever it holds at that moment.
    VarianteImportacao v;
    std::vector<RotaImportada> rotas;
    VarianteImportacao variante() const override { return v; }
    // The device is not read, so the content given to importa has no effect on the routes.
    std::vector<RotaImportada> le(QIODevice &) override { return rotas; }
};

// A planner whose run is kept with its inconsistencies: they are stored (an order keeps only its latest),
// a route without a vehicle still links its stops, a manifest left without stops is deleted again, the
// stop's own order columns and route code are written, and the file is neither stored nor renumbered.
TEST(ImportacaoComInconsistenciasGuardadas, GravaORetornoEAsInconsistencias) {
    BancoTeste t;
    carregaBase(t);
    // An older record of order 1013, which the run below reports twice. It must be gone at the
    // end.
    t.executa(u"INSERT INTO kovra_ven.retorno_roteirizador_inconsis (id_inconsistencia, sequencial_pedido, "
              "descricao_inconsistencia, codigo_empresa) VALUES (500, 1013, 'anterior', 5)"_s);
    LeitorFixo leitor;
    // The settings are checked through the rows compared further down. For example, without
    // freight and distance the manifest shows those columns empty and km_final as 0.00, and a
    // missing vehicle is written as 0 instead of null.
    leitor.v.tipoTransporte = u"RV"_s;
    leitor.v.gravaFrete = false;
    leitor.v.modalidadeZeroQuandoVazia = false;
    leitor.v.gravaQuilometragem = false;
    leitor.v.veiculoNuloQuandoAusente = false;
    leitor.v.comparacaoPlaca = ComparacaoPlaca::HifenComoBranco;
    leitor.v.paradaExigeVeiculo = false;
    leitor.v.ordemNoPedido = OrdemNoPedido::Carregamento;
    leitor.v.desfazComInconsistencia = false;
    leitor.v.gravaInconsistencias = true;
    leitor.v.removeRomaneioSemPedido = true;
    leitor.v.guardaArquivo = false;
    leitor.v.ajustaOrdem = false;
    auto parada = [](qint64 pedido, const QString &placa, double ordem) {
        ParadaRota p;
        p.pedido = pedido;
        p.placa = placa;
        p.ordemCarregamento = ordem;
        return p;
    };
    // The sequence 2.6 shows the difference between the tables: the link keeps 2.6000, while the
    // order receives the whole number 3.
    ParadaRota comColunas = parada(1001, u"DEF 4567"_s, 2.6);
    // Pairs of column name and value to be written on the order itself; observacao must come out
    // as "rota A".
    comColunas.colunasPedido = {{u"observacao"_s, u"rota A"_s}};
    comColunas.codigoRotaVisilog = u"V1"_s;
    // In the first route 1001 is accepted, 1013 is cancelled and the second 1001 is a duplicate.
    // The second has an unknown plate but keeps its stop. Both stops of the third are rejected,
    // which leaves its manifest 1003 empty.
    leitor.rotas = {
        {u"DEF 4567"_s,
         12.5,
         3.5,
         {comColunas, parada(1013, u"DEF 4567"_s, 2), parada(1001, u"DEF 4567"_s, 3)}},
        {u"ZZZ"_s, 7, 0, {parada(1002, u"ZZZ"_s, 1)}},
        {u"ABC1D23"_s, 1, 0, {parada(1015, u"ABC1D23"_s, 1), parada(1013, u"ABC1D23"_s, 2)}},
    };

    InteracaoTeste interacao;
    ImportacaoRotas importacao(t.banco(), interacao);
    const ResultadoImportacao resultado = importacao.importa("conteudo", u"/tmp/ws.txt"_s, 5, leitor);
    EXPECT_EQ(resultado.situacao, Situacao::ComInconsistencias);
    // This id is the difference from the Roadnet runs with inconsistencies above, which return
    // none.
    EXPECT_EQ(resultado.idRetorno, 1) << "the run is kept";
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro),
              QStringList{u"Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! "
                          "Favor verique."_s});
    // The routes raise five problems, but 1013 is reported in the first route and again in the
    // third. Only its latest record stays, which leaves four.
    EXPECT_EQ(importacao.contagemInconsistencias(), 4);
    const QString vinculado = u"1001|DEF 4567|O pedido já está vinculado ao romaneio 1001."_s;
    const QString semVeiculo = u"0|ZZZ|Veículo não cadastrado."_s;
    const QString outraEmpresa = u"1015|ABC1D23|O pedido não é da empresa selecionada."_s;
    const QString cancelado = u"1013|ABC1D23|O pedido está cancelado ou reprovado."_s;
    // The manifest number is listed here as well. The last two records still name 1003, although
    // that manifest has been deleted.
    QStringList listadas;
    for (const InconsistenciaImportacao &i : importacao.inconsistencias())
        listadas << u"%1|%2|%3|%4"_s.arg(i.romaneio).arg(i.pedido).arg(i.placa, i.descricao);
    EXPECT_EQ(listadas, (QStringList{u"1001|"_s + vinculado, u"1002|"_s + semVeiculo,
                                     u"1003|"_s + outraEmpresa, u"1003|"_s + cancelado}));

    // What the run wrote, table by table; a null column is written as nothing.
    struct Tabela {
        // origem goes straight after FROM, so it may carry its own WHERE clause; ordem is the sort
        // key used when the rows are joined into one text.
        const char *colunas, *origem, *ordem;
        QString linhas;
    };
    const Tabela tabelas[] = {
        // manifest 1003 was left without stops and is gone
        {"sequencial_romaneio, tipo_transporte, frete, codigo_modalidade_frete, codigo_veiculo, km_final, "
         "km_total_viagem_roteirizacao, valor_pedagio",
         "kovra_ven.romaneio WHERE sequencial_romaneio <> 900", "sequencial_romaneio",
         u"1001|RV|||2|0.00||3.50, 1002|RV|||0|0.00||0.00"_s},
        {"sequencial_pedido, placa, ordem_carregamento, codigo_rota_visilog",
         "kovra_ven.retorno_roteirizador_pedido", "id_retorno_roteirizador_pedido",
         u"1001|DEF 4567|2.6000|V1, 1002|ZZZ|1.0000|"_s},
        {"sequencial_pedido, sequencial_romaneio, ordem_carregamento, ordem_entrega, observacao",
         "kovra_ven.pedido WHERE sequencial_romaneio > 1000", "sequencial_pedido",
         u"1001|1001|3||rota A, 1002|1002|1||"_s},
        // the earlier record of 1013, and its first one of this run, are replaced by its latest
        {"sequencial_romaneio, sequencial_pedido, placa, descricao_inconsistencia, codigo_empresa, "
         "data_importacao = (SELECT data_importacao FROM kovra_ven.retorno_roteirizador)",
         "kovra_ven.retorno_roteirizador_inconsis", "id_inconsistencia",
         u"1001|%1|5|t, 1002|%2|5|t, 1003|%3|5|t, 1003|%4|5|t"_s.arg(vinculado, semVeiculo, outraEmpresa,
                                                                     cancelado)},
        {"id_retorno_roteirizador, nome_arquivo, arquivo IS NULL, situacao", "kovra_ven.retorno_roteirizador",
         "id_retorno_roteirizador", u"1|ws.txt|t|F"_s},
    };
    for (const Tabela &tabela : tabelas) {
        SCOPED_TRACE(tabela.origem);
        // The number of commas plus one gives the number of %s markers, so four plain columns make
        // '%s|%s|%s|%s'. An expression that contains a comma of its own would break that count;
        // the subquery used above has none.
        const QString colunas = QString::fromLatin1(tabela.colunas);
        // format('%s|%s|...', columns): a null is written as nothing and keeps its place.
        const QString formato = u'\'' + QStringList(colunas.count(u',') + 1, u"%s"_s).join(u'|') + u'\'';
        // The whole table becomes one string, so an unexpected extra row fails the comparison just
        // as a wrong value does.
        EXPECT_EQ(t.valor(u"SELECT string_agg(format(%1, %2), ', ' ORDER BY %3) FROM %4"_s.arg(
                              formato, colunas, QString::fromLatin1(tabela.ordem),
                              QString::fromLatin1(tabela.origem)))
                      .toString(),
                  tabela.linhas);
    }

    // A failure still leaves nothing of the run.
    const QString antes = estadoBanco(t);
    ParadaRota colunaInvalida = parada(1003, u"ABC1D23"_s, 1);
    // The text is not a valid column name, so the run has to stop with an error instead of putting
    // it into an UPDATE.
    colunaInvalida.colunasPedido = {{u"x; DROP"_s, 1}};
    leitor.rotas = {{u"ABC1D23"_s, 1, 0, {colunaInvalida}}};
    // The reader still has the settings that keep a run with inconsistencies. They must not apply
    // to an error, which undoes the whole run.
    EXPECT_EQ(importacao.importa("conteudo", u"ws.txt"_s, 5, leitor).situacao, Situacao::Erro);
    // The interaction object still holds the message from the first import, so only the last one
    // belongs to this attempt.
    EXPECT_EQ(interacao.textos(InteracaoTeste::Tipo::Erro).last(),
              u"Não foi possível importar o arquivo. Ocorreu o seguinte erro: Coluna inválida: x; DROP"_s);
    EXPECT_EQ(estadoBanco(t), antes);
}

} // namespace
