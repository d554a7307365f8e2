#include "routing/ExportacaoPedidos.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ListaPedidos.h"
#include "routing/planejadores/visilog/PlanejadorVisilog.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kPastaNaoConfigurada =
    QStringLiteral("É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
                   "\"Roteirização\". Por favor verifique.");

} // namespace

QString carimboArquivo(const QDateTime &servidor, const ConfiguracaoRegional &regional) {
    QString texto = servidor.date().toString(regional.formatoDataCurta);
    if (servidor.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + servidor.time().toString(regional.formatoHoraLonga);
    return texto.remove(QLatin1Char('/'))
        .remove(QLatin1Char(':'))
        .replace(QLatin1Char(' '), QLatin1Char('_'));
}

AtualizacaoListas::AtualizacaoListas(std::function<void()> atualiza, int intervaloMs)
    : m_atualiza(std::move(atualiza)), m_intervalo(intervaloMs) {
    m_relogio.start();
}

AtualizacaoListas::~AtualizacaoListas() {
    if (m_atualiza && m_pendente) {
        try {
            m_atualiza();
        } catch (...) {
            // the run's own error, if any, is the one the user must see
        }
    }
}

void AtualizacaoListas::talvez() {
    m_pendente = true;
    if (!m_atualiza || m_relogio.elapsed() < m_intervalo)
        return;
    m_atualiza();
    m_relogio.restart();
    m_pendente = false;
}

ExportacaoPedidos::ExportacaoPedidos(const BancoDados &banco, Interacao &interacao,
                                     const ParametrosRoteirizacao &parametros, int codigoEmpresa,
                                     ConfiguracaoRegional regional)
    : m_banco(banco), m_interacao(interacao), m_parametros(parametros), m_empresa(codigoEmpresa),
      m_regional(std::move(regional)) {}

ExportacaoPedidos::~ExportacaoPedidos() = default;

ExportacaoPedidos::Resultado ExportacaoPedidos::exportaPedidosPendentes(const ListaPedidos &lista,
                                                                        const QVector<int> &visiveis) {
    return exporta(lista, visiveis, false);
}

ExportacaoPedidos::Resultado ExportacaoPedidos::reenviaPedidosEnviados(const ListaPedidos &lista,
                                                                       const QVector<int> &visiveis) {
    return exporta(lista, visiveis, true);
}

ExportacaoPedidos::Resultado ExportacaoPedidos::exporta(const ListaPedidos &lista,
                                                        const QVector<int> &visiveis, bool reenvio) {
    const QString pergunta =
        reenvio ? QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?")
                : QStringLiteral("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos "
                                 "selecionados?");
    if (!m_interacao.pergunta(pergunta))
        return {};
    QVector<int> marcadas;
    for (int linha : visiveis)
        if (lista.selecionado(linha))
            marcadas << linha;
    Resultado r = planejador().exporta(*this, lista, marcadas, reenvio);
    if (r.marcas.isEmpty())
        return r;
    atualizaPedidoIntegracao(r.marcas, r.nomeMarcacao);
    for (const TPedidoRoadnet &m : std::as_const(r.marcas))
        r.pedidosMarcados << m.numeroPedido.toInt();
    if (!r.mensagemFinal.isEmpty())
        m_interacao.informacao(r.mensagemFinal);
    return r;
}

ExportacaoPedidos::Resultado ExportacaoPedidos::enviaPedidos(const ListaPedidos &pendentes) {
    const QVector<int> marcadas = pendentes.linhasSelecionadas();
    if (preencheClausulaInPedidos(pendentes, marcadas) == 0) {
        m_interacao.ocultaProgresso();
        m_interacao.aviso(QStringLiteral("É necessário selecionar ao menos um pedido. Por favor verifique."));
        throw AbortoSilencioso();
    }
    return planejador().exporta(*this, pendentes, marcadas, false);
}

int ExportacaoPedidos::preencheClausulaInPedidos(const ListaPedidos &lista, const QVector<int> &linhas) {
    LimpaClausulaIn(m_banco, 1);
    if (!lista.aberta() || lista.rowCount() == 0)
        return 0;
    int n = 0;
    for (int l : linhas) {
        InsereClausulaIn(m_banco, 1, lista.valor(l, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt());
        ++n;
    }
    return n;
}

void ExportacaoPedidos::atualizaPedidoIntegracao(const QList<TPedidoRoadnet> &pedidos,
                                                 const QString &nomeArquivo) {
    AtualizacaoListas atualizacao(atualizaListas);
    const QString sql =
        QStringLiteral("WITH ATUALIZADO AS (\n"
                       "UPDATE KOVRA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO,\n"
                       "SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
                       "WHERE SEQUENCIAL_PEDIDO = CAST(:SEQUENCIAL_PEDIDO AS integer) RETURNING 1)\n"
                       "INSERT INTO KOVRA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO,\n"
                       "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)\n"
                       "SELECT CAST(:ID_PEDIDO_INTEGRACAO AS numeric), CAST(:SEQUENCIAL_PEDIDO AS numeric),\n"
                       "CAST(:SITUACAO_PEDIDO AS varchar), CAST(:SITUACAO_INTEGRACAO AS varchar),\n"
                       "CAST(:NOME_ARQUIVO AS varchar)\n"
                       "WHERE NOT EXISTS (SELECT 1 FROM ATUALIZADO)");
    for (const TPedidoRoadnet &p : pedidos) {
        // A statement of its own for each order: a plan kept across the run would be the plan for the
        // table as it was at the first order, which a first large export outgrows as it writes.
        Consulta grava(m_banco, sql);
        grava
            .param(QStringLiteral("ID_PEDIDO_INTEGRACAO"),
                   ProximoSequencial(m_banco, QStringLiteral("KOVRA_VEN.SQ_PEDIDO_INTEGRACAO")))
            .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo.left(100))
            .param(QStringLiteral("SEQUENCIAL_PEDIDO"), p.numeroPedido.trimmed().toDouble())
            .param(QStringLiteral("SITUACAO_PEDIDO"), p.situacaoPedido)
            .param(QStringLiteral("SITUACAO_INTEGRACAO"), p.situacaoIntegracao);
        grava.executa();
        atualizacao.talvez();
    }
}

void ExportacaoPedidos::atualizaClienteIntegracao(const QList<TClienteRastreador> &clientes,
                                                  const QString &nomeArquivo) {
    Consulta grava(
        m_banco,
        QStringLiteral("WITH ATUALIZADO AS (\n"
                       "UPDATE KOVRA_VEN.CLIENTE_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO,\n"
                       "NOME_ARQUIVO = :NOME_ARQUIVO\n"
                       "WHERE CODIGO_CLIENTE = CAST(:CODIGO_CLIENTE AS integer) RETURNING 1)\n"
                       "INSERT INTO KOVRA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE,\n"
                       "SITUACAO_INTEGRACAO, NOME_ARQUIVO)\n"
                       "SELECT CAST(:ID_CLIENTE_INTEGRACAO AS numeric), CAST(:CODIGO_CLIENTE AS numeric),\n"
                       "CAST(:SITUACAO_INTEGRACAO AS varchar), CAST(:NOME_ARQUIVO AS varchar)\n"
                       "WHERE NOT EXISTS (SELECT 1 FROM ATUALIZADO)"));
    for (const TClienteRastreador &c : clientes) {
        grava
            .param(QStringLiteral("ID_CLIENTE_INTEGRACAO"),
                   ProximoSequencial(m_banco, QStringLiteral("KOVRA_VEN.SQ_CLIENTE_INTEGRACAO")))
            .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo.left(100))
            .param(QStringLiteral("CODIGO_CLIENTE"), c.CNPJ)
            .param(QStringLiteral("SITUACAO_INTEGRACAO"), c.situacaoIntegracao)
            .executa();
    }
}

QString ExportacaoPedidos::pastaConfigurada() {
    const QString pasta = m_parametros.caminhoExportacao();
    if (pasta.trimmed().isEmpty()) {
        m_interacao.ocultaProgresso();
        recusaOperacao(m_interacao, kPastaNaoConfigurada);
    }
    return pasta;
}

QString ExportacaoPedidos::nomeArquivo(const QString &pasta, const QString &prefixo,
                                       const QString &extensao) {
    // The name carries the server's second: a file of that name is another export of the same second,
    // whose orders are already marked. The clock is read again once the second has passed, so that the
    // new file never replaces it.
    QString nome;
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        if (tentativa > 0)
            QThread::msleep(1000);
        nome = prefixo + carimboArquivo(DataHoraServidor(m_banco), m_regional) + extensao;
        if (!QFileInfo::exists(QDir(pasta).filePath(nome)))
            break;
    }
    return nome;
}

ExportacaoPedidos::ArquivoExportacao ExportacaoPedidos::preparaArquivo(const QString &prefixo,
                                                                       const QString &extensao, int total) {
    ArquivoExportacao a;
    a.pasta = pastaConfigurada();
    criaPastaExportacao(a.pasta);
    m_interacao.progresso(0, total, QStringLiteral("..."));
    a.nome = nomeArquivo(a.pasta, prefixo, extensao);
    a.caminho = QDir(a.pasta).filePath(a.nome);
    a.rotulo = QStringLiteral("Gerando Arquivo ") + a.nome + QStringLiteral("...");
    m_interacao.progresso(0, total, a.rotulo);
    return a;
}
