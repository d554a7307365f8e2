#include "monitoring/apisul/ServicoApisul.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "monitoring/MonitoramentoViagens.h"
#include "monitoring/apisul/ISMP.h"

#include <QTimeZone>
#include <optional>

using namespace apisul;

namespace {

using Cor = Interacao::Cor;

const QString kRecurso = QStringLiteral("SMP");
// The identifier of an insertion's log rows and of its failure.
const QString kInsereSMP = QStringLiteral("InsereSMP");
const QString kSemSMP = QStringLiteral("Romaneio não possui SMP, necessita ser enviado");

// The SMP service's address is a deployment setting, not a row of the API registry.
QString enderecoSMP(const MonitoramentoViagens &run) {
    return run.configuracao().valor(QStringLiteral("Apisul/EnderecoSMP")).toString().trimmed();
}

// The Apisul access number: the registry's token of the resource "SMP", an integer.
qint32 tokenApisul(MonitoramentoViagens &run) {
    bool ok = false;
    const qint32 token = run.parametrosIntegracao(kRecurso).token.toInt(&ok);
    if (!ok)
        throw Erro(QStringLiteral("O token de acesso da API Apisul não é um número inteiro válido"));
    return token;
}

QString textoCodigo(const RetornoMensagem &m) {
    return m.Codigo ? QString::number(*m.Codigo) : QString();
}

// The service's error messages, one red line each.
void exibeErros(MonitoramentoViagens &run, const std::vector<RetornoMensagem> &mensagens) {
    for (const RetornoMensagem &m : mensagens)
        run.exibirLog(QStringLiteral("Código: ") + textoCodigo(m) + QStringLiteral(" - Mensagem: ") +
                          m.Mensagem.value_or(QString()),
                      Cor::Vermelho);
}

void exibeMensagens(MonitoramentoViagens &run, const std::vector<RetornoMensagem> &mensagens, Cor cor) {
    for (const RetornoMensagem &m : mensagens)
        run.exibirLog(QStringLiteral("Código: ") + textoCodigo(m) + QStringLiteral(" - ") +
                          m.Mensagem.value_or(QString()),
                      cor);
}

// A log row of an Apisul command: the resource "SMP", operation 0, the manifest as its key.
void registra(MonitoramentoViagens &run, const QString &identificador, const QString &retorno,
              const QString &envio, int status) {
    run.GravaLogIntegracao(kRecurso, 0, identificador, retorno, envio, run.chaveRomaneio(), status,
                           run.vIdApi);
}

Texto texto(const Consulta &q, const QString &coluna) {
    if (q.nulo(coluna))
        return std::nullopt;
    return q.texto(coluna);
}

Consulta consultaRomaneio(MonitoramentoViagens &run, const QString &sql) {
    Consulta q(run.banco(), sql);
    q.param(QStringLiteral("codigo_empresa"), run.vCodigoEmpresa)
        .param(QStringLiteral("sequencial_romaneio"), run.vSequencialRomaneio)
        .executa();
    return q;
}

// Q_RomaneioApisul: the trip's shipper, carrier, departure and remarks.
const QString kRomaneioApisul =
    QStringLiteral("SELECT emp.cgc AS cnpj_empresa, t.cgc AS transportadora_cnpj, r.data_saida, "
                   "r.observacoes FROM kovra_ven.romaneio r "
                   "JOIN kovra_fis.empresa emp ON emp.codigo_empresa = r.codigo_empresa "
                   "LEFT JOIN kovra_ven.transportadora t "
                   "ON t.sequencial_transportadora = r.sequencial_transportadora "
                   "WHERE r.codigo_empresa = :codigo_empresa "
                   "AND r.sequencial_romaneio = :sequencial_romaneio");

// Q_VeiculoApisul: the manifest's vehicle, its plate without blanks or dashes.
const QString kVeiculoApisul =
    QStringLiteral("SELECT replace(replace(COALESCE(r.placa_veiculo, e.numero_placa), ' ', ''), "
                   "'-', '') AS placa, tf.descricao AS tipofrota, "
                   "t.cgc AS transportadora_cnpj FROM kovra_ven.romaneio r "
                   "JOIN kovra_fro.equipamento e ON e.codigo_equipamento = r.codigo_veiculo "
                   "LEFT JOIN kovra_fro.tipo_frota tf ON tf.codigo_tipo_frota = e.codigo_tipo_frota "
                   "LEFT JOIN kovra_ven.transportadora t "
                   "ON t.sequencial_transportadora = r.sequencial_transportadora "
                   "WHERE r.codigo_empresa = :codigo_empresa "
                   "AND r.sequencial_romaneio = :sequencial_romaneio");

// Q_MotoristaApisul: the manifest's driver, its document of kind 2 for a company ("J"), 1 otherwise.
const QString kMotoristaApisul =
    QStringLiteral("SELECT en.nome AS motorista_nome, en.cpf_cnpj AS cpf_cnpj_moto, "
                   "CASE WHEN en.tipo_entidade = 'J' THEN 2 ELSE 1 END AS \"TipoMotorista\" "
                   "FROM kovra_ven.romaneio r "
                   "JOIN kovra_rh.funcionario f ON f.codigo_funcionario = r.codigo_motorista "
                   "JOIN kovra_ven.entidade en ON en.id_entidade = f.id_entidade "
                   "WHERE r.codigo_empresa = :codigo_empresa "
                   "AND r.sequencial_romaneio = :sequencial_romaneio");

// Q_LocalEntregaApisul: one point per client of the manifest's orders (the order's shipping client when it
// has one), at the order's delivery place when it names one, else at the client's address; points abroad
// ("EX") are not part of the trip.
const QString kLocalEntregaApisul = QStringLiteral(
    "SELECT x.codigo_cliente AS \"CODIGO_CLIENTE\", "
    "left(x.rua, greatest(0, 49 - length(x.num))) || ',' || x.num AS \"ENDERECO\", "
    "left(x.cidade, 30) AS \"MUNICIPIO\", x.uf AS \"ESTADO\", kovra.so_numero(x.cep) AS \"CEP\", "
    "'DEMAIS PERCURSOS' AS \"PROJETO\", 'DIVERSOS' AS \"TIPO_CARGA\", "
    "CAST(sum(x.valor) AS varchar) AS \"VALOR\" "
    "FROM (SELECT COALESCE(p.codigo_cliente_remessa, p.codigo_cliente) AS codigo_cliente, "
    "translate(trim(COALESCE(CASE WHEN le.sequencial_local_entrega IS NULL THEN c.endereco "
    "ELSE le.endereco END, '')), 'ÇÃÕ', 'CAO') AS rua, "
    "trim(COALESCE(CASE WHEN le.sequencial_local_entrega IS NULL THEN c.numero "
    "ELSE le.numero END, '')) AS num, "
    "CASE WHEN le.sequencial_local_entrega IS NULL THEN c.cidade ELSE le.cidade END AS cidade, "
    "CASE WHEN le.sequencial_local_entrega IS NULL THEN c.uf ELSE le.uf END AS uf, "
    "CASE WHEN le.sequencial_local_entrega IS NULL THEN c.cep ELSE le.cep END AS cep, "
    "COALESCE(v.valor_total_contabil, 0) AS valor, p.ordem_entrega, p.sequencial_pedido "
    "FROM kovra_ven.pedido p "
    "JOIN kovra_fin.cliente c ON c.codigo_cliente = COALESCE(p.codigo_cliente_remessa, "
    "p.codigo_cliente) "
    "LEFT JOIN kovra_fin.local_entrega le ON le.sequencial_local_entrega = "
    "p.sequencial_local_entrega "
    "LEFT JOIN kovra_ven.v_relacao_faturamento v ON v.sequencial_pedido = p.sequencial_pedido "
    "WHERE p.codigo_empresa = :codigo_empresa AND p.sequencial_romaneio = :sequencial_romaneio) "
    "x "
    "WHERE COALESCE(x.uf, '') <> 'EX' "
    "GROUP BY x.codigo_cliente, x.rua, x.num, x.cidade, x.uf, x.cep "
    "ORDER BY min(COALESCE(x.ordem_entrega, 0)), min(x.sequencial_pedido)");

// The trip: it starts on the day of departure, midnight at Brasília's offset. A manifest the query does not
// find leaves the SMP empty.
SMPModeloIntegracao smpDaViagem(MonitoramentoViagens &run) {
    SMPModeloIntegracao smp;
    Consulta q = consultaRomaneio(run, kRomaneioApisul);
    if (!q.proxima())
        return smp;
    if (!q.nulo(QStringLiteral("data_saida")))
        smp.DataInicioViagem =
            QDateTime(q.dataHora(QStringLiteral("data_saida")).date(), QTime(0, 0), QTimeZone(-3 * 3600));
    smp.IdTipoOperacao = 2;
    smp.CNPJEmbarcador = texto(q, QStringLiteral("cnpj_empresa"));
    smp.CNPJTransportadora = texto(q, QStringLiteral("transportadora_cnpj"));
    smp.Observacao = texto(q, QStringLiteral("observacoes"));
    return smp;
}

VeiculoModeloIntegracao veiculo(const Consulta &q) {
    VeiculoModeloIntegracao v;
    v.Autonomo = true;
    v.EmitenteCNPJ = texto(q, QStringLiteral("transportadora_cnpj"));
    v.IdPerfil = 1;
    v.IdTipoClassificacao = 1;
    v.IdTipoFaturamento = 2;
    v.Placa = texto(q, QStringLiteral("placa"));
    v.TipoVeiculo = texto(q, QStringLiteral("tipofrota"));
    return v;
}

MotoristaModeloIntegracao motorista(const Consulta &q) {
    MotoristaModeloIntegracao m;
    m.IdTipoDocumento = static_cast<qint16>(q.inteiro(QStringLiteral("TipoMotorista")));
    m.IdTipoMotorista = 1;
    m.Nome = texto(q, QStringLiteral("motorista_nome"));
    m.NumeroDocumento = texto(q, QStringLiteral("cpf_cnpj_moto"));
    return m;
}

// A delivery point with its one load.
SMPPontoModeloIntegracao ponto(const Consulta &q) {
    SMPPontoCargaModeloIntegracao carga;
    carga.Projeto = texto(q, QStringLiteral("PROJETO"));
    carga.TipoCarga = texto(q, QStringLiteral("TIPO_CARGA"));
    carga.ValorCarga = texto(q, QStringLiteral("VALOR"));
    SMPPontoModeloIntegracao p;
    p.CEP = texto(q, QStringLiteral("CEP"));
    p.Cargas = std::vector<SMPPontoCargaModeloIntegracao>{std::move(carga)};
    p.Cidade = texto(q, QStringLiteral("MUNICIPIO"));
    p.Endereco = texto(q, QStringLiteral("ENDERECO"));
    p.Estado = texto(q, QStringLiteral("ESTADO"));
    p.IdTipoPontoSMP = 2;
    p.Identificador = texto(q, QStringLiteral("CODIGO_CLIENTE"));
    p.Pais = QStringLiteral("BR");
    p.TempoPermanencia = 1;
    return p;
}

// A list of the SMP, one item per row of the query about the manifest; a list without items is left out of
// the message.
template <class T>
std::optional<std::vector<T>> lista(MonitoramentoViagens &run, const QString &sql,
                                    T (*item)(const Consulta &)) {
    Consulta q = consultaRomaneio(run, sql);
    std::vector<T> itens;
    while (q.proxima())
        itens.push_back(item(q));
    if (itens.empty())
        return std::nullopt;
    return itens;
}

// The SMP to insert: the trip, its vehicles, its drivers and its delivery points, read in that order.
SMPModeloIntegracao montaSMP(MonitoramentoViagens &run) {
    SMPModeloIntegracao smp = smpDaViagem(run);
    smp.Veiculos = lista(run, kVeiculoApisul, veiculo);
    smp.Motoristas = lista(run, kMotoristaApisul, motorista);
    smp.Pontos = lista(run, kLocalEntregaApisul, ponto);
    return smp;
}

// The manifest's SMP as the service knows it (number and year, read as integers).
template <class T> T smpDoRomaneio(const StatusRomaneio &status) {
    bool numeroOk = false, anoOk = false;
    T smp;
    smp.NumeroSMP = status.NumeroSMP.toInt(&numeroOk);
    smp.AnoSMP = status.AnoSMP.toShort(&anoOk);
    if (!numeroOk || !anoOk)
        throw Erro(QStringLiteral("SMP do romaneio inválida: ") + status.NumeroSMP + QLatin1Char('/') +
                   status.AnoSMP);
    return smp;
}

// A reply that did not accept the request: its error messages in red and one log row.
bool recusou(MonitoramentoViagens &run, const QString &identificador, const RetornoModelo &retorno,
             const QString &envio) {
    if (retorno.TransacaoOk.value_or(false))
        return false;
    exibeErros(run, retorno.MensagensErro);
    registra(run, identificador, run.textoProgresso(), envio, 400);
    return true;
}

// Whether the manifest has an SMP to look up or cancel; tells the user when it has none.
bool temSMP(MonitoramentoViagens &run, const StatusRomaneio &status) {
    if (!status.NumeroSMP.isEmpty())
        return true;
    run.exibirLog(kSemSMP, Cor::Azul);
    return false;
}

// The manifest's SMP ("number/year") and, when the service said it, its monitoring state.
void gravaSMP(MonitoramentoViagens &run, const QString &smp, const QVariant &status) {
    Consulta grava(run.banco(),
                   QStringLiteral("UPDATE kovra_ven.romaneio SET status_monitoramento = CASE WHEN "
                                  "CAST(:tem_status AS integer) = 1 THEN CAST(:status_monitoramento AS "
                                  "integer) ELSE status_monitoramento END, id_integracao_apisul = "
                                  ":id_integracao_apisul WHERE sequencial_romaneio = :sequencial_romaneio"));
    grava.param(QStringLiteral("tem_status"), status.isNull() ? 0 : 1)
        .param(QStringLiteral("status_monitoramento"), status)
        .param(QStringLiteral("id_integracao_apisul"), smp)
        .param(QStringLiteral("sequencial_romaneio"), static_cast<qint64>(run.vSequencialRomaneio))
        .executaProtegida();
}

// A step of an Apisul command that calls the SMP service: what raises in it is told in one red line and one
// log row with the status given, and the command ends there. (The guard of the command is not involved, so
// the failure is told once.) The row keeps what the proxy kept of the request for the log: an InsereSMP's,
// nothing of a look-up or a cancellation.
template <class F>
bool protegido(MonitoramentoViagens &run, const ISMP &servico, const QString &identificador, int statusFalha,
               F passo) {
    try {
        return passo();
    } catch (const Erro &e) {
        const QString texto = QStringLiteral("Erro: ") + e.mensagem();
        run.exibirLog(texto, Cor::Vermelho);
        registra(run, identificador, texto, servico.requisicaoRegistrada(), statusFalha);
        return false;
    }
}

// A look-up or cancellation of the manifest's SMP, through a proxy of its own (the InsereSMP request kept
// for the log is not touched). A call that raised or a reply that refused is told, and gives no reply.
template <class R, class F>
std::optional<R> chamaSMP(MonitoramentoViagens &run, const QString &identificador, int statusFalha,
                          F chamada) {
    ISMP servico(run.cliente(), enderecoSMP(run));
    R retorno;
    const bool respondeu = protegido(run, servico, identificador, statusFalha, [&] {
        retorno = chamada(servico);
        return true;
    });
    if (!respondeu || recusou(run, identificador, retorno, servico.requisicaoRegistrada()))
        return std::nullopt;
    return retorno;
}

// An SMP Apisul inserted that the manifest does not keep: the command fails with the message in red, and one
// log row of status 999 keeps the request, under `identificadorLog` and `chave`.
bool falhaInserida(MonitoramentoViagens &run, const ISMP &servico, const QString &mensagem,
                   const QString &identificadorLog, const QString &chave) {
    run.registraFalha({999, kRecurso, servico.requisicaoRegistrada(), kInsereSMP}, mensagem);
    run.GravaLogIntegracao(kRecurso, 0, identificadorLog, run.textoProgresso(),
                           servico.requisicaoRegistrada(), chave, 999, run.vIdApi);
    return false;
}

// The SMP Apisul accepted, kept on the manifest with the service's messages told. An accepted SMP is kept
// whether or not the service sent a success message with it: without its number and year it could neither
// be looked up nor cancelled, and the next "Envia" would insert a second one. The state is the code of the
// last success message.
bool guardaInserida(MonitoramentoViagens &run, const ISMP &servico, const RetornoInsereSMP &retorno,
                    const QString &identificadorSMP) {
    exibeMensagens(run, retorno.MensagensSucesso, Cor::Verde);
    // Accepted without the number and year it is kept under: nothing could look it up or cancel it.
    if (!retorno.NumeroSMP || !retorno.AnoSMP)
        return falhaInserida(
            run, servico,
            QStringLiteral("Atenção! A Apisul aceitou o romaneio sem informar o número e o ano "
                           "da SMP, verifique no console de integração"),
            kInsereSMP, run.chaveRomaneio());
    QVariant status;
    if (!retorno.MensagensSucesso.empty() && retorno.MensagensSucesso.back().Codigo)
        status = *retorno.MensagensSucesso.back().Codigo;
    const QString smp =
        QString::number(*retorno.NumeroSMP) + QLatin1Char('/') + QString::number(*retorno.AnoSMP);
    try {
        gravaSMP(run, smp, status);
    } catch (const Erro &e) {
        // Apisul has the SMP and the manifest does not: the number goes to the log, where the next "Envia"
        // takes it, and the operator is told.
        return falhaInserida(run, servico, mensagemIdNaoGravado(kInsereSMP, smp, e.mensagem()),
                             LogIntegracao::identificadorIdNaoGravado(identificadorSMP), smp);
    }
    exibeMensagens(run, retorno.MensagensAviso, Cor::Azul);
    run.exibirLog(QStringLiteral("SMP Inserido"), Cor::Verde);
    registra(run, kInsereSMP, run.textoProgresso(), servico.requisicaoRegistrada(), 200);
    return true;
}

} // namespace

bool ServicoApisul::envia(MonitoramentoViagens &run) {
    if (!run.leStatusRomaneio().AnoSMP.isEmpty()) {
        run.exibirLog(QStringLiteral("Romaneio já possui SMP"), Cor::Verde);
        return true;
    }
    // An SMP Apisul inserted whose number the ERP could not keep is taken now, not inserted a second time.
    const QString identificadorSMP = QStringLiteral("InsereSMP Romaneio: ") + run.chaveRomaneio();
    LogIntegracao &log = run.log();
    const LogIntegracao::IdNaoGravado pendente =
        log.idNaoGravado(run.parametrosIntegracao(kRecurso).id_integracao_recurso, identificadorSMP);
    if (!pendente.id.isEmpty()) {
        gravaSMP(run, pendente.id, QVariant());
        log.marcaResolvido(pendente.idLog);
        run.exibirLog(QStringLiteral("SMP ") + pendente.id +
                          QStringLiteral(" já inserida na Apisul, gravada no romaneio."),
                      Cor::Verde);
        return true;
    }
    ISMP servico(run.cliente(), enderecoSMP(run));
    return protegido(run, servico, kInsereSMP, 500, [&] {
        run.exibirLog(QStringLiteral("Enviando Romaneio:") + run.chaveRomaneio(), Cor::Preto);
        const qint32 token = tokenApisul(run);
        const RetornoInsereSMP retorno = servico.InsereSMP(token, montaSMP(run));
        if (recusou(run, kInsereSMP, retorno, servico.requisicaoRegistrada()))
            return false;
        return guardaInserida(run, servico, retorno, identificadorSMP);
    });
}

bool ServicoApisul::resolve(MonitoramentoViagens &run, int) {
    const QString identificador = QStringLiteral("BuscaSMP");
    const StatusRomaneio status = run.leStatusRomaneio();
    if (!temSMP(run, status))
        return true;
    run.exibirLog(QStringLiteral("Iniciando Busca Romaneio:") + run.chaveRomaneio(), Cor::Preto);
    const qint32 token = tokenApisul(run);
    const auto retorno = chamaSMP<RetornoBuscaSMP>(run, identificador, 500, [&](ISMP &servico) {
        return servico.BuscaSMP(token, smpDoRomaneio<BuscaSMPModeloIntegracao>(status));
    });
    if (!retorno)
        return false;
    registra(run, identificador, run.textoProgresso(), QString(), 200);
    run.exibirLog(retorno->SMP ? retorno->SMP->Status.value_or(QString()) : QString(), Cor::Verde);
    return true;
}

bool ServicoApisul::cancela(MonitoramentoViagens &run, int) {
    const QString identificador = QStringLiteral("CancelamentoSMP");
    const qint32 token = tokenApisul(run);
    const StatusRomaneio status = run.leStatusRomaneio();
    if (!temSMP(run, status))
        return true;
    run.exibirLog(QStringLiteral("Cancelando Romaneio:") + run.chaveRomaneio(), Cor::Preto);
    const auto retorno = chamaSMP<RetornoCancelaSMP>(run, identificador, 400, [&](ISMP &servico) {
        return servico.CancelaSMP(token, smpDoRomaneio<CancelaSMPModeloIntegracao>(status));
    });
    if (!retorno)
        return false;
    // Accepted but not cancelled: the SMP stays as it is, and there is nothing to tell.
    if (!retorno->SMPCancelada.value_or(false))
        return true;
    Consulta limpa(run.banco(), QStringLiteral("UPDATE kovra_ven.romaneio SET status_monitoramento = 0, "
                                               "id_integracao_apisul = NULL "
                                               "WHERE sequencial_romaneio = :sequencial_romaneio"));
    limpa.param(QStringLiteral("sequencial_romaneio"), run.vSequencialRomaneio).executaProtegida();
    registra(run, identificador, run.textoProgresso(), QString(), 200);
    run.exibirLog(QStringLiteral("Cancelamento SMP Concluído"), Cor::Verde);
    return true;
}
