/*
 * Sends the planner its initial load of products, vehicles or clients, as the positional argument
 * says. The company's parameters are opened first, since the load object and the choice between
 * writing a vehicle file and sending vehicles depend on them. For products and vehicles a list is
 * opened, the rows matching the options are ticked, and the list is handed to the load. Clients
 * are selected by period instead.
 */
#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "monitoring/MonitoramentoViagens.h"
#include "routing/ParametrosRoteirizacao.h"
#include "routing/planejadores/CargaInicial.h"

#include <QDir>
#include <QSet>

namespace {

// The numbers of a "N,N,..." option; raises Erro naming the option for a text that is not one.
QList<int> numeros(const QString &texto, const QString &opcao) {
    // Empty pieces are skipped and blanks around a number are dropped: "10, 20,,30" gives three
    // numbers and an empty text gives none, while "10,x" raises the error with "x" in it.
    QList<int> valores;
    for (const QString &parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = parte.trimmed().toInt(&ok);
        if (!ok)
            throw Erro(QStringLiteral("Valor inválido em %1: %2").arg(opcao, parte.trimmed()));
        valores << n;
    }
    return valores;
}

// The command line's "grid" shows every group: the ones asked for are ticked, by whole family
// (--familias F,F) or by (family, group) pair (--grupos F:G,F:G).
void marcaGrupos(ListaGruposProdutos &lista, const OpcoesCli &opcoes) {
    const QList<int> familias =
        numeros(opcoes.valor(QStringLiteral("--familias")).value_or(QString()), QStringLiteral("--familias"));
    QSet<QPair<int, int>> pares;
    for (const QString &par : opcoes.valor(QStringLiteral("--grupos"))
                                  .value_or(QString())
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The colon becomes a comma so that the same parser reads the pair: "3:7" turns into "3,7"
        // and gives {3, 7}. "3" gives one number and "3:7:1" gives three, and the size check
        // refuses both.
        const QList<int> fg =
            numeros(par.trimmed().replace(QLatin1Char(':'), QLatin1Char(',')), QStringLiteral("--grupos"));
        if (fg.size() != 2)
            throw Erro(QStringLiteral("Informe cada grupo em --grupos como FAMILIA:GRUPO: ") + par.trimmed());
        pares.insert({fg[0], fg[1]});
    }
    QVector<int> linhas;
    for (int l = 0; l < lista.rowCount(); ++l) {
        const int familia = lista.valor(l, QStringLiteral("CODIGO_FAMILIA")).toInt();
        // Either condition is enough: --familias 3 with --grupos 5:2 collects every row of family
        // 3 but, of family 5, just group 2.
        if (familias.contains(familia) ||
            pares.contains({familia, lista.valor(l, QStringLiteral("CODIGO_GRUPO")).toInt()}))
            linhas << l;
    }
    lista.aplicaSelecao(linhas, ListaSelecionavel::Acao::Marcar);
}

// Works as the group selection does, by vehicle code; a code that no row holds adds nothing and
// raises no error.
void marcaVeiculos(ListaVeiculosCarga &lista, const OpcoesCli &opcoes) {
    const QList<int> codigos =
        numeros(opcoes.valor(QStringLiteral("--veiculos")).value_or(QString()), QStringLiteral("--veiculos"));
    QVector<int> linhas;
    for (int l = 0; l < lista.rowCount(); ++l)
        if (codigos.contains(lista.codigo(l)))
            linhas << l;
    lista.aplicaSelecao(linhas, ListaSelecionavel::Acao::Marcar);
}

// Turns the outcome of a generated file into the exit code; the path is read and printed only when
// the file was written.
int imprimeResultado(const ResultadoRemessa &resultado, QTextStream &saida) {
    if (!resultado.gravado())
        return kFalha;
    saida << "Arquivo gerado: " << QDir::toNativeSeparators(resultado.caminho()) << Qt::endl;
    return 0;
}

} // namespace

int comandoCarga(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao) {
    const QString tipo = opcoes.posicional();
    const int empresa = opcoes.codigoEmpresa(banco);
    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    CargaInicial carga(banco, interacao, parametros, empresa, Configuracao().regional());

    if (tipo == QLatin1String("produtos")) {
        ListaGruposProdutos lista;
        lista.abre(banco);
        marcaGrupos(lista, opcoes);
        return imprimeResultado(carga.geraCargaProdutos(lista), saida);
    }
    if (tipo == QLatin1String("veiculos")) {
        ListaVeiculosCarga lista;
        lista.abre(banco);
        marcaVeiculos(lista, opcoes);
        // The planner of the company's layout chooses the route: a file when gerarComoEnviar is
        // off, otherwise one sending per vehicle.
        if (!parametros.planejador().aparencia().gerarComoEnviar)
            return imprimeResultado(carga.geraCargaVeiculos(lista), saida);
        // Ravex: each vehicle is sent by the trip-monitoring run, which tells its progress.
        MonitoramentoViagens monitoramento(banco, interacao);
        monitoramento.vCodigoEmpresa = empresa;
        monitoramento.abre();
        bool tudoEnviado = true;
        // The same monitoring object serves every call, with only the vehicle's code changed.
        // executa stands to the left of && so that it runs even after a failure; with the operands
        // swapped, one failed vehicle would keep the later ones from being sent. Results of true,
        // false, true mean three runs and an exit code of kFalha.
        carga.enviaVeiculos(lista, [&](int codigo) {
            monitoramento.vCodigoEquipamento = codigo;
            tudoEnviado = monitoramento.executa(MonitoramentoViagens::Acao::EnviaCarga) && tudoEnviado;
        });
        return tudoEnviado ? 0 : kFalha;
    }
    if (tipo == QLatin1String("clientes")) {
        // Without --de the period is the screen's: the last 360 days.
        Periodo periodo = opcoes.periodo(banco);
        // Only the start is replaced; an end date given on the command line still counts. An end
        // of 31/12/2023 gives a start of 05/01/2023.
        if (!opcoes.valor(QStringLiteral("--de")))
            periodo.de = periodo.ate.addDays(-360);
        return imprimeResultado(carga.geraCargaClientes(periodo.de, periodo.ate), saida);
    }
    throw Erro(QStringLiteral("Informe o que carregar: produtos, veiculos ou clientes."));
}
