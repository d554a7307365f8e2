/*
 * Turns a command line into one run of one command and its exit code, and writes the two help
 * texts, the usage and the roff manual page. One static table holds each command's name, function
 * and usage text; the lookup, the usage and the manual all read it, so a new row shows up in each
 * of them. executaCli has leOpcoes fill an OpcoesCli, settles help, version, an unknown name and a
 * missing connection before any session is opened, then hands the table row to executaNaSessao.
 * There a connection is opened under a name of its own, and what the command returns becomes the
 * exit code.
 */
#include "ComandosCli.h"

#include "InteracaoTerminal.h"
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/RotinasBanco.h"

#include <QUuid>
#include <vector>

namespace {

using ExecutaComando = int (*)(const BancoDados &, const OpcoesCli &, QTextStream &, Interacao &);

// One row of the command table. The usage prints the rows as aligned columns and the manual prints
// them as tagged paragraphs, so the texts here are plain, without roff escapes or indentation.
struct ComandoCli {
    // What the user types, compared exactly and with case: "Pedidos" does not find "pedidos".
    QString nome;
    // Its return value becomes the exit code of the program, so it must follow the convention of
    // kFalha and kUsoErrado.
    ExecutaComando executa;
    // The usage after the command's name: its arguments, then what it does; one line each.
    QString uso;
};

// The commands in the order the usage lists them; the first runs when none is named.
const std::vector<ComandoCli> &comandos() {
    // Built on the first call and kept until the program ends, which is what lets comandoPorNome
    // hand out pointers to its rows. A line break inside a usage text is a real separator: uso()
    // indents after it and paginaManual() puts a roff break there.
    static const std::vector<ComandoCli> tabela{
        {QStringLiteral("empresas"), comandoEmpresas,
         QStringLiteral("lista as empresas com o layout do roteirizador e a data/hora do servidor (padrão)")},
        {QStringLiteral("pedidos"), comandoPedidos,
         QStringLiteral("[--lista pendentes|inconsistentes|enviados] [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
                        "[--csv | --planilha ARQUIVO.xls|ARQUIVO.xlsx]\n"
                        "lista os pedidos da empresa no período (padrão: pendentes dos últimos 30 dias)")},
        {QStringLiteral("retorno"), comandoRetorno,
         QStringLiteral(
             "ARQUIVO [--sim] | [--de DD/MM/AAAA] [--ate DD/MM/AAAA] [--sim]\n"
             "importa o arquivo de retorno do roteirizador da empresa (Visilog: as rotas do período,\n"
             "padrão últimos 30 dias, pedidas ao serviço; Ravex, layout 4: as rotas que o serviço\n"
             "planejou, sem arquivo); mostra o código do retorno gravado ou a lista de inconsistências")},
        {QStringLiteral("roteirizados"), comandoRoteirizados,
         QStringLiteral("[--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
                        "lista os retornos importados da empresa no período (padrão: últimos 30 dias)")},
        {QStringLiteral("desfazer"), comandoDesfazer,
         QStringLiteral("ID [--sim]\n"
                        "desfaz o retorno importado ID")},
        {QStringLiteral("romaneios"), comandoRomaneios,
         QStringLiteral("ID\n"
                        "os romaneios criados pelo retorno ID, com os pedidos na sequência de entrega")},
        {QStringLiteral("detalhes"), comandoDetalhes,
         QStringLiteral(
             "ID [--cross-docking ROMANEIO on|off]\n"
             "os romaneios do retorno ID com os pedidos na sequência de carregamento e a marca de\n"
             "cross docking; --cross-docking marca ou desmarca um romaneio")},
        {QStringLiteral("rota"), comandoRota,
         QStringLiteral("--romaneio N [--geojson ARQUIVO]\n"
                        "a rota do romaneio: o depósito, o caminho do roteirizador e as entregas na ordem,\n"
                        "com suas coordenadas; --geojson grava a rota em GeoJSON para qualquer GIS")},
        {QStringLiteral("viagem"), comandoViagem,
         QStringLiteral("(envia|resolve|cancela) --romaneio N [--sim]\n"
                        "envia, resolve ou cancela a viagem do romaneio no sistema de monitoramento da\n"
                        "empresa; mostra o andamento e termina com erro quando a operação falha")},
        {QStringLiteral("log-integracao"), comandoLogIntegracao,
         QStringLiteral("[--recurso NOME] [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
                        "lista as chamadas registradas no log de integração no período (padrão: últimos\n"
                        "30 dias)")},
        {QStringLiteral("gerar"), comandoGerar,
         QStringLiteral(
             "[--lista pendentes|enviados] (--pedidos N,N,... | --todos) [--de DD/MM/AAAA]\n"
             "[--ate DD/MM/AAAA] [--sim]\n"
             "gera os arquivos do roteirizador da empresa para os pedidos e os marca como enviados")},
        {QStringLiteral("carga"), comandoCarga,
         QStringLiteral(
             "(produtos [--familias F,F,...] [--grupos F:G,F:G,...] | veiculos --veiculos N,N,... |\n"
             "clientes [--de DD/MM/AAAA] [--ate DD/MM/AAAA])\n"
             "carga inicial do roteirizador da empresa: os produtos dos grupos marcados (uma família\n"
             "inteira ou pares família:grupo), os veículos (no Ravex, enviados um a um) ou os clientes\n"
             "faturados no período (padrão: últimos 360 dias)")},
        {QStringLiteral("sefaz"), comandoSefaz,
         QStringLiteral("CNPJ UF\n"
                        "consulta o cadastro do CNPJ na SEFAZ da UF pelo servidor de documentos fiscais da\n"
                        "empresa; mostra o cadastro lido e o código do resultado (0 habilitado, 1 não\n"
                        "habilitado, 9 não consultado)")},
        {QStringLiteral("cep"), comandoCep,
         QStringLiteral(
             "00000-000 | [--endereco TEXTO] [--bairro TEXTO] [--municipio TEXTO] [--uf UF]\n"
             "[--limite N]\n"
             "consulta um CEP no serviço de CEP (e o grava com sua cidade) ou pesquisa os CEPs de\n"
             "um endereço (padrão: até 30)")},
        {QStringLiteral("banco"), comandoBanco,
         QStringLiteral(
             "verifica\n"
             "confere o banco do ERP com o que o plug-in lê e grava (tabelas, colunas e seus tipos,\n"
             "sequências, rotinas, parâmetros das empresas, cadastro de APIs): uma linha por objeto\n"
             "que falta, por recurso; termina com erro quando falta algo a um recurso que uma\n"
             "empresa usa")},
        {QStringLiteral("diagnostico"), comandoDiagnostico,
         QStringLiteral(
             "[--rede]\n"
             "confere a instalação de cada empresa (ou da --empresa): layout, pasta de exportação,\n"
             "arquivo de configuração, autoridades certificadoras, APIs de monitoramento (endereço\n"
             "https, usuário e senha presentes), endereços dos serviços SOAP; com --rede, o\n"
             "certificado de cada servidor configurado; termina com erro em qualquer FALHA")},
    };
    return tabela;
}

// Returns a row of the static table, which the caller must not delete, or nullptr when no name
// matches.
const ComandoCli *comandoPorNome(const QString &nome) {
    for (const ComandoCli &c : comandos())
        if (c.nome == nome)
            return &c;
    return nullptr;
}

// The line that opens the usage and the manual's synopsis.
const QString kSinopse = QStringLiteral(
    "roteirizacao [--db \"<conexão libpq>\"] [--empresa N] [--sim] [COMANDO] | --help | --version");

QString uso() {
    // Each command's name in a column of its own; the lines of its usage aligned after it.
    constexpr int kColunaNome = 10;
    // Continuation lines start under the first usage line: 2 spaces of margin, 10 for the name and
    // 1 between them make 13. "cep" is padded with 7 spaces to fill its column.
    const QString recuo(2 + kColunaNome + 1, QLatin1Char(' '));
    QString texto = QStringLiteral("Uso: ") + kSinopse + QStringLiteral("\n\nComandos:\n");
    for (const ComandoCli &c : comandos())
        texto += QStringLiteral("  ") + c.nome.leftJustified(kColunaNome) + QLatin1Char(' ') +
                 c.uso.split(QLatin1Char('\n')).join(QLatin1Char('\n') + recuo) + QLatin1Char('\n');
    texto += QStringLiteral("\n"
                            "A conexão vem de --db ou da variável de ambiente ROTEIRIZACAO_DB.\n");
    return texto;
}

// A line of text as roff reads it: a backslash and a hyphen stand for themselves, and a line that starts
// with a dot or a quote is not taken for a request.
QString roff(const QString &linha) {
    // The order of the steps matters. Backslashes go first, because the hyphen's replacement
    // brings in a backslash that would otherwise be escaped again; the \& prefix goes last for the
    // same reason. So "--sim" becomes "\-\-sim", and ".br" becomes "\&.br", which prints as text
    // instead of breaking the line.
    QString texto = linha;
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\e")).replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (texto.startsWith(QLatin1Char('.')) || texto.startsWith(QLatin1Char('\'')))
        texto.prepend(QStringLiteral("\\&"));
    return texto;
}

// Runs a command on a session of its own, closed when the command ends.
int executaNaSessao(const ComandoCli &comando, const OpcoesCli &opcoes, QTextStream &saida,
                    QTextStream &erros, QTextStream &entrada, bool cores, bool progresso) {
    // Declared outside the lambda, so it outlives the session: the command can report through it
    // to the end, and its destructor clears a leftover progress line after the connection is
    // closed.
    InteracaoTerminal interacao(saida, erros, entrada, opcoes.sim);
    interacao.usaCores(cores);
    interacao.usaLinhaDeProgresso(progresso);
    // The random part keeps two runs in one process from sharing a connection name. Id128 writes
    // it as 32 hexadecimal digits, without braces or hyphens.
    const QString nomeConexao =
        QStringLiteral("roteirizacao_cli_") + QUuid::createUuid().toString(QUuid::Id128);
    // Replaced only when the command itself returns. If opening the connection or setting the
    // company throws, the value is still kFalha.
    int resultado = kFalha;
    const bool ok = executaComando(interacao, [&] {
        const Configuracao configuracao;
        abreConexaoAvulsa(nomeConexao, opcoes.conexao, configuracao);
        // Closes the connection on every way out of the block, exceptions included. It is created
        // after abreConexaoAvulsa, so a failed opening does not reach it, and before banco, so
        // that banco, destroyed in reverse order, is gone by the time the connection closes.
        struct Fecha {
            QString nome;
            ~Fecha() { fechaConexaoAvulsa(nome); }
        } fecha{nomeConexao};
        const BancoDados banco(nomeConexao);
        // Tests whether --empresa was given, not its value. Without it the session keeps the
        // company it already has. It must come before the command, which may read the company back
        // from the session through codigoEmpresa.
        if (opcoes.empresa)
            DefineEmpresaSessao(banco, *opcoes.empresa);
        resultado = comando.executa(banco, opcoes, saida, interacao);
    });
    return ok ? resultado : kFalha;
}

} // namespace

int executaCli(const QStringList &argumentos, QTextStream &saida, QTextStream &erros, QTextStream &entrada,
               bool cores, bool progresso) {
    // The environment variable is put in first and leOpcoes overwrites it, which is how --db wins
    // over ROTEIRIZACAO_DB. An empty --db also overwrites it and ends in the missing connection
    // error below.
    OpcoesCli opcoes;
    opcoes.conexao = qEnvironmentVariable("ROTEIRIZACAO_DB");
    // A code comes back only for a wrong command line, already explained on erros. Help and
    // version come back without one and are handled next.
    if (const auto codigo = leOpcoes(argumentos, opcoes, erros))
        return *codigo;
    // Help and version are answered before the command name and the connection are checked, so
    // both work on a machine with no database configured.
    if (opcoes.ajuda) {
        saida << uso();
        return 0;
    }
    if (opcoes.versao) {
        saida << versaoCli() << Qt::endl;
        return 0;
    }
    // Done after help and version, and before the lookup, which would reject an empty name. A line
    // with only shared options, such as "--empresa 3", therefore runs the first row of the table,
    // "empresas".
    if (opcoes.comando.isEmpty())
        opcoes.comando = comandos().front().nome;
    const ComandoCli *comando = comandoPorNome(opcoes.comando);
    if (!comando) {
        erros << "Comando desconhecido: " << opcoes.comando << "\n\n" << uso();
        return kUsoErrado;
    }
    // Checked after the name, so a mistyped command is reported as such even when the connection
    // is missing too.
    if (opcoes.conexao.isEmpty()) {
        erros << "Informe a conexão com o banco de dados em --db ou em ROTEIRIZACAO_DB." << Qt::endl;
        return kUsoErrado;
    }
    return executaNaSessao(*comando, opcoes, saida, erros, entrada, cores, progresso);
}

QString versaoCli() {
    // The two literals are joined by the compiler, so ROTEIRIZACAO_VERSAO must be a macro that
    // expands to a quoted string. The same text goes into the manual's header.
    return QStringLiteral("roteirizacao " ROTEIRIZACAO_VERSAO);
}

// Builds the page as text, one roff line at a time, without opening the database. Requests such as
// .TP are written raw and the text around them goes through roff(); passing a whole request line
// through it would prefix the dot with \& and print the request as words.
QString paginaManual() {
    QString t;
    auto linha = [&t](const QString &texto) { t += texto + QLatin1Char('\n'); };
    // The empty pair of quotes holds the place of the date argument; without it the version would
    // be taken for the date.
    linha(QStringLiteral(".TH ROTEIRIZACAO 1 \"\" \"") + roff(versaoCli()) +
          QStringLiteral("\" \"Comandos do usuário\""));
    linha(QStringLiteral(".SH NOME"));
    // Not passed through roff(), because its hyphen is already written as a roff escape and the
    // backslash would be escaped a second time.
    linha(QStringLiteral("roteirizacao \\- integração de pedidos do ERP com o roteirizador e o monitoramento "
                         "de viagens, pela linha de comando"));
    linha(QStringLiteral(".SH SINOPSE"));
    linha(roff(kSinopse));
    linha(QStringLiteral(".SH DESCRIÇÃO"));
    linha(roff(QStringLiteral("Executa um comando da integração sobre o banco de dados do ERP: lista os "
                              "pedidos, gera os arquivos do roteirizador, importa o retorno, envia viagens "
                              "ao monitoramento, confere o banco e a configuração da instalação.")));
    linha(QStringLiteral(".SH COMANDOS"));
    for (const ComandoCli &c : comandos()) {
        // .TP takes the next line as the tag and what follows as its indented body, so the name
        // must come right after it and the usage lines after the name.
        linha(QStringLiteral(".TP"));
        linha(QStringLiteral(".B ") + roff(c.nome));
        const QStringList linhas = c.uso.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            // roff joins consecutive text lines into one paragraph, so a break is needed before
            // each usage line but the first, which already follows the tag. A usage of three lines
            // gets two breaks.
            if (i > 0)
                linha(QStringLiteral(".br"));
            linha(roff(linhas.at(i)));
        }
    }
    linha(QStringLiteral(".SH OPÇÕES"));
    const std::pair<const char *, const char *> opcoes[] = {
        {"--db \"<conexão libpq>\"", "a conexão com o banco do ERP (padrão: a variável ROTEIRIZACAO_DB)"},
        {"--empresa N", "a empresa do comando (padrão: a empresa da sessão)"},
        {"--sim", "responde Sim a toda pergunta"},
        {"--help", "mostra o uso e termina"},
        {"--version", "mostra a versão e termina"},
    };
    // The table holds UTF-8 bytes with accented letters, hence fromUtf8 before escaping. These are
    // the options leOpcoes handles itself, so a new shared option needs a row here as well as a
    // branch there.
    for (const auto &[opcao, texto] : opcoes) {
        linha(QStringLiteral(".TP"));
        linha(QStringLiteral(".B ") + roff(QString::fromUtf8(opcao)));
        linha(roff(QString::fromUtf8(texto)));
    }
    linha(QStringLiteral(".SH AMBIENTE"));
    linha(QStringLiteral(".TP\n.B ROTEIRIZACAO_DB"));
    linha(roff(QStringLiteral("a conexão libpq com o banco do ERP, quando --db não é informado")));
    linha(QStringLiteral(".TP\n.B ROTEIRIZACAO_CONFIG"));
    // The path is appended before escaping, so hyphens in it are escaped with the rest of the
    // sentence.
    linha(roff(QStringLiteral("o arquivo de configuração da instalação, no lugar de ") +
               Configuracao::arquivoDoSistema()));
    linha(QStringLiteral(".SH ARQUIVOS"));
    linha(QStringLiteral(".TP\n.I ") + roff(Configuracao::arquivoDoSistema()));
    linha(roff(QStringLiteral("a configuração da instalação: endereços dos serviços, certificados, formatos "
                              "regionais; cada chave comentada com o seu valor padrão")));
    linha(QStringLiteral(".SH CÓDIGOS DE SAÍDA"));
    // These numbers repeat the values of kFalha and kUsoErrado as text and must be changed
    // together with them.
    linha(roff(QStringLiteral("0 quando o comando termina bem, 1 quando falha (ou quando a conferência "
                              "encontra o que falta), 2 para uma linha de comando errada.")));
    return t;
}
