/*
 * Registers one fleet vehicle at Ravex from two database reads and at most three requests. `envia`
 * drives the steps: it reads the type row, registers the type when that row has no Ravex id, reads
 * the vehicle row, looks up the carrier, and sends the vehicle only if the carrier was not found
 * and the vehicle has no id. Each step fills a RequisicaoMonitoramento and hands it to the run.
 * Failures leave by exception, so a later step runs only once the earlier ones have gone through.
 */
#include "monitoring/ravex/CargaRavex.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "integration/ravex/RequisicaoRavex.h"
#include "monitoring/MonitoramentoViagens.h"

namespace {

using Cor = Interacao::Cor;

// The fleet keeps the load capacities on the vehicle: the type's figures are those of the vehicle being
// sent, its tare the largest among the vehicles of the type. `nome` is the owner's name, as Ravex's
// vehicle types of these fleets are named after their carrier.
const QString kTipoVeiculo = QStringLiteral(
    "SELECT pr.cnpj_cpf, pr.id_integracao_ravex AS transportadorid, tf.id_integracao_ravex AS tipoveiculoid, "
    "b.numero_patrimonio AS frota, e.numero_placa, e.capacidade_m3 AS peso, e.capacidade_carga AS cubagem, "
    "(SELECT max(o.tara_kg) FROM kovra_fro.equipamento o WHERE o.codigo_tipo_frota = e.codigo_tipo_frota) "
    "AS tara, tf.codigo_tipo_frota AS codigo_tipo, pr.descricao AS nome, pr.codigo_proprietario, "
    "tf.id_integracao_ravex "
    "FROM kovra_fro.equipamento e "
    "LEFT JOIN kovra_fro.proprietario pr ON pr.codigo_proprietario = e.codigo_proprietario "
    "LEFT JOIN kovra_fro.tipo_frota tf ON tf.codigo_tipo_frota = e.codigo_tipo_frota "
    "LEFT JOIN kovra_fis.bem b ON b.id_bem = e.id_bem "
    "WHERE e.codigo_equipamento = :codigo_equipamento");

// Unlike the type query, `tara` here is the vehicle's own. `tipo_rodado` is turned into the number
// sent as "eixos": '02' and '05' give 2, anything else gives 3, a null included, because the
// comparison with null falls to the ELSE. The LEFT JOINs keep the vehicle's row when it has no
// owner, type or asset; those columns then come back null.
const QString kVeiculo = QStringLiteral(
    "SELECT pr.id_integracao_ravex AS transportadorid, tf.id_integracao_ravex AS tipoveiculoid, "
    "b.numero_patrimonio AS frota, e.numero_placa AS placa, e.capacidade_m3 AS peso, "
    "e.capacidade_carga AS cubagem, e.tara_kg AS tara, "
    "CASE WHEN e.tipo_rodado IN ('02', '05') THEN 2 ELSE 3 END AS tipo_rodado, "
    "tf.id_integracao_ravex, e.codigo_proprietario, pr.cnpj_cpf, e.codigo_equipamento, "
    "e.id_integracao_ravex AS equipamentoid "
    "FROM kovra_fro.equipamento e "
    "LEFT JOIN kovra_fro.proprietario pr ON pr.codigo_proprietario = e.codigo_proprietario "
    "LEFT JOIN kovra_fro.tipo_frota tf ON tf.codigo_tipo_frota = e.codigo_tipo_frota "
    "LEFT JOIN kovra_fis.bem b ON b.id_bem = e.id_bem "
    "WHERE e.codigo_equipamento = :codigo_equipamento");

// Both vehicle queries go through here, so each must name its parameter `codigo_equipamento`.
std::optional<LinhaConsulta> linhaVeiculo(const MonitoramentoViagens &run, const QString &sql) {
    Consulta q(run.banco(), sql);
    q.param(QStringLiteral("codigo_equipamento"), run.vCodigoEquipamento).executa();
    auto linhas = linhasConsulta(q);
    if (linhas.empty())
        return std::nullopt;
    return linhas.front();
}

// A registration of the vehicle flow that Ravex declines or that fails ends the command: the vehicle cannot
// be sent without it.
void exigeRegistro(MonitoramentoViagens &run, const RequisicaoMonitoramento &r, const Desfecho &d) {
    // A decline is tested first so that the run can report it with its own text; whatever else is
    // not a success ends silently. Returning from here therefore means the registration succeeded,
    // and the callers can return true without a test of their own.
    if (d.recusada())
        run.recusaComoFalha(r, d);
    if (!d.ok())
        throw AbortoSilencioso();
}

} // namespace

// The regional settings are a copy taken now and used for every body and log key. The run is held
// by reference and must outlive this object.
CargaRavex::CargaRavex(MonitoramentoViagens &run) : m_run(run), m_regional(run.configuracao().regional()) {}

std::optional<LinhaConsulta> CargaRavex::tipoVeiculo() const {
    return linhaVeiculo(m_run, kTipoVeiculo);
}

std::optional<LinhaConsulta> CargaRavex::veiculo() const {
    return linhaVeiculo(m_run, kVeiculo);
}

bool CargaRavex::envia() {
    const std::optional<LinhaConsulta> tipo = tipoVeiculo();
    if (!tipo)
        throw Erro(QStringLiteral("Veículo ") + QString::number(m_run.vCodigoEquipamento) +
                   QStringLiteral(" não encontrado."));
    // This comes before the vehicle row is read because that row carries the type's Ravex id as
    // `tipoveiculoid`; read earlier, it would still be empty for a type registered just now.
    if (semValor(tipo->value(QStringLiteral("id_integracao_ravex"))) && !enviarTipoVeiculo(*tipo))
        return false;

    // Read before the carrier lookup: the vehicle goes with the carrier id the ERP held then.
    const std::optional<LinhaConsulta> dadosVeiculo = veiculo();
    // Cleared on each call, so that the answer for an earlier vehicle does not count for this one.
    // It stays false when the owner has no CNPJ/CPF, and the lookup is then skipped.
    m_existeTransportadora = false;
    if (!semValor(tipo->value(QStringLiteral("cnpj_cpf")))) {
        if (!localizarTransportadora(*tipo, *dadosVeiculo))
            return false;
    }
    // Two cases leave the vehicle unsent: a carrier Ravex has found, or an `equipamentoid` already
    // on the row. For example, a carrier not found with an empty id sends the vehicle, while a
    // carrier not found with id 57 does not.
    if (!m_existeTransportadora && semValor(dadosVeiculo->value(QStringLiteral("equipamentoid"))))
        return enviarVeiculoRavex(*dadosVeiculo);
    return !m_run.erro();
}

bool CargaRavex::enviarTipoVeiculo(const LinhaConsulta &tipo) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarTipoVeiculo"));
    r.mensagemInicio = QStringLiteral("Enviando Tipo Veículo...");
    // Each entry pairs the member's name in the body with the column of the row it is read from.
    // `descricao` and `ehCavalo` have no column: nothing in the row feeds them.
    r.corpo = corpoJson(tipo,
                        {{"nome", "nome", TipoMembro::Texto},
                         {"peso", "peso", TipoMembro::Texto},
                         {"cubagem", "cubagem", TipoMembro::Texto},
                         {"tara", "tara", TipoMembro::Texto},
                         {"descricao", nullptr, TipoMembro::Texto},
                         {"ehCavalo", nullptr, TipoMembro::Falso}},
                        m_regional);
    // The key is the fleet type's code, not the vehicle's: the id belongs to the type, and the
    // other vehicles of that type then find it filled in.
    guardaIdRavex(r, "kovra_fro.tipo_frota", "id_integracao_ravex", "codigo_tipo_frota",
                  tipo.value(QStringLiteral("codigo_tipo")));
    r.mensagemSucesso = QStringLiteral("Tipo Veículo enviado com sucesso...");
    r.identificadorSucesso = QStringLiteral("Envio de Tipo Veículo Concluído");
    r.chaveLog = textoValor(tipo.value(QStringLiteral("codigo_tipo")), m_regional);
    r.identificadorPendente = QStringLiteral("Envio de Tipo Veículo Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Tipo Veículo - ");
    // Throws unless the type was registered, which is why only true is returned.
    exigeRegistro(m_run, r, m_run.requisita(r));
    return true;
}

bool CargaRavex::localizarTransportadora(const LinhaConsulta &tipo, const LinhaConsulta &veiculo) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("localizarTransportadora"));
    r.mensagemInicio = QStringLiteral("Localizando Transportadora...");
    r.metodo = QStringLiteral("GET");
    r.sufixoUrl = tipo.value(QStringLiteral("cnpj_cpf")).toString();
    // Any answer but a success means Ravex does not know the carrier: only a failed call fails.
    r.consulta = true;
    r.mensagemRecusa = QStringLiteral("Transportadora não localizada");
    r.corRecusa = Cor::Destaque;
    // The lookup's answer holds the id in "id", whereas the registrations take theirs from "data"
    // through `guardaIdRavex`.
    r.membroId = QStringLiteral("id");
    // The values are positional: table, key column, key value, then the column for the id.
    // `guardaIdRavex` takes the id column before the key column, so the two orders must not be
    // mixed up.
    r.gravacao = {QStringLiteral("kovra_fro.proprietario"),
                  QStringLiteral("codigo_proprietario"),
                  veiculo.value(QStringLiteral("codigo_proprietario")),
                  QStringLiteral("id_integracao_ravex"),
                  QVariant(),
                  {}};
    r.mensagemSucesso = QStringLiteral("Atualização Transportadora enviado com sucesso...");
    r.identificadorRetornado = true;
    r.chaveLog = textoValor(veiculo.value(QStringLiteral("codigo_proprietario")), m_regional);
    r.identificadorPendente = QStringLiteral("Consulta de Transportadora Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha na Consulta da Transportadora - ");
    const Desfecho d = m_run.requisita(r);
    // Only a failed call stops here. A decline goes on with `m_existeTransportadora` false, which
    // is what lets `envia` send the vehicle.
    if (d.falhou())
        throw AbortoSilencioso();
    m_existeTransportadora = d.ok();
    return true;
}

bool CargaRavex::enviarVeiculoRavex(const LinhaConsulta &veiculo) {
    RequisicaoMonitoramento r = requisicaoRavex(QStringLiteral("enviarVeiculo"));
    r.mensagemInicio = QStringLiteral("Enviando Veículo");
    // `peso` and `tara` are written with a decimal point instead of as regional text. `eixos`
    // takes the 2 or 3 worked out in the query, and `spot` and `estrangeiro` have no column behind
    // them.
    r.corpo = corpoJson(veiculo,
                        {{"transportadoraId", "transportadorid", TipoMembro::Texto},
                         {"tipoVeiculoId", "tipoveiculoid", TipoMembro::Texto},
                         {"frota", "frota", TipoMembro::Texto},
                         {"placa", "placa", TipoMembro::Texto},
                         {"peso", "peso", TipoMembro::PontoDecimal},
                         {"cubagem", "cubagem", TipoMembro::Texto},
                         {"tara", "tara", TipoMembro::PontoDecimal},
                         {"eixos", "tipo_rodado", TipoMembro::Texto},
                         {"spot", nullptr, TipoMembro::Falso},
                         {"estrangeiro", nullptr, TipoMembro::Falso}},
                        m_regional);
    // Once this id is on the vehicle, `equipamentoid` is no longer empty and a later `envia` does
    // not send it again.
    guardaIdRavex(r, "kovra_fro.equipamento", "id_integracao_ravex", "codigo_equipamento",
                  m_run.vCodigoEquipamento);
    r.mensagemSucesso = QStringLiteral("Veículo enviado com sucesso...");
    r.identificadorRetornado = true;
    r.chaveLog = textoValor(veiculo.value(QStringLiteral("codigo_equipamento")), m_regional);
    r.identificadorPendente = QStringLiteral("Envio de Veículo Pendente");
    r.prefixoFalha = QStringLiteral("Atenção! Falha no Envio do Veículo - ");
    exigeRegistro(m_run, r, m_run.requisita(r));
    return true;
}
