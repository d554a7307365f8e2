#include "routing/ExportacaoPedidos.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ConsultasRemessa.h"
#include "routing/ListaPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindClientes.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindPedidos.h"
#include "routing/planejadores/pathfind/U_ExportacaoPathFindProdutos.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetClientes.h"
#include "routing/planejadores/roadnet/U_ExportacaoRoadnetPedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>

namespace {

const QString kPastaNaoConfigurada =
    QStringLiteral("É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
                   "\"Roteirização\". Por favor verifique.");

QString texto(const ListaPedidos &lista, int linha, const char *coluna) {
    const QVariant v = lista.valor(linha, QLatin1String(coluna));
    return v.isNull() ? QString() : v.toString();
}
double numero(const ListaPedidos &lista, int linha, const char *coluna) {
    return lista.valor(linha, QLatin1String(coluna)).toDouble();
}

struct ColunaVisilog {
    const char *titulo;
    double largura;
};
const ColunaVisilog kColunasPedidos[] = {{"Documento", 12},
                                         {"CNPJ Cliente", 15},
                                         {"Nome", 7},
                                         {"Dt. Registro", 15},
                                         {"Dt Prevista de Operacao", 26},
                                         {"Peso", 7},
                                         {"Volume", 9},
                                         {"Valor", 8},
                                         {"Tempo Servico", 16},
                                         {"Inicio Janela", 16},
                                         {"Fim Janela", 13},
                                         {"Endereco", 11},
                                         {"Numero", 9},
                                         {"Bairro", 9},
                                         {"Cidade", 9},
                                         {"Estado (UF)", 14},
                                         {"CEP", 6},
                                         {"Complemento", 14},
                                         {"Referencia", 13},
                                         {"Longitude", 12},
                                         {"Latitude", 11},
                                         {"Obs.", 7},
                                         {"Tipo Trans (D,I)", 19},
                                         {"Tipo Operacao", 16}};
const ColunaVisilog kColunasClientes[] = {{"ID_Entrada", 13},
                                          {"CNPJ", 7},
                                          {"Nome", 7},
                                          {"Endereco", 11},
                                          {"Numero", 9},
                                          {"Referencia", 13},
                                          {"Bairro", 9},
                                          {"Cidade", 9},
                                          {"Estado (UF)", 14},
                                          {"CEP", 6},
                                          {"Interface", 12},
                                          {"Complemento", 14},
                                          {"Latitude", 11},
                                          {"Longitude", 12},
                                          {"Tipo Transp (D,I)", 20},
                                          {"Dt. Registro", 15},
                                          {"Inicio Janela", 16},
                                          {"Fim Janela", 13},
                                          {"Tempo Servico", 16},
                                          {"Cod. Setor", 13},
                                          {"Descr. Setor", 15},
                                          {"Cod. SubSetor", 16},
                                          {"Descr. SubSetor", 18},
                                          {"Cod Regiao", 13},
                                          {"Descr. Regiao", 16},
                                          {"Obs.", 7},
                                          {"Endere. Transp", 17},
                                          {"Num. Transp", 14},
                                          {"CEP Transp", 13},
                                          {"Bairro Transp", 16},
                                          {"Cidade Transp", 16},
                                          {"Estado (UF) Transp", 21},
                                          {"Complemento Transp", 21},
                                          {"Nome Transp", 14},
                                          {"Latitude Transp", 18},
                                          {"Longitude Transp", 19}};

CelulaPlanilha t(const QString &s) {
    return CelulaPlanilha::deTexto(s);
}
CelulaPlanilha n(double v) {
    return CelulaPlanilha::deNumero(v);
}

} // namespace

QString completaEsquerda(const QString &texto, int n) {
    return texto.rightJustified(n, QLatin1Char(' ')).left(n);
}
QString completaDireita(const QString &texto, int n) {
    return texto.leftJustified(n, QLatin1Char(' ')).left(n);
}

QString formataNumeroRoteirizador(double valor, const ConfiguracaoRegional &regional) {
    const QString absoluto = QString::number(std::fabs(valor), 'f', 6);
    const QString inteira = absoluto.section(QLatin1Char('.'), 0, 0).rightJustified(9, QLatin1Char('0'));
    const QString resultado = inteira + regional.separadorDecimal + absoluto.section(QLatin1Char('.'), 1, 1);
    const bool zero = absoluto.count(QLatin1Char('0')) + 1 == absoluto.size();
    return valor < 0 && !zero ? QLatin1Char('-') + resultado : resultado;
}

QString carimboArquivo(const QDateTime &servidor, const ConfiguracaoRegional &regional) {
    QString texto = servidor.date().toString(regional.formatoDataCurta);
    if (servidor.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + servidor.time().toString(regional.formatoHoraLonga);
    return texto.remove(QLatin1Char('/'))
        .remove(QLatin1Char(':'))
        .replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString TPedidoRoteirizador::linha() const {
    return completaEsquerda(idCliente, 15) + completaEsquerda(numeroPedido, 15) +
           completaDireita(pedidoInativo, 1) + peso + volume;
}

QString TClienteRoteirizador::linha() const {
    return completaEsquerda(id, 15) + completaDireita(nome, 60) + completaDireita(endereco, 50) +
           completaDireita(cidade, 30) + completaDireita(estado, 20) + completaEsquerda(cep, 10) +
           completaEsquerda(telefone, 20) + completaEsquerda(fax, 20);
}

QList<CelulaPlanilha> TPedidoRastreador::celulas() const {
    const CelulaPlanilha data =
        DTPrevistaOperacao.isValid() ? CelulaPlanilha::deData(DTPrevistaOperacao) : CelulaPlanilha::vazia();
    return {t(Documento), t(CNPJCliente),  t(Nome),     t(QString()), data,         n(Peso),   n(Volume),
            n(Valor),     n(TempoServico), n(0),        n(0),         t(Endereco),  t(Numero), t(Bairro),
            t(Cidade),    t(EstadoUF),     t(CEP),      t(QString()), t(QString()), n(0),      n(0),
            t(QString()), t(QString()),    t(QString())};
}

QList<CelulaPlanilha> TClienteRastreador::celulas() const {
    QList<CelulaPlanilha> c{
        t(IDEntrada), t(CNPJ),      t(Nome),      t(Endereco),   t(Numero),    t(QString()), t(Bairro),
        t(Cidade),    t(EstadoUF),  t(CEP),       t(QString()),  t(QString()), n(0),         n(0),
        t(QString()), t(QString()), n(0),         n(0),          n(0),         t(QString()), t(QString()),
        t(QString()), t(QString()), t(CodRegiao), t(DescRegiao), t(QString())};
    for (int i = 0; i < 8; ++i)
        c << t(QString());
    c << n(0) << n(0);
    return c;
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
    switch (m_parametros.layout().value_or(0)) {
    case 1:
        return exportaGenerico(lista, marcadas);
    case 2:
        return exportaVisilog(lista, marcadas, reenvio);
    default:
        return exportaPlanejador(lista, marcadas);
    }
}

ExportacaoPedidos::Resultado ExportacaoPedidos::exportaGenerico(const ListaPedidos &lista,
                                                                const QVector<int> &marcadas) {
    if (marcadas.isEmpty())
        return {};
    QStringList linhasPedidos, linhasClientes, clientesVistos;
    QList<TPedidoRoadnet> marcas;
    for (int l : marcadas) {
        const TPedidoRoteirizador pedido{
            texto(lista, l, "CODIGO_CLIENTE"),
            texto(lista, l, "SEQUENCIAL_PEDIDO"),
            texto(lista, l, "PEDIDO_INATIVO"),
            formataNumeroRoteirizador(numero(lista, l, "TOTAL_PESO"), m_regional),
            formataNumeroRoteirizador(numero(lista, l, "TOTAL_QTDE"), m_regional),
            texto(lista, l, "SITUACAO"),
            QStringLiteral("E")};
        linhasPedidos << pedido.linha();
        marcas << TPedidoRoadnet{pedido.numeroPedido, pedido.situacaoPedido};
        const QString chaveCliente = completaEsquerda(pedido.idCliente, 15);
        if (!clientesVistos.contains(chaveCliente)) {
            clientesVistos << chaveCliente;
            linhasClientes << TClienteRoteirizador{pedido.idCliente,
                                                   texto(lista, l, "RAZAO_SOCIAL"),
                                                   texto(lista, l, "ENDERECO"),
                                                   texto(lista, l, "CIDADE"),
                                                   texto(lista, l, "ESTADO"),
                                                   texto(lista, l, "CEP"),
                                                   texto(lista, l, "TELEFONE"),
                                                   texto(lista, l, "FAX")}
                                  .linha();
        }
    }
    Resultado r;
    if (!linhasClientes.isEmpty())
        r.arquivos << geraArquivoTexto(linhasClientes, false);
    r.arquivos << geraArquivoTexto(linhasPedidos, true);
    atualizaPedidoIntegracao(marcas, QFileInfo(r.arquivos.last()).fileName());
    for (const TPedidoRoadnet &m : marcas)
        r.pedidosMarcados << m.numeroPedido.toInt();
    m_interacao.informacao(QStringLiteral("Arquivo gerado com sucesso!"));
    return r;
}

ExportacaoPedidos::Resultado ExportacaoPedidos::exportaVisilog(const ListaPedidos &lista,
                                                               const QVector<int> &marcadas, bool reenvio) {
    if (marcadas.isEmpty())
        return {};
    QList<QList<CelulaPlanilha>> linhasPedidos, linhasClientes;
    QList<TPedidoRoadnet> marcas;
    QList<TClienteRastreador> clientes;
    QStringList clientesVistos;
    Consulta integrado(m_banco,
                       QStringLiteral("SELECT SITUACAO_INTEGRACAO\nFROM KOVRA_VEN.CLIENTE_INTEGRACAO\n"
                                      "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    for (int l : marcadas) {
        TPedidoRastreador pedido;
        pedido.Documento = texto(lista, l, "SEQUENCIAL_PEDIDO");
        pedido.CNPJCliente = texto(lista, l, "CODIGO_CLIENTE");
        pedido.Nome = texto(lista, l, "NOME_FANTAZIA").left(50);
        pedido.DTPrevistaOperacao = lista.valor(l, QStringLiteral("DATA_ENTREGA")).toDate();
        pedido.Peso = numero(lista, l, "TOTAL_PESO");
        pedido.Volume = numero(lista, l, "TOTAL_QTDE");
        pedido.Valor = numero(lista, l, "VALOR_TOTAL");
        pedido.TempoServico = numero(lista, l, "TEMPO_SERVICO");
        pedido.Endereco = texto(lista, l, "ENDERECO").left(50);
        pedido.Numero = texto(lista, l, "NUMERO"); // the sent list has no NUMERO: empty on re-sending
        pedido.Bairro = texto(lista, l, "BAIRRO").left(30);
        pedido.Cidade = texto(lista, l, "CIDADE").left(30);
        pedido.EstadoUF = texto(lista, l, "UF");
        pedido.CEP = texto(lista, l, "CEP");
        pedido.situacaoPedido = texto(lista, l, "SITUACAO");
        linhasPedidos << pedido.celulas();
        marcas << TPedidoRoadnet{pedido.Documento, pedido.situacaoPedido};

        const QString codigo = pedido.CNPJCliente;
        if (clientesVistos.contains(codigo))
            continue;
        QString entrada = QStringLiteral("A");
        if (!reenvio) {
            integrado.param(QStringLiteral("CODIGO_CLIENTE"), codigo.toDouble()).executa();
            const bool temLinha = integrado.proxima();
            if (temLinha && integrado.texto(QStringLiteral("SITUACAO_INTEGRACAO")) != QLatin1String("P"))
                continue; // already sent and unchanged
            entrada = temLinha ? QStringLiteral("A") : QStringLiteral("I");
        }
        clientesVistos << codigo;
        TClienteRastreador cliente;
        cliente.IDEntrada = entrada;
        cliente.CNPJ = codigo;
        cliente.Nome = texto(lista, l, "RAZAO_SOCIAL").left(50);
        cliente.Endereco = pedido.Endereco;
        cliente.Numero = pedido.Numero;
        cliente.Bairro = pedido.Bairro;
        cliente.Cidade = pedido.Cidade;
        cliente.EstadoUF = pedido.EstadoUF;
        cliente.CEP = pedido.CEP;
        cliente.CodRegiao = texto(lista, l, "SEQUENCIAL_REGIAO_VENDA");
        cliente.DescRegiao = texto(lista, l, "NOME").left(30);
        clientes << cliente;
        linhasClientes << cliente.celulas();
    }
    // A workbook the user chose not to overwrite is not written, and what it would have carried is not
    // marked: the run ends there, as when a workbook cannot be saved.
    Resultado r;
    QString nome;
    if (!clientes.isEmpty()) {
        nome = planilhaOuFim(linhasClientes, false);
        r.arquivos << QDir(pastaConfigurada()).filePath(nome);
        atualizaClienteIntegracao(clientes, nome);
    }
    nome = planilhaOuFim(linhasPedidos, true);
    r.arquivos << QDir(pastaConfigurada()).filePath(nome);
    atualizaPedidoIntegracao(marcas, nome);
    for (const TPedidoRoadnet &m : marcas)
        r.pedidosMarcados << m.numeroPedido.toInt();
    m_interacao.informacao(QStringLiteral("Arquivo gerado com sucesso!"));
    return r;
}

ExportacaoPedidos::Resultado ExportacaoPedidos::exportaPlanejador(const ListaPedidos &lista,
                                                                  const QVector<int> &marcadas) {
    const QString pasta = pastaConfigurada();
    QList<TPedidoRoadnet> marcas;
    for (int l : marcadas)
        marcas << TPedidoRoadnet{texto(lista, l, "SEQUENCIAL_PEDIDO"), texto(lista, l, "SITUACAO")};
    // The files and the marks hold the same orders: the ticked rows the grid shows.
    if (preencheClausulaInPedidos(lista, marcadas) == 0) {
        m_interacao.ocultaProgresso();
        recusaOperacao(m_interacao,
                       QStringLiteral("É necessário selecionar ao menos um pedido. Por favor verifique."));
    }
    Resultado r;
    QString caminhoClientes, caminhoPedidos, caminhoItens, caminhoProdutos;
    if (m_parametros.layout() == 5) {
        geraRemessaClienteRoadnet(m_banco, m_interacao, pasta, m_empresa, ConsultaClientes::remessa(),
                                  caminhoClientes);
        geraRemessaPedidoRoadnet(m_banco, m_interacao, m_regional, pasta, m_empresa, caminhoPedidos,
                                 &caminhoItens);
        r.arquivos << caminhoClientes << caminhoPedidos << caminhoItens;
    } else {
        geraRemessaClientePathFind(m_banco, m_interacao, pasta, m_empresa, ConsultaClientes::remessa(),
                                   caminhoClientes);
        geraRemessaProdutoPathFind(m_banco, m_interacao, pasta, m_empresa, TipoRemessaProduto::Remessa,
                                   caminhoProdutos);
        geraRemessaPedidoPathFind(m_banco, m_interacao, pasta, m_empresa, caminhoPedidos);
        r.arquivos << caminhoClientes << caminhoProdutos << caminhoPedidos;
    }
    atualizaPedidoIntegracao(marcas, caminhoPedidos);
    for (const TPedidoRoadnet &m : marcas)
        r.pedidosMarcados << m.numeroPedido.toInt();
    return r;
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

QString ExportacaoPedidos::planilhaOuFim(const QList<QList<CelulaPlanilha>> &linhas, bool pedidos) {
    const auto nome = geraPlanilha(linhas, pedidos);
    if (!nome) {
        m_interacao.ocultaProgresso();
        throw AbortoSilencioso();
    }
    return *nome;
}

QString ExportacaoPedidos::geraArquivoTexto(const QStringList &linhas, bool pedidos) {
    const QString pasta = pastaConfigurada();
    criaPastaExportacao(pasta);
    m_interacao.progresso(0, int(linhas.size()), QStringLiteral("..."));
    const QString nome =
        nomeArquivo(pasta, pedidos ? QStringLiteral("PED") : QStringLiteral("CLI"), QStringLiteral(".txt"));
    const QString rotulo = QStringLiteral("Gerando Arquivo ") + nome + QStringLiteral("...");
    m_interacao.progresso(0, int(linhas.size()), rotulo);
    const QString caminho = QDir(pasta).filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Erro(QStringLiteral("Não foi possível criar o arquivo ") + QDir::toNativeSeparators(caminho) +
                   QStringLiteral(": ") + arquivo.errorString());
    ArquivoTextoAnsi texto(arquivo);
    for (int i = 0; i < linhas.size(); ++i) {
        texto.escreveLinha(linhas[i]);
        m_interacao.progresso(i + 1, int(linhas.size()), rotulo);
    }
    texto.conclui();
    arquivo.close();
    return caminho;
}

std::optional<QString> ExportacaoPedidos::geraPlanilha(const QList<QList<CelulaPlanilha>> &linhas,
                                                       bool pedidos) {
    const QString pasta = pastaConfigurada();
    criaPastaExportacao(pasta);
    m_interacao.progresso(0, int(linhas.size()), QStringLiteral("..."));
    const QString nome =
        nomeArquivo(pasta, pedidos ? QStringLiteral("PED") : QStringLiteral("CLI"), QStringLiteral(".xls"));
    const QString rotulo = QStringLiteral("Gerando Arquivo ") + nome + QStringLiteral("...");
    m_interacao.progresso(0, int(linhas.size()), rotulo);
    const QString caminho = QDir(pasta).filePath(nome);
    if (QFileInfo::exists(caminho) &&
        !m_interacao.pergunta(
            QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?")))
        return std::nullopt;
    QList<ColunaPlanilha> colunas;
    if (pedidos)
        for (const ColunaVisilog &c : kColunasPedidos)
            colunas.append({QString::fromUtf8(c.titulo), c.largura});
    else
        for (const ColunaVisilog &c : kColunasClientes)
            colunas.append({QString::fromUtf8(c.titulo), c.largura});
    std::unique_ptr<Planilha> planilha;
    try {
        planilha = std::make_unique<Planilha>(
            caminho, pedidos ? QStringLiteral("Pedidos_xls") : QStringLiteral("Clientes_xls"), colunas,
            linhas.size());
    } catch (const ErroGravacaoPlanilha &) {
        m_interacao.aviso(QStringLiteral("Erro ao Salvar o arquivo no caminho ") +
                          QDir::toNativeSeparators(caminho));
        throw AbortoSilencioso();
    } catch (const Erro &) {
        m_interacao.aviso(QStringLiteral("Erro ao abrir o Excel"));
        throw;
    }
    for (int i = 0; i < linhas.size(); ++i) {
        planilha->escreveLinha(linhas[i]);
        m_interacao.progresso(i + 1, int(linhas.size()), rotulo);
    }
    try {
        planilha->salva();
    } catch (const ErroGravacaoPlanilha &) {
        // A workbook that was not saved must not mark its orders as sent: they never reached the planner.
        m_interacao.aviso(QStringLiteral("Erro ao Salvar o arquivo no caminho ") +
                          QDir::toNativeSeparators(caminho));
        throw AbortoSilencioso();
    }
    return nome;
}
