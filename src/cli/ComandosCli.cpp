#include "ComandosCli.h"

#include "InteracaoTerminal.h"
#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/arquivos/Planilha.h"
#include "common/bd/BancoDados.h"
#include "common/bd/ConexaoAvulsa.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/Empresas.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ImportacaoRotas.h"
#include "routing/ListaInconsistencias.h"
#include "routing/ListaPedidos.h"
#include "routing/ListaRetornos.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/RetornoRoteirizacao.h"

#include <QDir>
#include <QUuid>
#include <functional>
#include <map>
#include <optional>

namespace {

const char *const kUso =
    "Uso: roteirizacao [--db \"<conexão libpq>\"] [--empresa N] [--sim] [COMANDO]\n"
    "\n"
    "Comandos:\n"
    "  empresas   lista as empresas com o layout do roteirizador e a data/hora do servidor (padrão)\n"
    "  pedidos    [--lista pendentes|inconsistentes|enviados] [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
    "             [--csv | --planilha ARQUIVO.xls|ARQUIVO.xlsx]\n"
    "             lista os pedidos da empresa no período (padrão: pendentes dos últimos 30 dias)\n"
    "  retorno    ARQUIVO [--sim]\n"
    "             importa o arquivo de retorno do roteirizador da empresa; mostra o código do retorno\n"
    "             gravado ou a lista de inconsistências\n"
    "  roteirizados [--de DD/MM/AAAA] [--ate DD/MM/AAAA]\n"
    "             lista os retornos importados da empresa no período (padrão: últimos 30 dias)\n"
    "  desfazer   ID [--sim]\n"
    "             desfaz o retorno importado ID\n"
    "  romaneios  ID\n"
    "             os romaneios criados pelo retorno ID, com os pedidos na sequência de entrega\n"
    "  gerar      [--lista pendentes|enviados] (--pedidos N,N,... | --todos) [--de DD/MM/AAAA]\n"
    "             [--ate DD/MM/AAAA] [--sim]\n"
    "             gera os arquivos do roteirizador da empresa para os pedidos e os marca como enviados\n"
    "\n"
    "A conexão vem de --db ou da variável de ambiente ROTEIRIZACAO_DB.\n";

struct Opcoes {
    QString conexao;
    QString comando;
    QStringList argumentos;
    std::optional<int> empresa;
    bool sim = false;
};

// Exit codes: 0 success, 1 a command that failed, 2 a wrong command line.
constexpr int kFalha = 1;
constexpr int kUsoErrado = 2;

int comandoEmpresas(const BancoDados &banco, const Opcoes &, QTextStream &saida) {
    saida << "Servidor: " << TextoDataHora(DataHoraServidor(banco)) << Qt::endl;
    saida << QStringLiteral("%1  %2  %3")
                 .arg(QStringLiteral("Cód."), 4)
                 .arg(QStringLiteral("Empresa"), -60)
                 .arg(QStringLiteral("Layout do roteirizador"))
          << Qt::endl;
    for (const EmpresaRoteirizacao &e : listaEmpresas(banco)) {
        QString layout;
        if (!e.layout)
            layout = QStringLiteral("sem parâmetros de roteirização");
        else if (legendaLayout(*e.layout).isEmpty())
            layout = QStringLiteral("%1 - exporta como PathFind").arg(*e.layout);
        else
            layout = QStringLiteral("%1 - %2").arg(*e.layout).arg(legendaLayout(*e.layout));
        saida << QStringLiteral("%1  %2  %3").arg(e.codigo, 4).arg(e.razaoSocial, -60).arg(layout)
              << Qt::endl;
    }
    return 0;
}

// Value of "--name VALUE" among the command's own arguments.
std::optional<QString> opcao(const QStringList &argumentos, const QString &nome) {
    const qsizetype i = argumentos.indexOf(nome);
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= argumentos.size())
        throw Erro(nome + QStringLiteral(" precisa de um valor."));
    return argumentos.at(i + 1);
}

QDate dataOpcao(const QStringList &argumentos, const QString &nome, const QDate &padrao) {
    const auto texto = opcao(argumentos, nome);
    if (!texto)
        return padrao;
    const QDate data = QDate::fromString(*texto, QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        throw Erro(nome + QStringLiteral(": data inválida \"") + *texto +
                   QStringLiteral("\" (use DD/MM/AAAA)."));
    return data;
}

QString campoCsv(QString texto) {
    if (texto.contains(QLatin1Char(';')) || texto.contains(QLatin1Char('"')) ||
        texto.contains(QLatin1Char('\n')))
        texto =
            QLatin1Char('"') + texto.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    return texto;
}

int comandoPedidos(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida) {
    const QString nomeLista =
        opcao(opcoes.argumentos, QStringLiteral("--lista")).value_or(QStringLiteral("pendentes"));
    const auto tipo = tipoListaPorNome(nomeLista);
    if (!tipo)
        throw Erro(QStringLiteral("Lista desconhecida: ") + nomeLista +
                   QStringLiteral(" (use pendentes, inconsistentes ou enviados)."));
    const QDate hoje = DataHoraServidor(banco).date();
    const QDate de = dataOpcao(opcoes.argumentos, QStringLiteral("--de"), hoje.addDays(-30));
    const QDate ate = dataOpcao(opcoes.argumentos, QStringLiteral("--ate"), hoje);
    const int empresa = opcoes.empresa.value_or(EmpresaSessao(banco).toInt());

    ListaPedidos lista(*tipo);
    lista.defineRegional(Configuracao().regional());
    lista.abre(banco, empresa, de, ate);

    std::vector<int> colunas;
    QStringList titulos;
    for (const ColunaVisivel &c : colunasVisiveis(*tipo)) {
        if (c.legenda.isEmpty())
            continue; // the tick box has no meaning here
        colunas.push_back(lista.coluna(c.nome));
        titulos << c.legenda;
    }
    auto texto = [&](int linha, int coluna) { return lista.index(linha, coluna).data().toString(); };

    if (const auto arquivo = opcao(opcoes.argumentos, QStringLiteral("--planilha"))) {
        // The same workbook the grid's export writes: the grid's columns, numbers and dates typed.
        QList<ColunaPlanilha> cabecalho;
        for (const QString &t : titulos)
            cabecalho.append({t, 0});
        Planilha planilha(*arquivo, QStringLiteral("Planilha1"), cabecalho, lista.rowCount());
        QList<CelulaPlanilha> celulas(qsizetype(colunas.size()));
        for (int l = 0; l < lista.rowCount(); ++l) {
            for (size_t c = 0; c < colunas.size(); ++c)
                celulas[qsizetype(c)] =
                    CelulaPlanilha::deValor(lista.index(l, colunas[c]).data(Qt::EditRole));
            planilha.escreveLinha(celulas);
        }
        planilha.salva();
        saida << QStringLiteral("%1 pedidos gravados em %2").arg(lista.rowCount()).arg(*arquivo) << Qt::endl;
        return 0;
    }

    if (opcoes.argumentos.contains(QStringLiteral("--csv"))) {
        QStringList cabecalho;
        for (const QString &t : titulos)
            cabecalho << campoCsv(t);
        saida << cabecalho.join(QLatin1Char(';')) << '\n';
        for (int l = 0; l < lista.rowCount(); ++l) {
            QStringList campos;
            for (int c : colunas)
                campos << campoCsv(texto(l, c));
            saida << campos.join(QLatin1Char(';')) << '\n';
        }
        saida.flush();
        return 0;
    }

    // A table for the terminal: each column as wide as its widest value, up to 40 characters.
    std::vector<int> larguras;
    for (size_t i = 0; i < colunas.size(); ++i) {
        qsizetype largura = titulos[qsizetype(i)].size();
        for (int l = 0; l < lista.rowCount(); ++l)
            largura = std::max(largura, texto(l, colunas[i]).size());
        larguras.push_back(int(std::min<qsizetype>(largura, 40)));
    }
    auto linha = [&](const std::function<QString(size_t)> &valor) {
        QStringList partes;
        for (size_t i = 0; i < colunas.size(); ++i)
            partes << valor(i).left(larguras[i]).leftJustified(larguras[i]);
        saida << partes.join(QStringLiteral("  ")).trimmed() << '\n';
    };
    saida << QStringLiteral("Empresa %1 - %2 pedidos %3 de %4 a %5")
                 .arg(empresa)
                 .arg(lista.rowCount())
                 .arg(nomeLista, de.toString(QStringLiteral("dd/MM/yyyy")),
                      ate.toString(QStringLiteral("dd/MM/yyyy")))
          << '\n';
    linha([&](size_t i) { return titulos[qsizetype(i)]; });
    for (int l = 0; l < lista.rowCount(); ++l)
        linha([&](size_t i) { return texto(l, colunas[i]); });
    saida.flush();
    return 0;
}

// A table for the terminal: each column as wide as its widest value, up to `limite` characters.
void imprimeTabela(QTextStream &saida, const QStringList &titulos, const std::vector<QStringList> &linhas,
                   int limite = 40) {
    std::vector<int> larguras;
    for (qsizetype i = 0; i < titulos.size(); ++i) {
        qsizetype largura = titulos[i].size();
        for (const QStringList &l : linhas)
            largura = std::max(largura, l.value(i).size());
        larguras.push_back(int(std::min<qsizetype>(largura, limite)));
    }
    auto linha = [&](const QStringList &valores) {
        QStringList partes;
        for (qsizetype i = 0; i < titulos.size(); ++i)
            partes << valores.value(i).left(larguras[size_t(i)]).leftJustified(larguras[size_t(i)]);
        saida << partes.join(QStringLiteral("  ")).trimmed() << '\n';
    };
    linha(titulos);
    for (const QStringList &l : linhas)
        linha(l);
    saida.flush();
}

// The command's first own argument that is not an option.
QString argumentoPosicional(const QStringList &argumentos) {
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        if (argumentos[i].startsWith(QLatin1String("--"))) {
            ++i; // its value
            continue;
        }
        return argumentos[i];
    }
    return QString();
}

int comandoRetorno(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida, Interacao &interacao) {
    const QString arquivo = argumentoPosicional(opcoes.argumentos);
    if (arquivo.isEmpty())
        throw Erro(QStringLiteral("Informe o arquivo de retorno."));
    const int empresa = opcoes.empresa.value_or(EmpresaSessao(banco).toInt());
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    RetornoRoteirizacao retorno(banco, interacao);
    const auto resultado = retorno.processaRetorno(
        empresa, parametros.layout(),
        [&saida](const ImportacaoRotas &importacao) {
            std::vector<QStringList> linhas;
            for (const InconsistenciaImportacao &i : importacao.inconsistencias())
                linhas.push_back(
                    {QString::number(i.pedido), i.placa, ListaInconsistencias::mensagemExibida(i.descricao)});
            imprimeTabela(saida,
                          {QStringLiteral("Pedido"), QStringLiteral("Placa"), QStringLiteral("Mensagem")},
                          linhas, 250);
        },
        arquivo);
    using Situacao = RetornoRoteirizacao::ResultadoProcessamento::Situacao;
    if (resultado.situacao == Situacao::SemRetorno) {
        interacao.erro(
            QStringLiteral("O layout do roteirizador da empresa %1 não tem retorno.").arg(empresa));
        return kFalha;
    }
    if (resultado.situacao != Situacao::Importado || !resultado.resultado.gravado())
        return kFalha;
    saida << QStringLiteral("Retorno %1").arg(resultado.resultado.idRetorno) << Qt::endl;
    return 0;
}

int comandoRoteirizados(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida, Interacao &) {
    const QDate hoje = DataHoraServidor(banco).date();
    const QDate de = dataOpcao(opcoes.argumentos, QStringLiteral("--de"), hoje.addDays(-30));
    const QDate ate = dataOpcao(opcoes.argumentos, QStringLiteral("--ate"), hoje);
    const int empresa = opcoes.empresa.value_or(EmpresaSessao(banco).toInt());
    ListaRetornos lista;
    lista.defineRegional(Configuracao().regional());
    lista.abre(banco, empresa, de, ate);
    std::vector<QStringList> linhas;
    auto texto = [&](int l, const char *coluna) {
        return lista.index(l, lista.coluna(QLatin1String(coluna))).data().toString();
    };
    for (int l = 0; l < lista.rowCount(); ++l)
        linhas.push_back({texto(l, "ID_RETORNO_ROTEIRIZADOR"), texto(l, "DATA_IMPORTACAO"),
                          texto(l, "SITUACAODESC"), texto(l, "NOME_ARQUIVO"),
                          texto(l, "INCONSISTENCIAS").simplified()});
    saida << QStringLiteral("Empresa %1 - %2 retornos importados de %3 a %4")
                 .arg(empresa)
                 .arg(lista.rowCount())
                 .arg(de.toString(QStringLiteral("dd/MM/yyyy")), ate.toString(QStringLiteral("dd/MM/yyyy")))
          << '\n';
    imprimeTabela(saida,
                  {QStringLiteral("Código"), QStringLiteral("Data Importação"), QStringLiteral("Situação"),
                   QStringLiteral("Arquivo"), QStringLiteral("Inconsistências")},
                  linhas, 120);
    return 0;
}

int comandoDesfazer(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida, Interacao &interacao) {
    bool ok = false;
    const int id = argumentoPosicional(opcoes.argumentos).toInt(&ok);
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("Informe o código do retorno a desfazer."));
    // The run's own company decides its layout, whatever the session's company is.
    Consulta retornoExiste(banco,
                           QStringLiteral("SELECT R.CODIGO_EMPRESA FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR R "
                                          "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID"));
    const QVariant empresa = retornoExiste.param(QStringLiteral("ID"), id).primeiroValor();
    if (!empresa.isValid())
        throw Erro(QStringLiteral("Retorno %1 não encontrado.").arg(id));
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa.toInt());
    RetornoRoteirizacao retorno(banco, interacao);
    const auto resultado = retorno.desfazRota(id, parametros.layout(), QString());
    using Situacao = RetornoRoteirizacao::ResultadoDesfazer::Situacao;
    if (resultado.situacao == Situacao::Recusado && !resultado.motivo.isEmpty())
        saida << QStringLiteral("Inconsistências: ") << resultado.motivo << Qt::endl;
    return resultado.situacao == Situacao::Desfeito ? 0 : kFalha;
}

int comandoGerar(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida, Interacao &interacao) {
    const QString nomeLista =
        opcao(opcoes.argumentos, QStringLiteral("--lista")).value_or(QStringLiteral("pendentes"));
    const auto tipo = tipoListaPorNome(nomeLista);
    if (!tipo || *tipo == TipoListaPedidos::Inconsistentes)
        throw Erro(QStringLiteral("Lista desconhecida: ") + nomeLista +
                   QStringLiteral(" (use pendentes ou enviados)."));
    const auto pedidos = opcao(opcoes.argumentos, QStringLiteral("--pedidos"));
    const bool todos = opcoes.argumentos.contains(QStringLiteral("--todos"));
    if (!pedidos && !todos)
        throw Erro(QStringLiteral("Informe os pedidos com --pedidos N,N,... ou --todos."));
    const QDate hoje = DataHoraServidor(banco).date();
    const QDate de = dataOpcao(opcoes.argumentos, QStringLiteral("--de"), hoje.addDays(-30));
    const QDate ate = dataOpcao(opcoes.argumentos, QStringLiteral("--ate"), hoje);
    const int empresa = opcoes.empresa.value_or(EmpresaSessao(banco).toInt());

    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    if (parametros.layout() == 4)
        throw Erro(QStringLiteral("O envio de pedidos ao Ravex ainda não está disponível nesta versão."));
    ListaPedidos lista(*tipo);
    lista.abre(banco, empresa, de, ate);
    // The command line's "grid" shows every row of the list; the orders asked for are ticked.
    QVector<int> linhas, marcar;
    for (int l = 0; l < lista.rowCount(); ++l)
        linhas << l;
    if (todos) {
        marcar = linhas;
    } else {
        for (const QString &texto : pedidos->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            int linha = -1;
            for (int l = 0; l < lista.rowCount() && linha < 0; ++l)
                if (lista.valor(l, QStringLiteral("SEQUENCIAL_PEDIDO")).toString() == texto.trimmed())
                    linha = l;
            if (linha < 0)
                throw Erro(
                    QStringLiteral("O pedido %1 não está na lista de pedidos %2 da empresa %3 no período.")
                        .arg(texto.trimmed(), nomeLista)
                        .arg(empresa));
            marcar << linha;
        }
    }
    lista.aplicaSelecao(marcar, ListaSelecionavel::Acao::Marcar);

    ExportacaoPedidos exportacao(banco, interacao, parametros, empresa, Configuracao().regional());
    const ExportacaoPedidos::Resultado resultado = *tipo == TipoListaPedidos::Pendentes
                                                       ? exportacao.exportaPedidosPendentes(lista, linhas)
                                                       : exportacao.reenviaPedidosEnviados(lista, linhas);
    if (resultado.pedidosMarcados.isEmpty()) {
        saida << "Nenhum pedido foi marcado como enviado." << Qt::endl;
        return kFalha;
    }
    saida << "Arquivos gerados:" << Qt::endl;
    for (const QString &arquivo : resultado.arquivos)
        saida << "  " << QDir::toNativeSeparators(arquivo) << Qt::endl;
    QStringList marcados;
    for (int p : resultado.pedidosMarcados)
        marcados << QString::number(p);
    saida << "Pedidos marcados como enviados (" << marcados.size()
          << "): " << marcados.join(QStringLiteral(", ")) << Qt::endl;
    return 0;
}

int comandoRomaneios(const BancoDados &banco, const Opcoes &opcoes, QTextStream &saida, Interacao &) {
    bool ok = false;
    const int id = argumentoPosicional(opcoes.argumentos).toInt(&ok);
    if (!ok || id <= 0)
        throw Erro(QStringLiteral("Informe o código do retorno."));
    Consulta romaneios(
        banco, QStringLiteral(
                   "SELECT R.SEQUENCIAL_ROMANEIO, COALESCE(R.PLACA_VEICULO, E.NUMERO_PLACA) AS PLACA,\n"
                   "R.KM_TOTAL_VIAGEM_ROTEIRIZACAO AS KM, P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA,\n"
                   "C.RAZAO_SOCIAL, C.CIDADE\n"
                   "FROM KOVRA_VEN.ROMANEIO R\n"
                   "LEFT JOIN KOVRA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO\n"
                   "LEFT JOIN KOVRA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
                   "LEFT JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = COALESCE(P.CODIGO_CLIENTE_REMESSA, "
                   "P.CODIGO_CLIENTE)\n"
                   "WHERE R.ID_RETORNO_ROTEIRIZADOR = :ID\n"
                   "ORDER BY R.SEQUENCIAL_ROMANEIO, P.ORDEM_ENTREGA, P.SEQUENCIAL_PEDIDO"));
    romaneios.param(QStringLiteral("ID"), id).executa();
    int atual = -1, quantos = 0;
    while (romaneios.proxima()) {
        const int romaneio = romaneios.inteiro(QStringLiteral("SEQUENCIAL_ROMANEIO"));
        if (romaneio != atual) {
            atual = romaneio;
            ++quantos;
            saida << QStringLiteral("Romaneio %1 - veículo %2 - %3 km")
                         .arg(romaneio)
                         .arg(romaneios.texto(QStringLiteral("PLACA")),
                              QString::number(romaneios.numero(QStringLiteral("KM")), 'f', 2))
                  << '\n';
        }
        if (!romaneios.nulo(QStringLiteral("SEQUENCIAL_PEDIDO")))
            saida << QStringLiteral("  %1. pedido %2 - %3 (%4)")
                         .arg(romaneios.texto(QStringLiteral("ORDEM_ENTREGA")),
                              romaneios.texto(QStringLiteral("SEQUENCIAL_PEDIDO")),
                              romaneios.texto(QStringLiteral("RAZAO_SOCIAL")),
                              romaneios.texto(QStringLiteral("CIDADE")))
                  << '\n';
    }
    if (quantos == 0)
        throw Erro(QStringLiteral("O retorno %1 não tem romaneios.").arg(id));
    saida.flush();
    return 0;
}

using Comando = std::function<int(const BancoDados &, const Opcoes &, QTextStream &, Interacao &)>;

const std::map<QString, Comando> &comandos() {
    static const std::map<QString, Comando> tabela{
        {QStringLiteral("empresas"), [](const BancoDados &b, const Opcoes &o, QTextStream &s,
                                        Interacao &) { return comandoEmpresas(b, o, s); }},
        {QStringLiteral("pedidos"), [](const BancoDados &b, const Opcoes &o, QTextStream &s,
                                       Interacao &) { return comandoPedidos(b, o, s); }},
        {QStringLiteral("retorno"), comandoRetorno},
        {QStringLiteral("roteirizados"), comandoRoteirizados},
        {QStringLiteral("desfazer"), comandoDesfazer},
        {QStringLiteral("gerar"), comandoGerar},
        {QStringLiteral("romaneios"), comandoRomaneios},
    };
    return tabela;
}

} // namespace

int executaCli(const QStringList &argumentos, QTextStream &saida, QTextStream &erros, QTextStream &entrada) {
    Opcoes opcoes;
    opcoes.conexao = qEnvironmentVariable("ROTEIRIZACAO_DB");
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos.at(i);
        auto proximo = [&](QString &destino) {
            if (i + 1 >= argumentos.size())
                return false;
            destino = argumentos.at(++i);
            return true;
        };
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("ajuda")) {
            saida << kUso;
            return 0;
        } else if (a == QLatin1String("--db")) {
            if (!proximo(opcoes.conexao)) {
                erros << "--db precisa da conexão." << Qt::endl;
                return kUsoErrado;
            }
        } else if (a == QLatin1String("--empresa")) {
            QString valor;
            bool ok = false;
            if (proximo(valor))
                opcoes.empresa = valor.toInt(&ok);
            if (!ok) {
                erros << "--empresa precisa do código da empresa." << Qt::endl;
                return kUsoErrado;
            }
        } else if (a == QLatin1String("--sim")) {
            opcoes.sim = true;
        } else if (opcoes.comando.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            opcoes.comando = a;
        } else {
            opcoes.argumentos << a;
        }
    }
    if (opcoes.comando.isEmpty())
        opcoes.comando = QStringLiteral("empresas");
    const auto comando = comandos().find(opcoes.comando);
    if (comando == comandos().end()) {
        erros << "Comando desconhecido: " << opcoes.comando << "\n\n" << kUso;
        return kUsoErrado;
    }
    if (opcoes.conexao.isEmpty()) {
        erros << "Informe a conexão com o banco de dados em --db ou em ROTEIRIZACAO_DB." << Qt::endl;
        return kUsoErrado;
    }

    InteracaoTerminal interacao(saida, erros, entrada, opcoes.sim);
    const QString nomeConexao =
        QStringLiteral("roteirizacao_cli_") + QUuid::createUuid().toString(QUuid::Id128);
    int resultado = kFalha;
    const bool ok = executaComando(interacao, [&] {
        const Configuracao configuracao;
        abreConexaoAvulsa(nomeConexao, opcoes.conexao, configuracao);
        struct Fecha {
            QString nome;
            ~Fecha() { fechaConexaoAvulsa(nome); }
        } fecha{nomeConexao};
        const BancoDados banco(nomeConexao);
        if (opcoes.empresa)
            DefineEmpresaSessao(banco, *opcoes.empresa);
        resultado = comando->second(banco, opcoes, saida, interacao);
    });
    return ok ? resultado : kFalha;
}
