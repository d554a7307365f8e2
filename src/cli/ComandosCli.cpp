#include "ComandosCli.h"

#include "BancoDados.h"
#include "ConexaoAvulsa.h"
#include "Configuracao.h"
#include "Empresas.h"
#include "Erros.h"
#include "InteracaoTerminal.h"
#include "RotinasBanco.h"

#include <QUuid>
#include <functional>
#include <optional>
#include <map>

namespace {

const char *const kUso =
    "Uso: roteirizacao [--db \"<conexão libpq>\"] [--empresa N] [--sim] [COMANDO]\n"
    "\n"
    "Comandos:\n"
    "  empresas   lista as empresas com o layout do roteirizador e a data/hora do servidor (padrão)\n"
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
    saida << QStringLiteral("%1  %2  %3").arg(QStringLiteral("Cód."), 4).arg(QStringLiteral("Empresa"), -60).arg(
                 QStringLiteral("Layout do roteirizador"))
          << Qt::endl;
    for (const EmpresaRoteirizacao &e : listaEmpresas(banco)) {
        QString layout;
        if (!e.layout)
            layout = QStringLiteral("sem parâmetros de roteirização");
        else if (legendaLayout(*e.layout).isEmpty())
            layout = QStringLiteral("%1 - exporta como PathFind").arg(*e.layout);
        else
            layout = QStringLiteral("%1 - %2").arg(*e.layout).arg(legendaLayout(*e.layout));
        saida << QStringLiteral("%1  %2  %3").arg(e.codigo, 4).arg(e.razaoSocial, -60).arg(layout) << Qt::endl;
    }
    return 0;
}

using Comando = std::function<int(const BancoDados &, const Opcoes &, QTextStream &)>;

const std::map<QString, Comando> &comandos() {
    static const std::map<QString, Comando> tabela{
        {QStringLiteral("empresas"), comandoEmpresas},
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
    const QString nomeConexao = QStringLiteral("roteirizacao_cli_") + QUuid::createUuid().toString(QUuid::Id128);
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
        resultado = comando->second(banco, opcoes, saida);
    });
    return ok ? resultado : kFalha;
}
