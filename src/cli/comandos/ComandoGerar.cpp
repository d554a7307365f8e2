#include "OpcoesCli.h"
#include "comandos/Comandos.h"

#include "common/Configuracao.h"
#include "common/Erros.h"
#include "common/Interacao.h"
#include "registration/ConsultaClienteSefaz.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"
#include "routing/ParametrosRoteirizacao.h"

#include <QDir>

namespace {

// The rows of the orders given by --pedidos N,N,...; raises Erro for an order the list does not hold.
QVector<int> linhasDosPedidos(const ListaPedidos &lista, const QString &pedidos, const QString &nomeLista,
                              int empresa) {
    QVector<int> linhas;
    for (const QString &texto : pedidos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int linha = -1;
        for (int l = 0; l < lista.rowCount() && linha < 0; ++l)
            if (lista.valor(l, QStringLiteral("SEQUENCIAL_PEDIDO")).toString() == texto.trimmed())
                linha = l;
        if (linha < 0)
            throw Erro(QStringLiteral("O pedido %1 não está na lista de pedidos %2 da empresa %3 no período.")
                           .arg(texto.trimmed(), nomeLista)
                           .arg(empresa));
        linhas << linha;
    }
    return linhas;
}

void imprimeResultado(const ExportacaoPedidos::Resultado &resultado, QTextStream &saida) {
    // A planner served by a web service writes no file.
    if (!resultado.arquivos.isEmpty())
        saida << "Arquivos gerados:" << Qt::endl;
    for (const QString &arquivo : resultado.arquivos)
        saida << "  " << QDir::toNativeSeparators(arquivo) << Qt::endl;
    QStringList marcados;
    for (int p : resultado.pedidosMarcados)
        marcados << QString::number(p);
    saida << "Pedidos marcados como enviados (" << marcados.size()
          << "): " << marcados.join(QStringLiteral(", ")) << Qt::endl;
}

// The clients' registration check of a first export, each result line printed as it comes.
void consultaClientesSefaz(const BancoDados &banco, ListaPedidos &lista, QTextStream &saida,
                           Interacao &interacao) {
    if (!ConsultaClienteSefaz::existePedidoParaConsulta(lista))
        return;
    saida << "Consulta Cliente Sefaz:" << Qt::endl;
    struct Impressao : AcompanhamentoConsulta {
        QTextStream &saida;
        Interacao &interacao;
        Impressao(QTextStream &s, Interacao &i) : saida(s), interacao(i) {}
        // The count only: the heading above names the step.
        void consultaAvancou(int posicao, int maximo, const QString &) override {
            interacao.progresso(posicao, maximo, QString());
        }
        void consultaRespondeu(const ResultadoConsultaCliente &r) override {
            // through the terminal's Interacao, which clears the progress line first
            interacao.informacao(QStringLiteral("  Pedido ") + QString::number(r.pedido, 'f', 0) +
                                 QStringLiteral("  Cliente ") + r.cliente + QStringLiteral("  ") +
                                 r.situacao + QStringLiteral("  Bloqueado: ") + r.bloqueado);
        }
    } impressao(saida, interacao);
    ConsultaClienteSefaz consulta(banco);
    consulta.acompanhaCom(&impressao);
    consulta.consultarDadosSefaz(lista);
    interacao.ocultaProgresso();
}

} // namespace

int comandoGerar(const BancoDados &banco, const OpcoesCli &opcoes, QTextStream &saida, Interacao &interacao) {
    const QString nomeLista = opcoes.valor(QStringLiteral("--lista")).value_or(QStringLiteral("pendentes"));
    const auto tipo = tipoListaPorNome(nomeLista);
    if (!tipo || *tipo == TipoListaPedidos::Inconsistentes)
        throw Erro(QStringLiteral("Lista desconhecida: ") + nomeLista +
                   QStringLiteral(" (use pendentes ou enviados)."));
    const auto pedidos = opcoes.valor(QStringLiteral("--pedidos"));
    const bool todos = opcoes.possui(QStringLiteral("--todos"));
    if (!pedidos && !todos)
        throw Erro(QStringLiteral("Informe os pedidos com --pedidos N,N,... ou --todos."));
    const Periodo periodo = opcoes.periodo(banco);
    const int empresa = opcoes.codigoEmpresa(banco);

    ParametrosRoteirizacao parametros;
    parametros.abre(banco, empresa);
    ListaPedidos lista(*tipo);
    lista.abre(banco, empresa, periodo.de, periodo.ate);
    // The command line's "grid" shows every row of the list; the orders asked for are ticked.
    QVector<int> linhas;
    for (int l = 0; l < lista.rowCount(); ++l)
        linhas << l;
    const QVector<int> marcar = todos ? linhas : linhasDosPedidos(lista, *pedidos, nomeLista, empresa);
    lista.aplicaSelecao(marcar, ListaSelecionavel::Acao::Marcar);

    ExportacaoPedidos exportacao(banco, interacao, parametros, empresa, Configuracao().regional());
    // As "Gerar" on the pending tab: the orders of clients found blocked are unticked before the export.
    if (*tipo == TipoListaPedidos::Pendentes && !parametros.planejador().enviaPorServico()) {
        // A folder the files cannot go to ends the command before any client is queried.
        exportacao.confirmaPastaExportacao();
        consultaClientesSefaz(banco, lista, saida, interacao);
    }
    // A planner that takes the orders through a service is handed the ticked pending orders.
    const ExportacaoPedidos::Resultado resultado =
        parametros.planejador().enviaPorServico() ? exportacao.enviaPedidos(lista)
        : *tipo == TipoListaPedidos::Pendentes    ? exportacao.exportaPedidosPendentes(lista, linhas)
                                                  : exportacao.reenviaPedidosEnviados(lista, linhas);
    if (resultado.pedidosMarcados.isEmpty()) {
        saida << "Nenhum pedido foi marcado como enviado." << Qt::endl;
        return kFalha;
    }
    imprimeResultado(resultado, saida);
    return 0;
}
