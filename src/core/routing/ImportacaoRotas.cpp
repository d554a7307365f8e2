#include "routing/ImportacaoRotas.h"

#include "common/Erros.h"
#include "common/RotinasTexto.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "routing/TravaPedidos.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

const QString kMsgSucesso = QStringLiteral("Arquivo importado com sucesso!");
const QString kMsgInconsistencias = QStringLiteral(
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.");
const QString kMsgErro = QStringLiteral("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ");
const QString kMsgProgresso = QStringLiteral("Importando rotas...");

// The name of a file without any folder, whichever separator the name was written with.
QString semPasta(const QString &nome) {
    const qsizetype barra = std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\')));
    return barra < 0 ? nome : nome.mid(barra + 1);
}

// An order key the table can hold; any other number names no order.
std::optional<int> chavePedido(qint64 pedido) {
    if (pedido < 1 || pedido > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(pedido);
}

QString listaInteiros(const std::set<int> &valores) {
    return TextoMatrizNumeros(QList<qint64>(valores.cbegin(), valores.cend()));
}

// In the ERP's database an empty text is null and never equal to anything: a plate that is empty once
// trimmed or stripped (no plate, "-", blanks) matches no vehicle, also none whose own plate is empty.
QString comparacaoPlaca(ComparacaoPlaca comparacao) {
    switch (comparacao) {
    case ComparacaoPlaca::HifenComoBranco:
        return QStringLiteral("NULLIF(REPLACE(TRIM(E.NUMERO_PLACA), '-', ' '), '') = "
                              "NULLIF(REPLACE(TRIM(CAST(:placa AS varchar)), '-', ' '), '')");
    case ComparacaoPlaca::SemHifenNemBranco:
        break;
    }
    return QStringLiteral("NULLIF(REPLACE(REPLACE(E.NUMERO_PLACA, '-', ''), ' ', ''), '') = "
                          "NULLIF(REPLACE(REPLACE(CAST(:placa AS varchar), '-', ''), ' ', ''), '')");
}

// What the run knows of an order of the return: read once, locked, and kept up to date as the run links it.
struct EstadoPedido {
    QString situacao;
    QVariant romaneio; // the manifest the order belongs to, also one of this run; invalid when none
};

// ------------------------------------------------------------------------------------ checks of a stop

// A stop as its checks see it.
struct ParadaEmExame {
    const ParadaRota &parada;
    const EstadoPedido *pedido; // null when the order is not one of the company's
    int veiculo;                // vehicle of the route; 0 when its plate names no active vehicle
    const VarianteImportacao &variante;
};

// Why a stop is not linked. A stop of a route without a vehicle has no record of its own: the route's
// record already says why.
struct RecusaParada {
    QString descricao;
    bool registra = true;
};

using VerificacaoParada = std::optional<RecusaParada> (*)(const ParadaEmExame &);

std::optional<RecusaParada> pedidoDeOutraEmpresa(const ParadaEmExame &p) {
    if (p.pedido)
        return std::nullopt;
    return RecusaParada{QStringLiteral("O pedido não é da empresa selecionada.")};
}

std::optional<RecusaParada> pedidoJaEmRomaneio(const ParadaEmExame &p) {
    if (!p.pedido || !p.pedido->romaneio.isValid())
        return std::nullopt;
    return RecusaParada{QStringLiteral("O pedido já está vinculado ao romaneio ") +
                        QString::number(p.pedido->romaneio.toInt()) + QLatin1Char('.')};
}

std::optional<RecusaParada> pedidoCanceladoOuReprovado(const ParadaEmExame &p) {
    if (!p.pedido || (p.pedido->situacao != QLatin1String("C") && p.pedido->situacao != QLatin1String("R")))
        return std::nullopt;
    return RecusaParada{QStringLiteral("O pedido está cancelado ou reprovado.")};
}

std::optional<RecusaParada> rotaSemVeiculo(const ParadaEmExame &p) {
    if (!p.variante.paradaExigeVeiculo || p.veiculo >= 1)
        return std::nullopt;
    return RecusaParada{QString(), false};
}

std::optional<RecusaParada> recusadaPeloPlanejador(const ParadaEmExame &p) {
    if (p.parada.recusaPlanejador.isEmpty())
        return std::nullopt;
    return RecusaParada{p.parada.recusaPlanejador};
}

// The checks of a stop in the order they are made: the first that refuses the stop gives its record.
const VerificacaoParada kVerificacoesParada[] = {
    pedidoDeOutraEmpresa, pedidoJaEmRomaneio,     pedidoCanceladoOuReprovado,
    rotaSemVeiculo,       recusadaPeloPlanejador,
};

std::optional<RecusaParada> examinaParada(const ParadaEmExame &parada) {
    for (const VerificacaoParada verifica : kVerificacoesParada)
        if (auto recusa = verifica(parada))
            return recusa;
    return std::nullopt;
}

// ------------------------------------------------------------------------------ statements of a run

// What every row of one run shares, read once as the run starts.
struct DadosExecucao {
    QString modalidadeFrete; // CODIGO_MODALIDADE_FRETE of the manifests
    QString usuario;
    QDateTime agora; // the server's time of the run
};

DadosExecucao leDadosExecucao(const BancoDados &banco, int empresa, const VarianteImportacao &variante) {
    DadosExecucao dados;
    Consulta parametros(banco, QStringLiteral("SELECT P.FRETE_PADRAO FROM KOVRA_VEN.PARAMETROS P "
                                              "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    parametros.param(QStringLiteral("CODIGO_EMPRESA"), empresa).executa();
    dados.modalidadeFrete =
        parametros.proxima() ? parametros.texto(QStringLiteral("FRETE_PADRAO")) : QString();
    if (variante.modalidadeZeroQuandoVazia && dados.modalidadeFrete.trimmed().isEmpty())
        dados.modalidadeFrete = QStringLiteral("0");
    dados.usuario = UsuarioBanco(banco);
    dados.agora = DataHoraServidor(banco);
    return dados;
}

// The statements of one run, prepared once and bound again for each row they write; what the whole run
// shares is bound when they are built, the run's id as soon as its row is written.
class ComandosImportacao {
public:
    ComandosImportacao(const BancoDados &banco, int empresa, const VarianteImportacao &variante,
                       const DadosExecucao &dados);

    // Binds the new run's id into the manifests and links it owns.
    void defineRetorno(qint64 idRetorno);
    // The order update for the columns the stop sets, with the stop's own columns bound.
    Consulta &atualizacaoPedido(const ParadaRota &parada);

    Consulta insereRetorno;        // the run row; returns its id
    Consulta veiculo;              // the active vehicle of a plate
    Consulta insereRomaneio;       // one manifest per route; returns its number
    Consulta insereVinculo;        // one link per stop
    Consulta limpaInconsistencia;  // an order's earlier stored inconsistency
    Consulta insereInconsistencia; // a stored inconsistency
    Consulta removeRomaneio;       // a manifest left without stops
    Consulta transportadora;       // the carrier whose entity is the owner of a vehicle

private:
    const BancoDados &m_banco;
    const VarianteImportacao &m_variante;
    const DadosExecucao &m_dados;
    // One update per set of order columns a planner sets (one set for most planners).
    std::map<QString, std::unique_ptr<Consulta>> m_atualizacoes;
};

ComandosImportacao::ComandosImportacao(const BancoDados &banco, int empresa,
                                       const VarianteImportacao &variante, const DadosExecucao &dados)
    : insereRetorno(
          banco, QStringLiteral("INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, "
                                "CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)\n"
                                "VALUES (%1, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :NOME_ARQUIVO, 'F')\n"
                                "RETURNING ID_RETORNO_ROTEIRIZADOR")
                     .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR")))),
      veiculo(banco, QStringLiteral("SELECT E.CODIGO_EQUIPAMENTO FROM KOVRA_FRO.EQUIPAMENTO E\n"
                                    "WHERE ") +
                         comparacaoPlaca(variante.comparacaoPlaca) +
                         QStringLiteral("\nAND E.ATIVO_INATIVO = 'A'\nORDER BY E.CODIGO_EQUIPAMENTO")),
      insereRomaneio(
          banco,
          QStringLiteral(
              "INSERT INTO KOVRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
              "TIPO_TRANSPORTE, "
              "EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, "
              "CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, "
              "EM_EXPEDICAO, "
              "IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, "
              "PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
              "VALOR_PEDAGIO, KM_TOTAL_VIAGEM_ROTEIRIZACAO, ID_RETORNO_ROTEIRIZADOR, PLACA_VEICULO, "
              "SEQUENCIAL_TRANSPORTADORA)\n"
              "VALUES (%1, :CODIGO_EMPRESA, 0, :TIPO_TRANSPORTE, 0, 1, 0, 'L', 0, "
              ":CODIGO_MODALIDADE_FRETE, :FRETE, "
              "%2, %2, CAST(:KM_FINAL AS numeric), 0, 0, 0, 0, 0, 0, 0, 0, "
              "0, 0, 0, "
              "0, :USUARIO_VISTO, :CODIGO_VEICULO, CAST(:VALOR_PEDAGIO AS numeric), CAST(:KM_TOTAL AS "
              "numeric), "
              ":ID_RETORNO_ROTEIRIZADOR, :PLACA_VEICULO, :SEQUENCIAL_TRANSPORTADORA)\n"
              "RETURNING SEQUENCIAL_ROMANEIO")
              .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_ROMANEIO")),
                   ExpressaoRelogioServidor())),
      insereVinculo(
          banco,
          QStringLiteral("INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                         "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
                         "SEQUENCIAL_PEDIDO, CODIGO_ROTA_VISILOG)\n"
                         "VALUES (%1, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, "
                         "CAST(:ORDEM_CARREGAMENTO AS numeric), :SEQUENCIAL_PEDIDO, :CODIGO_ROTA_VISILOG)")
              .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO")))),
      limpaInconsistencia(banco,
                          QStringLiteral("DELETE FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
                                         "WHERE SEQUENCIAL_PEDIDO = CAST(:SEQUENCIAL_PEDIDO AS numeric)")),
      insereInconsistencia(
          banco,
          QStringLiteral("INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                         "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, "
                         "CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA)\n"
                         "VALUES (%1, :SEQUENCIAL_ROMANEIO, CAST(:SEQUENCIAL_PEDIDO AS numeric), "
                         ":DESCRICAO, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :PLACA)")
              .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON")))),
      removeRomaneio(banco,
                     QStringLiteral("DELETE FROM KOVRA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO")),
      transportadora(banco,
                     QStringLiteral("SELECT T.SEQUENCIAL_TRANSPORTADORA FROM KOVRA_VEN.TRANSPORTADORA T\n"
                                    "JOIN KOVRA_VEN.ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE\n"
                                    "JOIN KOVRA_FRO.PROPRIETARIO P ON P.CNPJ_CPF = E.CPF_CNPJ\n"
                                    "JOIN KOVRA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_PROPRIETARIO = "
                                    "P.CODIGO_PROPRIETARIO\n"
                                    "WHERE EQ.CODIGO_EQUIPAMENTO = :CODIGO_VEICULO\n"
                                    "ORDER BY T.SEQUENCIAL_TRANSPORTADORA")),
      m_banco(banco), m_variante(variante), m_dados(dados) {
    insereRetorno.param(QStringLiteral("CODIGO_EMPRESA"), empresa)
        .param(QStringLiteral("DATA_IMPORTACAO"), dados.agora);
    insereRomaneio.param(QStringLiteral("CODIGO_EMPRESA"), empresa)
        .param(QStringLiteral("TIPO_TRANSPORTE"), variante.tipoTransporte)
        .param(QStringLiteral("CODIGO_MODALIDADE_FRETE"), dados.modalidadeFrete)
        .param(QStringLiteral("FRETE"),
               variante.gravaFrete ? QVariant(QStringLiteral("E")) : QVariant(QMetaType::fromType<QString>()))
        .param(QStringLiteral("USUARIO_VISTO"), dados.usuario);
    insereVinculo.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    insereInconsistencia.param(QStringLiteral("CODIGO_EMPRESA"), empresa)
        .param(QStringLiteral("DATA_IMPORTACAO"),
               variante.inconsistenciaSemHora ? QDateTime(dados.agora.date(), QTime(0, 0)) : dados.agora);
}

void ComandosImportacao::defineRetorno(qint64 idRetorno) {
    insereRomaneio.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno);
    insereVinculo.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno);
}

Consulta &ComandosImportacao::atualizacaoPedido(const ParadaRota &parada) {
    QStringList colunas;
    if (m_variante.ordemNoPedido != OrdemNoPedido::Nenhuma)
        colunas << QStringLiteral("ORDEM_CARREGAMENTO");
    if (m_variante.ordemNoPedido == OrdemNoPedido::CarregamentoEEntrega)
        colunas << QStringLiteral("ORDEM_ENTREGA");
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const auto &extra : parada.colunasPedido) {
        if (!nomeValido.match(extra.first).hasMatch())
            throw Erro(QStringLiteral("Coluna inválida: ") + extra.first);
        colunas << extra.first.toUpper();
    }
    auto &consulta = m_atualizacoes[colunas.join(QLatin1Char(','))];
    if (!consulta) {
        QString sql =
            QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                           "USUARIO_INCLUSAO_ROMANEIO = :USUARIO, "
                           "DATA_INCLUSAO_ROMANEIO = :DATA_INCLUSAO");
        for (qsizetype i = 0; i < colunas.size(); ++i) {
            // The planner's sequence may carry decimals; the order keeps a whole position.
            const bool ordem = colunas[i].startsWith(QLatin1String("ORDEM_"));
            sql += QStringLiteral(", %1 = %2")
                       .arg(colunas[i], ordem ? QStringLiteral("CAST(:ORDEM AS numeric)")
                                              : QStringLiteral(":C%1").arg(i));
        }
        sql += QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
        consulta = std::make_unique<Consulta>(m_banco, sql);
        consulta->param(QStringLiteral("USUARIO"), m_dados.usuario)
            .param(QStringLiteral("DATA_INCLUSAO"), m_dados.agora);
    }
    const qsizetype primeiraExtra = colunas.size() - qsizetype(parada.colunasPedido.size());
    for (qsizetype i = 0; i < qsizetype(parada.colunasPedido.size()); ++i)
        consulta->param(QStringLiteral("C%1").arg(primeiraExtra + i), parada.colunasPedido[size_t(i)].second);
    return *consulta;
}

} // namespace

ImportacaoRotas::ImportacaoRotas(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao) {}

ResultadoImportacao ImportacaoRotas::processaRetorno(const QString &caminho, int empresa,
                                                     LeitorRotas &leitor) {
    // The whole file is read once before the run starts: a file that cannot be opened or read stops here,
    // with nothing written, and the bytes parsed are the bytes stored.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível abrir o arquivo ") + caminho + QStringLiteral(": ") +
                   arquivo.errorString());
    const QByteArray conteudo = arquivo.readAll();
    if (arquivo.error() != QFileDevice::NoError)
        throw Erro(QStringLiteral("Não foi possível ler o arquivo ") + caminho + QStringLiteral(": ") +
                   arquivo.errorString());
    return importa(conteudo, caminho, empresa, leitor);
}

ResultadoImportacao ImportacaoRotas::importa(const QByteArray &conteudo, const QString &nomeArquivo,
                                             int empresa, LeitorRotas &leitor) {
    m_inconsistencias.clear();
    m_contagem = 0;
    std::vector<RotaImportada> rotas;
    try {
        QBuffer origem;
        origem.setData(conteudo);
        origem.open(QIODevice::ReadOnly);
        rotas = leitor.le(origem);
    } catch (const RetornoRecusado &e) {
        m_interacao.informacao(e.motivo());
        m_interacao.erro(kMsgErro + e.mensagem());
        return {ResultadoImportacao::Situacao::Erro, 0};
    } catch (const Erro &e) {
        m_interacao.erro(kMsgErro + e.mensagem());
        return {ResultadoImportacao::Situacao::Erro, 0};
    }
    return executa(rotas, conteudo, semPasta(nomeArquivo), empresa, leitor);
}

// ----------------------------------------------------------------------------------------------- run

class ImportacaoRotas::Execucao : public ContextoImportacao {
public:
    // Reads what the run's rows share and prepares its statements.
    Execucao(ImportacaoRotas &importacao, int empresa, const VarianteImportacao &variante,
             ComplementoImportacao *complemento);
    ~Execucao() override {
        if (m_complemento)
            m_complemento->termina();
    }

    const BancoDados &banco() const override { return m_banco; }
    int empresa() const override { return m_empresa; }
    QDateTime agora() const override { return m_dados.agora; }
    QString usuario() const override { return m_dados.usuario; }
    int codigoVeiculo(const QString &placa, int romaneio) override;
    void registraInconsistencia(int romaneio, const QString &placa, const QString &descricao) override;

    // Writes the run row; returns its id.
    qint64 gravaRetorno(const QString &nomeArquivo);
    // Locks the orders of the return and reads what their checks need.
    void lePedidos(const std::vector<RotaImportada> &rotas);
    // The route's manifest, then each stop checked and, when nothing refuses it, linked.
    void gravaRota(const RotaImportada &rota);
    // The stored file and the renumbered deliveries of a run that found no inconsistency.
    void completaRetorno(const QByteArray &conteudo);

private:
    int codigoVeiculo(const QString &placa);
    int gravaRomaneio(const RotaImportada &rota, int veiculo);
    void vinculaParada(const ParadaRota &parada, int pedido, int romaneio);
    void registra(qint64 romaneio, qint64 pedido, const QString &placa, const QString &descricao);

    ImportacaoRotas &m_importacao;
    const BancoDados &m_banco;
    const int m_empresa;
    const VarianteImportacao &m_variante;
    ComplementoImportacao *const m_complemento;
    const DadosExecucao m_dados;
    ComandosImportacao m_comandos;
    qint64 m_idRetorno = 0;
    QHash<int, EstadoPedido> m_pedidos;
    QHash<QString, int> m_veiculos;      // vehicle of each plate already looked up; 0 when none
    std::vector<int> m_romaneiosCriados; // manifests of the run that are kept
};

ImportacaoRotas::Execucao::Execucao(ImportacaoRotas &importacao, int empresa,
                                    const VarianteImportacao &variante, ComplementoImportacao *complemento)
    : m_importacao(importacao), m_banco(importacao.m_banco), m_empresa(empresa), m_variante(variante),
      m_complemento(complemento), m_dados(leDadosExecucao(m_banco, empresa, variante)),
      m_comandos(m_banco, empresa, variante, m_dados) {
    if (m_complemento)
        m_complemento->inicia(*this);
}

int ImportacaoRotas::Execucao::codigoVeiculo(const QString &placa, int romaneio) {
    const int veiculo = codigoVeiculo(placa);
    if (veiculo == 0)
        registra(romaneio, 0, placa, QStringLiteral("Veículo não cadastrado."));
    return veiculo;
}

void ImportacaoRotas::Execucao::registraInconsistencia(int romaneio, const QString &placa,
                                                       const QString &descricao) {
    ++m_importacao.m_contagem;
    registra(romaneio, 0, placa, descricao);
}

qint64 ImportacaoRotas::Execucao::gravaRetorno(const QString &nomeArquivo) {
    m_idRetorno = m_comandos.insereRetorno.param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo)
                      .primeiroValor()
                      .toLongLong();
    m_comandos.defineRetorno(m_idRetorno);
    return m_idRetorno;
}

void ImportacaoRotas::Execucao::lePedidos(const std::vector<RotaImportada> &rotas) {
    // Every order of the return is locked before it is checked, all at once and in key order, so that
    // two runs sharing orders wait for each other instead of both linking them (and cannot lock each
    // other out). The checks then read the orders again in a statement of their own: only a statement
    // started after the lock was granted sees the manifest that another run has just committed.
    std::set<int> chaves;
    for (const RotaImportada &rota : rotas)
        for (const ParadaRota &parada : rota.paradas)
            if (const auto chave = chavePedido(parada.pedido))
                chaves.insert(*chave);
    if (chaves.empty())
        return;
    const QString lista = listaInteiros(chaves);
    travaPedidos(m_banco, lista, m_empresa, m_importacao.m_esperaBloqueioMs,
                 QStringLiteral("Importe o arquivo novamente quando o pedido for liberado."));
    Consulta le(m_banco, QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.SITUACAO, R.SEQUENCIAL_ROMANEIO\n"
                                        "FROM KOVRA_VEN.PEDIDO P\n"
                                        "LEFT JOIN KOVRA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
                                        "P.SEQUENCIAL_ROMANEIO\n"
                                        "WHERE P.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))\n"
                                        "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    le.param(QStringLiteral("PEDIDOS"), lista).param(QStringLiteral("CODIGO_EMPRESA"), m_empresa).executa();
    while (le.proxima()) {
        EstadoPedido estado;
        estado.situacao = le.texto(QStringLiteral("SITUACAO"));
        if (!le.nulo(QStringLiteral("SEQUENCIAL_ROMANEIO")))
            estado.romaneio = le.valor(QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt();
        m_pedidos.insert(le.inteiro(QStringLiteral("SEQUENCIAL_PEDIDO")), estado);
    }
}

int ImportacaoRotas::Execucao::codigoVeiculo(const QString &placa) {
    const auto achado = m_veiculos.constFind(placa);
    if (achado != m_veiculos.cend())
        return *achado;
    const QVariant codigo = m_comandos.veiculo.param(QStringLiteral("placa"), placa).primeiroValor();
    const int resultado = codigo.isValid() && !codigo.isNull() ? codigo.toInt() : 0;
    m_veiculos.insert(placa, resultado);
    return resultado;
}

int ImportacaoRotas::Execucao::gravaRomaneio(const RotaImportada &rota, int veiculo) {
    const QVariant semVeiculo =
        m_variante.veiculoNuloQuandoAusente ? QVariant(QMetaType::fromType<int>()) : QVariant(0);
    m_comandos.insereRomaneio
        .param(QStringLiteral("KM_FINAL"), m_variante.gravaQuilometragem ? rota.distanciaKm : 0.0)
        .param(QStringLiteral("KM_TOTAL"), m_variante.gravaQuilometragem
                                               ? QVariant(rota.distanciaKm)
                                               : QVariant(QMetaType::fromType<double>()))
        .param(QStringLiteral("VALOR_PEDAGIO"), m_variante.gravaPedagio
                                                    ? QVariant(rota.valorPedagio)
                                                    : QVariant(QMetaType::fromType<double>()))
        .param(QStringLiteral("CODIGO_VEICULO"), veiculo > 0 ? QVariant(veiculo) : semVeiculo);
    QVariant placa(QMetaType::fromType<QString>());
    QVariant transportadora(QMetaType::fromType<int>());
    if (m_variante.gravaPlacaETransportadora) {
        placa = rota.placa;
        if (veiculo > 0) {
            const QVariant achada =
                m_comandos.transportadora.param(QStringLiteral("CODIGO_VEICULO"), veiculo).primeiroValor();
            if (achada.isValid() && !achada.isNull())
                transportadora = achada.toInt();
        }
    }
    m_comandos.insereRomaneio.param(QStringLiteral("PLACA_VEICULO"), placa)
        .param(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), transportadora);
    const int romaneio = m_comandos.insereRomaneio.primeiroValor().toInt();
    m_romaneiosCriados.push_back(romaneio);
    return romaneio;
}

void ImportacaoRotas::Execucao::gravaRota(const RotaImportada &rota) {
    if (m_variante.rotaSemPlacaInconsistente && rota.placa.isEmpty()) {
        // The number drawn for the route names it in the record; no manifest is ever written under it.
        const auto numero = qint64(ProximoSequencial(m_banco, QStringLiteral("KOVRA_VEN.SQ_ROMANEIO")));
        ++m_importacao.m_contagem;
        registra(numero, 0, QString(),
                 QStringLiteral("Placa não Cadastrada para a Rota: ") + rota.codigoRota);
        return;
    }
    const int veiculo = codigoVeiculo(rota.placa);
    const int romaneio = gravaRomaneio(rota, veiculo);
    // The missing vehicle is told once per route; the stops it stops are counted below.
    if (veiculo == 0)
        registra(romaneio, 0, rota.placa, QStringLiteral("Veículo não cadastrado."));
    if (m_complemento)
        m_complemento->rotaGravada(*this, rota, romaneio);

    int vinculados = 0;
    for (const ParadaRota &parada : rota.paradas) {
        const auto chave = chavePedido(parada.pedido);
        const auto estado = chave ? m_pedidos.find(*chave) : m_pedidos.end();
        EstadoPedido *pedido = estado != m_pedidos.end() ? &estado.value() : nullptr;
        if (const auto recusa = examinaParada({parada, pedido, veiculo, m_variante})) {
            ++m_importacao.m_contagem;
            if (recusa->registra)
                registra(romaneio, parada.pedido,
                         m_variante.placaDaRotaNasInconsistencias ? rota.placa : parada.placa,
                         recusa->descricao);
            continue;
        }
        vinculaParada(parada, *chave, romaneio);
        pedido->romaneio = romaneio;
        ++vinculados;
    }

    if (vinculados == 0 && m_variante.removeRomaneioSemPedido) {
        m_comandos.removeRomaneio.param(QStringLiteral("ROMANEIO"), romaneio).executa();
        m_romaneiosCriados.pop_back();
    }
}

void ImportacaoRotas::Execucao::vinculaParada(const ParadaRota &parada, int pedido, int romaneio) {
    if (m_variante.vinculoExigeCodigoRota && !parada.codigoRotaVisilog.isValid())
        throw Erro(QStringLiteral("O pedido %1 veio sem o código da rota (PED_ROTA).").arg(pedido));
    double ordem = parada.ordemCarregamento;
    if (parada.ordemCarregamentoTexto) {
        const auto convertida = NumeroArquivo(*parada.ordemCarregamentoTexto);
        if (!convertida)
            throw Erro(QStringLiteral("'%1' não é um número válido (sequência do pedido %2).")
                           .arg(*parada.ordemCarregamentoTexto)
                           .arg(pedido));
        ordem = *convertida;
    }
    m_comandos.insereVinculo.param(QStringLiteral("PLACA"), parada.placa)
        .param(QStringLiteral("ORDEM_CARREGAMENTO"), ordem)
        .param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)
        .param(QStringLiteral("CODIGO_ROTA_VISILOG"), parada.codigoRotaVisilog.isValid()
                                                          ? parada.codigoRotaVisilog
                                                          : QVariant(QMetaType::fromType<QString>()))
        .executa();
    Consulta &atualiza = m_comandos.atualizacaoPedido(parada);
    atualiza.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio)
        .param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    if (m_variante.ordemNoPedido != OrdemNoPedido::Nenhuma)
        atualiza.param(QStringLiteral("ORDEM"), ordem);
    atualiza.executa();
    if (m_complemento)
        m_complemento->paradaVinculada(*this, parada, pedido);
}

void ImportacaoRotas::Execucao::registra(qint64 romaneio, qint64 pedido, const QString &placa,
                                         const QString &descricao) {
    auto &inconsistencias = m_importacao.m_inconsistencias;
    if (m_variante.gravaInconsistencias) {
        // An order carries only its latest inconsistency.
        if (pedido != 0) {
            m_comandos.limpaInconsistencia.param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido).executa();
            std::erase_if(inconsistencias, [pedido](const auto &i) { return i.pedido == pedido; });
        }
        m_comandos.insereInconsistencia.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio)
            .param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)
            .param(QStringLiteral("DESCRICAO"), descricao)
            .param(QStringLiteral("PLACA"), placa)
            .executa();
    }
    inconsistencias.push_back({romaneio, pedido, placa, descricao});
}

void ImportacaoRotas::Execucao::completaRetorno(const QByteArray &conteudo) {
    if (m_variante.guardaArquivo) {
        Consulta arquivo(m_banco,
                         QStringLiteral("UPDATE KOVRA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
                                        "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"));
        arquivo.param(QStringLiteral("ARQUIVO"), conteudo)
            .param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), m_idRetorno)
            .executa();
    }
    if (m_variante.ajustaOrdem && !m_romaneiosCriados.empty()) {
        Consulta ajusta(m_banco,
                        QStringLiteral("SELECT kovra_ven.pkg_romaneio_ajusta_sequencia_pedidos(R.NUMERO)\n"
                                       "FROM unnest(CAST(:ROMANEIOS AS integer[])) AS R(NUMERO)"));
        ajusta
            .param(QStringLiteral("ROMANEIOS"),
                   listaInteiros(std::set<int>(m_romaneiosCriados.begin(), m_romaneiosCriados.end())))
            .executa();
    }
}

ResultadoImportacao ImportacaoRotas::executa(const std::vector<RotaImportada> &rotas,
                                             const QByteArray &conteudo, const QString &nomeArquivo,
                                             int empresa, LeitorRotas &leitor) {
    const VarianteImportacao variante = leitor.variante();
    using Situacao = ResultadoImportacao::Situacao;
    // A session that is not connected is the caller's error, raised as before any run; only what fails
    // once the run has started is told to the user as the import's error.
    m_banco.db();
    auto falha = [this](const QString &motivo) {
        m_interacao.ocultaProgresso();
        m_interacao.erro(kMsgErro + motivo);
        return ResultadoImportacao{Situacao::Erro, 0};
    };

    qint64 idRetorno = 0;
    try {
        // The session may be the host's, with a transaction of its own already open: the run then works
        // inside it, behind a savepoint, so that giving the run up never undoes the host's work. Leaving
        // this block by an error undoes the run.
        GuardaTransacao guarda(m_banco, QStringLiteral("importacao_rotas"));
        Execucao execucao(*this, empresa, variante, leitor.complemento());
        idRetorno = execucao.gravaRetorno(nomeArquivo);
        execucao.lePedidos(rotas);
        const int totalRotas = int(rotas.size());
        for (int r = 0; r < totalRotas; ++r) {
            m_interacao.progresso(r, totalRotas, kMsgProgresso);
            execucao.gravaRota(rotas[size_t(r)]);
        }
        m_interacao.progresso(totalRotas, totalRotas, kMsgProgresso);

        if (m_contagem > 0 && variante.desfazComInconsistencia) {
            guarda.desfaz();
            m_interacao.ocultaProgresso();
            const QString erroDoLeitor = leitor.erroNoLugarDasInconsistencias();
            if (!erroDoLeitor.isEmpty()) {
                m_interacao.erro(erroDoLeitor);
                return {Situacao::Erro, 0};
            }
            m_interacao.erro(kMsgInconsistencias);
            return {Situacao::ComInconsistencias, 0};
        }
        // The stored file and the renumbered deliveries belong to the run: they are written before the
        // commit, so that a run is never listed without them, and a failure here leaves no run at all.
        if (m_contagem == 0)
            execucao.completaRetorno(conteudo);
        guarda.confirma();
    } catch (const Erro &e) {
        return falha(e.mensagem());
    } catch (const std::exception &e) {
        return falha(QString::fromUtf8(e.what()));
    }

    m_interacao.ocultaProgresso();
    if (m_contagem > 0) {
        m_interacao.erro(kMsgInconsistencias);
        return {Situacao::ComInconsistencias, idRetorno};
    }
    m_interacao.informacao(kMsgSucesso);
    return {Situacao::Gravado, idRetorno};
}
