/*
 * Runs the command line inside the test process against a BancoTeste database and checks exit
 * code, output and error text. Each test seeds what it needs, calls roda with an argument list,
 * and inspects the captured Saida. Exit code 0 stands for success, 2 for a call that cannot be
 * carried out as written, and 1 for a connection that fails.
 */
#include "BancoTeste.h"
#include "ComandosCli.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Saida {
    QString texto, erros;
    int codigo;
};

// The input is copied because QTextStream needs a modifiable string. With the default, a command
// that reads input meets its end at once.
Saida roda(const QStringList &argumentos, const QString &entradaTexto = QString()) {
    Saida s;
    QString entrada = entradaTexto;
    QTextStream out(&s.texto), err(&s.erros), in(&entrada);
    s.codigo = executaCli(argumentos, out, err, in);
    return s;
}

TEST(Cli, EmpresasComLayoutERelogioDoServidor) {
    BancoTeste t;
    // Company 7 gets no parameter row and company 6 gets layout 9, so the listing must cope with
    // both.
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
    // The variable belongs to the whole process, so it must go before the next call can count as
    // having no connection.
    qunsetenv("ROTEIRIZACAO_DB");

    const Saida semConexao = roda({u"empresas"_s});
    EXPECT_EQ(semConexao.codigo, 2);
    EXPECT_TRUE(semConexao.erros.contains(u"ROTEIRIZACAO_DB"_s));

    // The connection is valid here, so code 2 can only come from the command name.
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
