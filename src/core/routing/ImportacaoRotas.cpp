#include "routing/ImportacaoRotas.h"

#include "common/Erros.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace {

const QString kMsgSucesso = QStringLiteral("Arquivo importado com sucesso!");
const QString kMsgInconsistencias = QStringLiteral(
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.");
const QString kMsgErro = QStringLiteral("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ");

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
    QStringList partes;
    partes.reserve(qsizetype(valores.size()));
    for (int v : valores)
        partes << QString::number(v);
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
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

} // namespace

// What the run knows of an order of the return: read once, locked, and kept up to date as the run links it.
struct ImportacaoRotas::EstadoPedido {
    QString situacao;
    QVariant romaneio; // the existing manifest the order belongs to; invalid when none
};

ImportacaoRotas::ImportacaoRotas(const BancoDados &banco, Interacao &interacao)
    : m_banco(banco), m_interacao(interacao) {}

double ImportacaoRotas::processaRetorno(const QString &caminho, int empresa, LeitorRotas &leitor) {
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

double ImportacaoRotas::importa(const QByteArray &conteudo, const QString &nomeArquivo, int empresa,
                                LeitorRotas &leitor) {
    m_inconsistencias.clear();
    m_contagem = 0;
    std::vector<RotaImportada> rotas;
    try {
        QBuffer origem;
        origem.setData(conteudo);
        origem.open(QIODevice::ReadOnly);
        rotas = leitor.le(origem);
    } catch (const Erro &e) {
        m_interacao.erro(kMsgErro + e.mensagem());
        return ImportacaoRotas::kErro;
    }
    return executa(rotas, conteudo, semPasta(nomeArquivo), empresa, leitor.variante());
}

void ImportacaoRotas::travaPedidos(const QString &lista, int empresa) {
    // An ERP user editing one of the orders holds its row: the run waits for it a bounded time, then
    // ends naming the order, instead of freezing the screen with no word.
    auto defineEspera = [this](const QString &valor) {
        Consulta(m_banco, QStringLiteral("SELECT set_config('lock_timeout', :VALOR, true)"))
            .param(QStringLiteral("VALOR"), valor)
            .primeiroValor();
    };
    const QString anterior = Consulta(m_banco, QStringLiteral("SELECT current_setting('lock_timeout')"))
                                 .primeiroValor()
                                 .toString();
    defineEspera(QString::number(m_esperaBloqueioMs) + QStringLiteral("ms"));
    const QString pedidos = QStringLiteral("FROM KOVRA_VEN.PEDIDO P\n"
                                           "WHERE P.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))\n"
                                           "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
    Consulta trava(m_banco, QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO ") + pedidos +
                                QStringLiteral("ORDER BY P.SEQUENCIAL_PEDIDO FOR UPDATE"));
    trava.param(QStringLiteral("PEDIDOS"), lista).param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    try {
        trava.executaProtegida();
    } catch (const ErroBanco &) {
        // Which order is held: the first one that cannot be locked without waiting.
        Consulta bloqueado(
            m_banco, QStringLiteral("WITH LIVRES AS (SELECT P.SEQUENCIAL_PEDIDO ") + pedidos +
                         QStringLiteral("FOR UPDATE SKIP LOCKED)\nSELECT P.SEQUENCIAL_PEDIDO ") + pedidos +
                         QStringLiteral("AND P.SEQUENCIAL_PEDIDO NOT IN (SELECT "
                                        "SEQUENCIAL_PEDIDO FROM LIVRES)\n"
                                        "ORDER BY P.SEQUENCIAL_PEDIDO"));
        bloqueado.param(QStringLiteral("PEDIDOS"), lista).param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        const QVariant pedido = bloqueado.primeiroValor();
        if (!pedido.isValid())
            throw;
        throw Erro(QStringLiteral("O pedido %1 está em uso por outro usuário. Importe o arquivo novamente "
                                  "quando o pedido for liberado.")
                       .arg(pedido.toLongLong()));
    }
    defineEspera(anterior);
}

double ImportacaoRotas::executa(const std::vector<RotaImportada> &rotas, const QByteArray &conteudo,
                                const QString &nomeArquivo, int empresa, const VarianteImportacao &variante) {
    // The session may be the host's, with a transaction of its own already open: the run then works
    // inside it, behind a savepoint, so that giving the run up never undoes the host's work.
    const bool transacaoPropria = !m_banco.transacaoAberta();
    const QString pontoRetorno = QStringLiteral("importacao_rotas");
    auto desfazExecucao = [&] {
        try {
            if (transacaoPropria) {
                m_banco.desfaz();
            } else {
                executaSql(m_banco, QStringLiteral("ROLLBACK TO SAVEPOINT ") + pontoRetorno);
                executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT ") + pontoRetorno);
            }
        } catch (const std::exception &) {
            // A session that died takes its transaction with it.
        }
    };

    double idRetorno = 0;
    try {
        if (transacaoPropria)
            m_banco.iniciaTransacao();
        else
            executaSql(m_banco, QStringLiteral("SAVEPOINT ") + pontoRetorno);

        Consulta parametros(m_banco, QStringLiteral("SELECT P.FRETE_PADRAO FROM KOVRA_VEN.PARAMETROS P "
                                                    "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        parametros.param(QStringLiteral("CODIGO_EMPRESA"), empresa).executa();
        QString modalidadeFrete =
            parametros.proxima() ? parametros.texto(QStringLiteral("FRETE_PADRAO")) : QString();
        if (variante.modalidadeZeroQuandoVazia && modalidadeFrete.trimmed().isEmpty())
            modalidadeFrete = QStringLiteral("0");
        const QString usuario = UsuarioBanco(m_banco);
        const QDateTime agora = DataHoraServidor(m_banco);

        Consulta insereRetorno(
            m_banco,
            QStringLiteral("INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, "
                           "CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)\n"
                           "VALUES (%1, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :NOME_ARQUIVO, 'F')\n"
                           "RETURNING ID_RETORNO_ROTEIRIZADOR")
                .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR"))));
        insereRetorno.param(QStringLiteral("CODIGO_EMPRESA"), empresa)
            .param(QStringLiteral("DATA_IMPORTACAO"), agora)
            .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo);
        idRetorno = insereRetorno.primeiroValor().toDouble();

        // Every order of the return is locked before it is checked, all at once and in key order, so that
        // two runs sharing orders wait for each other instead of both linking them (and cannot lock each
        // other out). The checks then read the orders again in a statement of their own: only a statement
        // started after the lock was granted sees the manifest that another run has just committed.
        std::set<int> chaves;
        for (const RotaImportada &rota : rotas)
            for (const ParadaRota &parada : rota.paradas)
                if (const auto chave = chavePedido(parada.pedido))
                    chaves.insert(*chave);
        QHash<int, EstadoPedido> pedidos;
        if (!chaves.empty()) {
            const QString lista = listaInteiros(chaves);
            travaPedidos(lista, empresa);
            Consulta le(m_banco,
                        QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO, P.SITUACAO, R.SEQUENCIAL_ROMANEIO\n"
                                       "FROM KOVRA_VEN.PEDIDO P\n"
                                       "LEFT JOIN KOVRA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = "
                                       "P.SEQUENCIAL_ROMANEIO\n"
                                       "WHERE P.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))\n"
                                       "AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
            le.param(QStringLiteral("PEDIDOS"), lista)
                .param(QStringLiteral("CODIGO_EMPRESA"), empresa)
                .executa();
            while (le.proxima()) {
                EstadoPedido estado;
                estado.situacao = le.texto(QStringLiteral("SITUACAO"));
                if (!le.nulo(QStringLiteral("SEQUENCIAL_ROMANEIO")))
                    estado.romaneio = le.valor(QStringLiteral("SEQUENCIAL_ROMANEIO")).toInt();
                pedidos.insert(le.inteiro(QStringLiteral("SEQUENCIAL_PEDIDO")), estado);
            }
        }

        Consulta veiculo(m_banco,
                         QStringLiteral("SELECT E.CODIGO_EQUIPAMENTO FROM KOVRA_FRO.EQUIPAMENTO E\n"
                                        "WHERE ") +
                             comparacaoPlaca(variante.comparacaoPlaca) +
                             QStringLiteral("\nAND E.ATIVO_INATIVO = 'A'\nORDER BY E.CODIGO_EQUIPAMENTO"));
        QHash<QString, int> veiculos;
        auto codigoVeiculo = [&](const QString &placa) {
            const auto achado = veiculos.constFind(placa);
            if (achado != veiculos.cend())
                return *achado;
            veiculo.param(QStringLiteral("placa"), placa);
            const QVariant codigo = veiculo.primeiroValor();
            const int resultado = codigo.isValid() && !codigo.isNull() ? codigo.toInt() : 0;
            veiculos.insert(placa, resultado);
            return resultado;
        };

        Consulta insereRomaneio(
            m_banco,
            QStringLiteral(
                "INSERT INTO KOVRA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, "
                "TIPO_TRANSPORTE, "
                "EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, "
                "CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, "
                "EM_EXPEDICAO, "
                "IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, "
                "PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, CODIGO_VEICULO, "
                "VALOR_PEDAGIO, KM_TOTAL_VIAGEM_ROTEIRIZACAO, ID_RETORNO_ROTEIRIZADOR)\n"
                "VALUES (%1, :CODIGO_EMPRESA, 0, :TIPO_TRANSPORTE, 0, 1, 0, 'L', 0, "
                ":CODIGO_MODALIDADE_FRETE, :FRETE, "
                "%2, %2, CAST(:KM_FINAL AS numeric), 0, 0, 0, 0, 0, 0, 0, 0, "
                "0, 0, 0, "
                "0, :USUARIO_VISTO, :CODIGO_VEICULO, CAST(:VALOR_PEDAGIO AS numeric), CAST(:KM_TOTAL AS "
                "numeric), "
                ":ID_RETORNO_ROTEIRIZADOR)\n"
                "RETURNING SEQUENCIAL_ROMANEIO")
                .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_ROMANEIO")),
                     ExpressaoRelogioServidor()));
        insereRomaneio.param(QStringLiteral("CODIGO_EMPRESA"), empresa)
            .param(QStringLiteral("TIPO_TRANSPORTE"), variante.tipoTransporte)
            .param(QStringLiteral("CODIGO_MODALIDADE_FRETE"), modalidadeFrete)
            .param(QStringLiteral("FRETE"), variante.gravaFrete ? QVariant(QStringLiteral("E"))
                                                                : QVariant(QMetaType::fromType<QString>()))
            .param(QStringLiteral("USUARIO_VISTO"), usuario)
            .param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno);

        Consulta insereVinculo(
            m_banco,
            QStringLiteral(
                "INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, "
                "SEQUENCIAL_PEDIDO, CODIGO_ROTA_VISILOG)\n"
                "VALUES (%1, :ID_RETORNO_ROTEIRIZADOR, :CODIGO_EMPRESA, :PLACA, "
                "CAST(:ORDEM_CARREGAMENTO AS numeric), :SEQUENCIAL_PEDIDO, :CODIGO_ROTA_VISILOG)")
                .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))));
        insereVinculo.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno)
            .param(QStringLiteral("CODIGO_EMPRESA"), empresa);

        // One prepared update per set of order columns a planner sets (one set for most planners).
        std::map<QString, std::unique_ptr<Consulta>> atualizacoes;
        auto atualizacaoPedido = [&](const ParadaRota &parada) -> Consulta & {
            QStringList colunas;
            if (variante.ordemNoPedido != OrdemNoPedido::Nenhuma)
                colunas << QStringLiteral("ORDEM_CARREGAMENTO");
            if (variante.ordemNoPedido == OrdemNoPedido::CarregamentoEEntrega)
                colunas << QStringLiteral("ORDEM_ENTREGA");
            static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
            for (const auto &extra : parada.colunasPedido) {
                if (!nomeValido.match(extra.first).hasMatch())
                    throw Erro(QStringLiteral("Coluna inválida: ") + extra.first);
                colunas << extra.first.toUpper();
            }
            auto &consulta = atualizacoes[colunas.join(QLatin1Char(','))];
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
                consulta->param(QStringLiteral("USUARIO"), usuario)
                    .param(QStringLiteral("DATA_INCLUSAO"), agora);
            }
            const qsizetype primeiraExtra = colunas.size() - qsizetype(parada.colunasPedido.size());
            for (qsizetype i = 0; i < qsizetype(parada.colunasPedido.size()); ++i)
                consulta->param(QStringLiteral("C%1").arg(primeiraExtra + i),
                                parada.colunasPedido[size_t(i)].second);
            return *consulta;
        };

        std::unique_ptr<Consulta> limpaInconsistencia, insereInconsistencia;
        auto registra = [&](qint64 romaneio, qint64 pedido, const QString &placa, const QString &descricao) {
            if (variante.gravaInconsistencias) {
                // An order carries only its latest inconsistency.
                if (pedido != 0) {
                    if (!limpaInconsistencia)
                        limpaInconsistencia = std::make_unique<Consulta>(
                            m_banco,
                            QStringLiteral("DELETE FROM KOVRA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
                                           "WHERE SEQUENCIAL_PEDIDO = CAST(:SEQUENCIAL_PEDIDO AS numeric)"));
                    limpaInconsistencia->param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido).executa();
                    std::erase_if(m_inconsistencias, [pedido](const auto &i) { return i.pedido == pedido; });
                }
                if (!insereInconsistencia)
                    insereInconsistencia = std::make_unique<Consulta>(
                        m_banco,
                        QStringLiteral(
                            "INSERT INTO KOVRA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                            "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, "
                            "CODIGO_EMPRESA, DATA_IMPORTACAO, PLACA)\n"
                            "VALUES (%1, :SEQUENCIAL_ROMANEIO, CAST(:SEQUENCIAL_PEDIDO AS numeric), "
                            ":DESCRICAO, :CODIGO_EMPRESA, :DATA_IMPORTACAO, :PLACA)")
                            .arg(ExpressaoProximoSequencial(
                                QStringLiteral("KOVRA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"))));
                insereInconsistencia->param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio)
                    .param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)
                    .param(QStringLiteral("DESCRICAO"), descricao)
                    .param(QStringLiteral("CODIGO_EMPRESA"), empresa)
                    .param(QStringLiteral("DATA_IMPORTACAO"), agora)
                    .param(QStringLiteral("PLACA"), placa)
                    .executa();
            }
            m_inconsistencias.push_back({romaneio, pedido, placa, descricao});
        };

        std::vector<int> romaneiosCriados;
        std::unique_ptr<Consulta> removeRomaneio;
        const int totalRotas = int(rotas.size());
        for (int r = 0; r < totalRotas; ++r) {
            const RotaImportada &rota = rotas[size_t(r)];
            m_interacao.progresso(r, totalRotas, QStringLiteral("Importando rotas..."));

            const int codigo = codigoVeiculo(rota.placa);
            insereRomaneio
                .param(QStringLiteral("KM_FINAL"), variante.gravaQuilometragem ? rota.distanciaKm : 0.0)
                .param(QStringLiteral("KM_TOTAL"), variante.gravaQuilometragem
                                                       ? QVariant(rota.distanciaKm)
                                                       : QVariant(QMetaType::fromType<double>()))
                .param(QStringLiteral("VALOR_PEDAGIO"), rota.valorPedagio)
                .param(QStringLiteral("CODIGO_VEICULO"),
                       codigo > 0 ? QVariant(codigo)
                                  : (variante.veiculoNuloQuandoAusente ? QVariant(QMetaType::fromType<int>())
                                                                       : QVariant(0)));
            const int romaneio = insereRomaneio.primeiroValor().toInt();
            romaneiosCriados.push_back(romaneio);
            // The missing vehicle is told once per route; the stops it stops are counted below.
            if (codigo == 0)
                registra(romaneio, 0, rota.placa, QStringLiteral("Veículo não cadastrado."));

            int vinculados = 0;
            for (const ParadaRota &parada : rota.paradas) {
                const auto chave = chavePedido(parada.pedido);
                const auto estado = chave ? pedidos.find(*chave) : pedidos.end();
                if (estado == pedidos.end()) {
                    ++m_contagem;
                    registra(romaneio, parada.pedido, parada.placa,
                             QStringLiteral("O pedido não é da empresa selecionada."));
                    continue;
                }
                if (estado->romaneio.isValid()) {
                    ++m_contagem;
                    registra(romaneio, parada.pedido, parada.placa,
                             QStringLiteral("O pedido já está vinculado ao romaneio ") +
                                 QString::number(estado->romaneio.toInt()) + QLatin1Char('.'));
                    continue;
                }
                if (estado->situacao == QLatin1String("C") || estado->situacao == QLatin1String("R")) {
                    ++m_contagem;
                    registra(romaneio, parada.pedido, parada.placa,
                             QStringLiteral("O pedido está cancelado ou reprovado."));
                    continue;
                }
                if (variante.paradaExigeVeiculo && codigo < 1) {
                    ++m_contagem;
                    continue;
                }

                insereVinculo.param(QStringLiteral("PLACA"), parada.placa)
                    .param(QStringLiteral("ORDEM_CARREGAMENTO"), parada.ordemCarregamento)
                    .param(QStringLiteral("SEQUENCIAL_PEDIDO"), *chave)
                    .param(QStringLiteral("CODIGO_ROTA_VISILOG"),
                           parada.codigoRotaVisilog.isValid() ? parada.codigoRotaVisilog
                                                              : QVariant(QMetaType::fromType<QString>()))
                    .executa();
                Consulta &atualiza = atualizacaoPedido(parada);
                atualiza.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio)
                    .param(QStringLiteral("SEQUENCIAL_PEDIDO"), *chave);
                if (variante.ordemNoPedido != OrdemNoPedido::Nenhuma)
                    atualiza.param(QStringLiteral("ORDEM"), parada.ordemCarregamento);
                atualiza.executa();
                estado->romaneio = romaneio;
                ++vinculados;
            }

            if (vinculados == 0 && variante.removeRomaneioSemPedido) {
                if (!removeRomaneio)
                    removeRomaneio = std::make_unique<Consulta>(
                        m_banco, QStringLiteral(
                                     "DELETE FROM KOVRA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
                removeRomaneio->param(QStringLiteral("ROMANEIO"), romaneio).executa();
                romaneiosCriados.pop_back();
            }
        }
        m_interacao.progresso(totalRotas, totalRotas, QStringLiteral("Importando rotas..."));

        if (m_contagem > 0 && variante.desfazComInconsistencia) {
            desfazExecucao();
            m_interacao.ocultaProgresso();
            m_interacao.erro(kMsgInconsistencias);
            return ImportacaoRotas::kComInconsistencias;
        }

        // The stored file and the renumbered deliveries belong to the run: they are written before the
        // commit, so that a run is never listed without them, and a failure here leaves no run at all.
        if (m_contagem == 0 && variante.guardaArquivo) {
            Consulta arquivo(m_banco,
                             QStringLiteral("UPDATE KOVRA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
                                            "WHERE ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"));
            arquivo.param(QStringLiteral("ARQUIVO"), conteudo)
                .param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno)
                .executa();
        }
        if (m_contagem == 0 && variante.ajustaOrdem && !romaneiosCriados.empty()) {
            Consulta ajusta(
                m_banco, QStringLiteral("SELECT kovra_ven.pkg_romaneio_ajusta_sequencia_pedidos(R.NUMERO)\n"
                                        "FROM unnest(CAST(:ROMANEIOS AS integer[])) AS R(NUMERO)"));
            ajusta
                .param(QStringLiteral("ROMANEIOS"),
                       listaInteiros(std::set<int>(romaneiosCriados.begin(), romaneiosCriados.end())))
                .executa();
        }

        if (transacaoPropria)
            m_banco.confirma();
        else
            executaSql(m_banco, QStringLiteral("RELEASE SAVEPOINT ") + pontoRetorno);
    } catch (const Erro &e) {
        desfazExecucao();
        m_interacao.ocultaProgresso();
        m_interacao.erro(kMsgErro + e.mensagem());
        return ImportacaoRotas::kErro;
    } catch (const std::exception &e) {
        desfazExecucao();
        m_interacao.ocultaProgresso();
        m_interacao.erro(kMsgErro + QString::fromUtf8(e.what()));
        return ImportacaoRotas::kErro;
    }

    m_interacao.ocultaProgresso();
    if (m_contagem > 0) {
        m_interacao.erro(kMsgInconsistencias);
        return ImportacaoRotas::kComInconsistencias;
    }
    m_interacao.informacao(kMsgSucesso);
    return idRetorno;
}
