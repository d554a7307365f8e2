// The checks an ERP administrator runs at a company: the database against the manifest of what the
// plug-in reads and writes ("banco verifica"), and each company's configuration ("diagnostico").

#include "BancoTeste.h"
#include "ComandosCli.h"
#include "ServicoSimulado.h"
#include "instalacao/Diagnostico.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What one run of the command line printed on each stream, and its exit code.
struct Saida {
    QString texto, erros;
    int codigo;
};

// Calls the command line inside the test process, with strings in place of the three standard
// streams. entrada is empty, so a command that reads input finds its end at once.
Saida roda(const QStringList &argumentos) {
    Saida s;
    QString entrada;
    QTextStream out(&s.texto), err(&s.erros), in(&entrada);
    s.codigo = executaCli(argumentos, out, err, in);
    return s;
}

// The demo data, its companies' export folders made under `pasta`.
void dadosDemo(const BancoTeste &t, const QTemporaryDir &pasta) {
    t.executa(u"SELECT kovra_demo.gera_dados(200, '%1')"_s.arg(pasta.path()));
    // The folders come back as one text joined by a bar and are split again here. Companies whose
    // folder is blank are filtered out and get none.
    const QStringList pastas =
        t.valor(u"SELECT string_agg(caminho_gravacao_arquivo_exp, '|') FROM kovra_ven.parametros "
                "WHERE trim(caminho_gravacao_arquivo_exp) <> ''"_s)
            .toString()
            .split(u'|');
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    for (const QString &p : pastas)
        ASSERT_TRUE(QDir().mkpath(p)) << p.toStdString();
}

TEST(BancoVerifica, ODemoTemTudoEOQueFaltaApareceSobORecursoQueOUsa) {
    QTemporaryDir pasta;
    BancoTeste t;
    ASSERT_NO_FATAL_FAILURE(dadosDemo(t, pasta));
    // The intact demo database must pass first; otherwise a line found after a break below would
    // prove nothing.
    const Saida inteiro = roda({u"--db"_s, t.conninfo(), u"banco"_s, u"verifica"_s});
    EXPECT_EQ(inteiro.codigo, 0) << inteiro.texto.toStdString() << inteiro.erros.toStdString();
    EXPECT_EQ(inteiro.texto, u"Nada falta no banco ao que o plug-in lê e grava.\n"_s);

    struct Caso {
        const char *quebra;  // what an ERP of another version would lack
        const char *recurso; // the heading the line stands under
        const char *linha;
        int codigo;
    };
    // Each break removes or changes one thing and names the single line it must cause. In the last
    // case the UPDATE takes company 4 off the layout first, so the missing table stands under a
    // heading that no company uses and the exit code stays 0.
    const Caso casos[] = {
        // the demo's company 5 follows its trips with Trafegus
        {"ALTER TABLE kovra_ven.romaneio DROP COLUMN id_viagem_trafegus",
         "Monitoramento Trafegus:", "  coluna kovra_ven.romaneio.id_viagem_trafegus ausente", 1},
        {"ALTER TABLE kovra_ven.retorno_roteirizador ALTER COLUMN nome_arquivo TYPE integer USING NULL",
         "Importação (Processar Retorno, Roteirizados):",
         "  coluna kovra_ven.retorno_roteirizador.nome_arquivo é integer, esperado um tipo de texto", 1},
        {"DROP SEQUENCE kovra_ven.sq_retorno_roteirizador CASCADE",
         "Importação (Processar Retorno, Roteirizados):",
         "  sequência kovra_ven.sq_retorno_roteirizador ausente", 1},
        {"DROP FUNCTION kovra_ven.pkg_romaneio_desfazer_roteirizados",
         "Importação (Processar Retorno, Roteirizados):",
         "  rotina kovra_ven.pkg_romaneio_desfazer_roteirizados ausente", 1},
        {"DELETE FROM kovra_mat.integracao_recurso WHERE id_integracao_api = 4", "Monitoramento Apisul:",
         "  empresa 2: API 4 (APISUL) sem recursos em kovra_mat.integracao_recurso", 1},
        // what no company uses is listed, and fails nothing
        {"UPDATE kovra_ven.parametros SET layout_integracao = NULL, layout_exportacao_dados = 1 "
         "WHERE codigo_empresa = 4; DROP TABLE kovra_fis.bem CASCADE",
         "Monitoramento Ravex (nenhuma empresa usa):", "  tabela kovra_fis.bem ausente", 0},
    };
    for (const Caso &c : casos) {
        // Every case breaks its own copy, so the breaks do not add up and t stays whole for the
        // next copy and for the check after the loop.
        BancoTeste copia(BancoTeste::CopiaDe{t});
        copia.executa(QString::fromUtf8(c.quebra));
        const Saida s = roda({u"--db"_s, copia.conninfo(), u"banco"_s, u"verifica"_s});
        EXPECT_EQ(s.codigo, c.codigo) << c.quebra << "\n" << s.texto.toStdString() << s.erros.toStdString();
        // Heading and line are joined by one line break, so the line must come directly under its
        // heading and not merely somewhere in the text.
        const QString esperado = QString::fromUtf8(c.recurso) + u'\n' + QString::fromUtf8(c.linha) + u'\n';
        EXPECT_TRUE(s.texto.contains(esperado)) << c.quebra << "\n" << s.texto.toStdString();
    }

    // t is unbroken here, so the exit code of 1 comes from asking for a company without
    // parameters.
    const Saida semEmpresa =
        roda({u"--db"_s, t.conninfo(), u"--empresa"_s, u"99"_s, u"banco"_s, u"verifica"_s});
    EXPECT_EQ(semEmpresa.codigo, 1);
    EXPECT_TRUE(
        semEmpresa.texto.contains(u"  empresa 99: sem parâmetros de roteirização (kovra_ven.parametros)\n"_s))
        << semEmpresa.texto.toStdString();
}

TEST(Diagnostico, PastaQuebradaSenhaAusenteECertificadoNaoConfiavel) {
    QTemporaryDir pasta;
    BancoTeste t;
    ASSERT_NO_FATAL_FAILURE(dadosDemo(t, pasta));
    ServicoSimulado confiavel;
    ServicoSimulado naoConfiavel({}, ServicoSimulado::Certificado::NaoConfiavel);
    t.executa(u"UPDATE kovra_mat.integracao_api SET url = regexp_replace(url, '^https://[^/]+', '%1')"_s.arg(
        confiavel.urlBase()));
    ConfiguracaoWeb configuracao(
        30, u"[Cep]\nEndereco=%1/WS/ConsultaCepWS.dll/soap/IVRKCep\nPrefixoHash=ab\n"
            "SufixoHash=1234567\n[Visilog]\nEndereco=%1/visilog/rotas.asmx\n"_s.arg(confiavel.urlBase()));
    // Just this address points to the server with the untrusted certificate; the two above point
    // to the trusted one. One certificate failure is therefore expected later.
    configuracao.define(u"Apisul/EnderecoSMP"_s,
                        naoConfiavel.urlBase() + u"/apisul/ApisulLog.Integracao.SMP.svc"_s);

    // the demo's Roadnet company as ./run leaves it: nothing fails
    const Saida certo =
        roda({u"--db"_s, t.conninfo(), u"--empresa"_s, u"5"_s, u"diagnostico"_s, u"--rede"_s});
    EXPECT_EQ(certo.codigo, 0) << certo.texto.toStdString() << certo.erros.toStdString();
    EXPECT_TRUE(certo.texto.endsWith(u"Tudo certo.\n"_s));

    // From here on things are broken on purpose, after the run that had to pass. The removal is
    // asserted because a folder left behind would hide the failure expected below.
    ASSERT_TRUE(QDir(t.valor(u"SELECT caminho_gravacao_arquivo_exp FROM kovra_ven.parametros "
                             "WHERE codigo_empresa = 5"_s)
                         .toString())
                    .removeRecursively());
    t.executa(u"UPDATE kovra_mat.integracao_api SET senha = '' WHERE id_integracao_api = 3"_s);
    // The function is called directly to get the lines as data. No company is chosen, so all are
    // examined, and rede is on because the certificate can be checked just by connecting.
    OpcoesDiagnostico opcoes;
    opcoes.rede = true;
    opcoes.arquivoConfiguracao = qEnvironmentVariable("ROTEIRIZACAO_CONFIG");
    QSet<QString> falhas;
    for (const LinhaDiagnostico &l : diagnostica(t.banco(), opcoes))
        if (!l.ok)
            falhas << u"%1 %2"_s.arg(l.empresa).arg(l.verificacao);
    // company 6 of the demo has no export folder at all
    const QSet<QString> esperadas{u"5 Pasta de exportação"_s, u"5 API Trafegus (3): senha"_s,
                                  u"6 Pasta de exportação"_s,
                                  u"0 Certificado de localhost:%1"_s.arg(naoConfiavel.porta())};
    EXPECT_EQ(falhas, esperadas) << QStringList(falhas.values()).join(u", "_s).toStdString();

    // The same state through the command line, without the network checks: the broken folder and
    // password are enough for exit code 1.
    const Saida s = roda({u"--db"_s, t.conninfo(), u"diagnostico"_s});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.texto.contains(u"ausente: preencha kovra_mat.integracao_api.senha da API 3"_s))
        << s.texto.toStdString();
    // a secret is said to be there, never shown
    const QString senha =
        t.valor(u"SELECT senha FROM kovra_mat.integracao_api WHERE id_integracao_api = 1"_s).toString();
    // An empty text is contained in every other, so without a real password here the next check
    // could not tell anything.
    ASSERT_FALSE(senha.isEmpty());
    EXPECT_FALSE(s.texto.contains(senha));
}

} // namespace
