#include "monitoring/trafegus/ViagemTrafegus.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "integration/LeitorJson.h"
#include "monitoring/trafegus/RegrasTrafegus.h"
#include "orders/RegrasPedido.h"

#include <nlohmann/json.hpp>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The member of a Trafegus reply that says why it refused to create something.
const QStringList &membrosErro() {
    static const QStringList membros{QStringLiteral("error")};
    return membros;
}

using Json = nlohmann::ordered_json;
using Cor = Interacao::Cor;

// Q_BuscaAjudanteRomaneio: the carrier, the driver, the two delivery assistants and the vehicle of the
// manifest. Only the first assistant goes to Trafegus.
const QString kAjudanteRomaneio = uR"(SELECT T.RAZAO_SOCIAL, EM.NOME AS NOME_MOTORISTA,
       F1.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR,
       E1.NOME AS ENTREGADOR_NOME,
       F2.ID_ENTIDADE AS ID_ENTIDADE_ENTREGADOR2, E2.CPF_CNPJ AS CPF_CNPJ_ENTREGADOR2,
       E2.NOME AS ENTREGADOR_NOME2,
       SUBSTR(KOVRA_FRO.DESCRICAO_EQUIPAMENTO(R.CODIGO_VEICULO), 1, 100) AS DESCRICAO_VEICULO,
       CASE WHEN F1.CODIGO_FUNCIONARIO IS NULL AND F2.CODIGO_FUNCIONARIO IS NULL THEN 0 ELSE 1 END
           AS POSSUI_ENTREGADOR
  FROM KOVRA_VEN.ROMANEIO R
  LEFT JOIN KOVRA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
  LEFT JOIN KOVRA_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA
  LEFT JOIN KOVRA_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = FM.ID_ENTIDADE
  LEFT JOIN KOVRA_RH.FUNCIONARIO F1 ON F1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR
  LEFT JOIN KOVRA_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = F1.ID_ENTIDADE
  LEFT JOIN KOVRA_RH.FUNCIONARIO F2 ON F2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2
  LEFT JOIN KOVRA_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = F2.ID_ENTIDADE
 WHERE R.CODIGO_EMPRESA = :codigo_empresa
   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"_s;

// Q_InserirViagemTrafegus: a manifest with outgoing invoices that is not cancelled. The trip is
// interstate ("2") as soon as one invoice goes to a state other than the one it leaves from. Company 0
// is any company.
const QString kInserirViagem = uR"(SELECT R.SEQUENCIAL_ROMANEIO AS VIAG_CODIGO_EXTERNO,
       CASE WHEN EXISTS (SELECT 1 FROM KOVRA_VEN.V_RELACAO_FATURAMENTO RF
                          WHERE RF.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO
                            AND RF.UF_DESTINO <> RF.UF_ORIGEM) THEN '2' ELSE '1' END AS VIAG_TTRA_CODIGO,
       PA.CODIGO_PGR_PADRAO AS VIAG_PGPG_CODIGO,
       T.CGC AS DOCUMENTO_TRANSPORTADOR,
       T.RAZAO_SOCIAL,
       T.ID_ENTIDADE,
       ROUND(F.VALOR, 2) AS VIAG_VALOR_CARGA
  FROM KOVRA_VEN.ROMANEIO R
  JOIN (SELECT RF.SEQUENCIAL_ROMANEIO, SUM(RF.VALOR_TOTAL_CONTABIL) AS VALOR
          FROM KOVRA_VEN.V_RELACAO_FATURAMENTO RF
         WHERE RF.SEQUENCIAL_ROMANEIO = :romaneio_notas
         GROUP BY RF.SEQUENCIAL_ROMANEIO) F ON F.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO
  LEFT JOIN KOVRA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA
  LEFT JOIN KOVRA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA
 WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio
   AND (:codigo_empresa = 0 OR R.CODIGO_EMPRESA = :empresa)
   AND UPPER(COALESCE(R.SITUACAO, ' ')) <> 'C')"_s;

// Q_VeiculoTrafegus: the plate as the vehicle search sends it (without blanks), so that the trip names
// the vehicle Trafegus has just found or registered.
const QString kVeiculo = uR"(SELECT REPLACE(COALESCE(R.PLACA_VEICULO, E.NUMERO_PLACA), ' ', '') AS PLACA,
       E.UF_PLACA
  FROM KOVRA_VEN.ROMANEIO R
  JOIN KOVRA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO
 WHERE R.CODIGO_EMPRESA = :codigo_empresa
   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"_s;

// Q_MotoristaTrafegus
const QString kMotorista = uR"(SELECT EN.NOME AS MOTORISTA_NOME, EN.CPF_CNPJ AS CPF_MOTO
  FROM KOVRA_VEN.ROMANEIO R
  JOIN KOVRA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA
  JOIN KOVRA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE
 WHERE R.CODIGO_EMPRESA = :codigo_empresa
   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"_s;

// Q_OrigemEmpresaTrafegus: the company's address, and the coordinates of the client registered with the
// company's CNPJ (its depot as a delivery point), when there is one.
const QString kOrigemEmpresa = uR"(SELECT EMP.NOME_FANTASIA, EMP.ENDERECO, EMP.CEP, EMP.NUMERO, EMP.BAIRRO,
       EMP.CIDADE, EMP.UF, C.LATITUDE AS REFE_LATITUDE, C.LONGITUDE AS REFE_LONGITUDE, C.CODIGO_CLIENTE
  FROM KOVRA_VEN.ROMANEIO R
  JOIN KOVRA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA
  LEFT JOIN KOVRA_FIN.CLIENTE C
    ON C.CODIGO_CLIENTE = (SELECT MIN(C2.CODIGO_CLIENTE) FROM KOVRA_FIN.CLIENTE C2
                            WHERE KOVRA.SO_NUMERO(C2.CGC) = KOVRA.SO_NUMERO(EMP.CGC))
 WHERE R.CODIGO_EMPRESA = :codigo_empresa
   AND R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio)"_s;

// Q_LocalEntregaTrafegus (and, with `limite`, Q_ClienteUltimaEntregaTrafegus): the distinct delivery
// addresses of the manifest's orders, in loading order; the first loaded is delivered last, so the
// first row is the trip's destination. Addresses abroad are left out.
QString locaisEntrega(bool soPrimeiro) {
    QStringList endereco;
    for (const char *coluna : {"ENDERECO", "NUMERO", "CIDADE", "BAIRRO", "UF", "CEP", "LATITUDE", "LONGITUDE",
                               "CODIGO_MUNICIPIO_IBGE"})
        endereco << RegrasPedido::doLocalEntrega(QLatin1String(coluna)) + u" AS "_s + QLatin1String(coluna);
    return uR"(SELECT A.CODIGO_CLIENTE,
       SUBSTR(TRANSLATE(A.NOME_FANTAZIA, 'ÇÃÕ', 'CAO'), 1, 30) AS NOME_FANTASIA,
       %1 AS ENDERECO,
       A.NUMERO,
       SUBSTR(A.CIDADE, 1, 30) AS MUNICIPIO,
       SUBSTR(A.BAIRRO, 1, 30) AS BAIRRO,
       A.UF AS ESTADO,
       KOVRA.SO_NUMERO(A.CEP) AS CEP,
       SUBSTR(A.LATITUDE, 1, 10) AS LATITUDE,
       SUBSTR(A.LONGITUDE, 1, 10) AS LONGITUDE,
       SUBSTR(KOVRA.SO_NUMERO(A.CGC), 1, 14) AS CNPJ,
       A.CODIGO_MUNICIPIO_IBGE
  FROM (SELECT PD.ORDEM_CARREGAMENTO, PD.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE, C.NOME_FANTAZIA, C.CGC,
               %2
          FROM KOVRA_VEN.PEDIDO PD
          JOIN KOVRA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = %3
          LEFT JOIN KOVRA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = PD.SEQUENCIAL_LOCAL_ENTREGA
         WHERE PD.SEQUENCIAL_ROMANEIO = :sequencial_romaneio
           AND PD.CODIGO_EMPRESA = :codigo_empresa) A
 WHERE COALESCE(UPPER(A.UF), ' ') <> 'EX'
 GROUP BY A.CODIGO_CLIENTE, A.NOME_FANTAZIA, A.ENDERECO, A.NUMERO, A.CIDADE, A.BAIRRO, A.UF, A.CEP,
          A.LATITUDE, A.LONGITUDE, A.CGC, A.CODIGO_MUNICIPIO_IBGE
 ORDER BY MIN(A.ORDEM_CARREGAMENTO), MIN(A.SEQUENCIAL_PEDIDO)%4)"_s.arg(
        RegrasPedido::enderecoComNumero(u"A.ENDERECO"_s, u"A.NUMERO"_s),
        endereco.join(u",\n               "_s), RegrasPedido::clienteDoPedido(),
        soPrimeiro ? u"\n FETCH FIRST 1 ROWS ONLY"_s : QString());
}

// The active freight documents of the manifest's invoiced orders: Q_ConhecimentosTrafegus those of one
// client, Q_ConhecimentoUltimaEntregaTrafegus the one of the order loaded first.
const QString kConhecimentosCliente = uR"(SELECT CT.NUMERO_CTE AS NUMERO_DOCUMENTO,
       CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.SEQUENCIAL_CTE AS ID_CTE
  FROM KOVRA_FIS.CTE CT
 WHERE CT.SITUACAO = 'A'
   AND CT.SEQUENCIAL_CTE IN (
       SELECT V.SEQUENCIAL_CTE
         FROM KOVRA_FIS.CTE_VIAGEM V
         JOIN KOVRA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.SEQUENCIAL_CTE_VIAGEM = V.SEQUENCIAL_CTE_VIAGEM
         JOIN KOVRA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO
        WHERE PD.SEQUENCIAL_ROMANEIO = :sequencial_romaneio
          AND PD.CODIGO_EMPRESA = :codigo_empresa
          AND COALESCE(PD.CODIGO_CLIENTE_REMESSA, PD.CODIGO_CLIENTE) = :codigo_cliente
          AND EXISTS (SELECT 1 FROM KOVRA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO))
 ORDER BY CT.NUMERO_CTE, CT.SEQUENCIAL_CTE)"_s;

const QString kConhecimentoUltimaEntrega = uR"(SELECT CT.NUMERO_CTE AS NUMERO_DOCUMENTO,
       CT.VALOR_PRESTACAO_SERVICO_TOTAL, CT.SEQUENCIAL_CTE AS ID_CTE
  FROM KOVRA_VEN.PEDIDO PD
  JOIN KOVRA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO
  JOIN KOVRA_FIS.CTE_VIAGEM V ON V.SEQUENCIAL_CTE_VIAGEM = VP.SEQUENCIAL_CTE_VIAGEM
  JOIN KOVRA_FIS.CTE CT ON CT.SEQUENCIAL_CTE = V.SEQUENCIAL_CTE AND CT.SITUACAO = 'A'
 WHERE PD.SEQUENCIAL_ROMANEIO = :sequencial_romaneio
   AND PD.CODIGO_EMPRESA = :codigo_empresa
   AND EXISTS (SELECT 1 FROM KOVRA_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = PD.SEQUENCIAL_PEDIDO)
 ORDER BY PD.ORDEM_CARREGAMENTO, PD.SEQUENCIAL_PEDIDO, CT.SEQUENCIAL_CTE
 FETCH FIRST 1 ROWS ONLY)"_s;

// Q_NFeConhecimentosTrafegus: the outgoing invoices of the orders one freight document carries.
const QString kNotasConhecimento = uR"(SELECT NS.NUMERO_NOTA AS VNFI_NUMERO,
       NS.SEQUENCIAL_PEDIDO AS VNFI_PEDIDO, NS.VALOR_TOTAL AS VNFI_VALOR
  FROM KOVRA_FIS.CTE_VIAGEM V
  JOIN KOVRA_FIS.CTE_VIAGEM_PEDIDO VP ON VP.SEQUENCIAL_CTE_VIAGEM = V.SEQUENCIAL_CTE_VIAGEM
  JOIN KOVRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = VP.SEQUENCIAL_PEDIDO
 WHERE V.SEQUENCIAL_CTE = :id_cte
 ORDER BY NS.NUMERO_NOTA, NS.SEQUENCIAL_NOTA_SAIDA)"_s;

// One call of a registration: its resource, what the progress says as it starts and when it succeeds, the
// start of its log identifier (the plate or the manifest follows) and of its failure message.
struct Passo {
    QString recurso;
    QString mensagemInicio;
    QString mensagemSucesso;
    QString identificador;
    QString prefixoFalha;
};

// Where the ERP keeps Trafegus's id of a thing: `coluna` of the row of `tabela` whose `colunaChave` is the
// thing's.
Gravacao idTrafegus(const QString &tabela, const QString &colunaChave, const QString &coluna) {
    Gravacao id;
    id.tabela = tabela;
    id.colunaChave = colunaChave;
    id.coluna = coluna;
    return id;
}

// What a registration's calls share: the step's texts, the thing's log key and where its id is kept.
RequisicaoMonitoramento requisicao(const Passo &p, const QString &referencia, const QString &chaveLog,
                                   const Gravacao &id) {
    RequisicaoMonitoramento r;
    r.recurso = p.recurso;
    r.mensagemInicio = p.mensagemInicio;
    r.gravacao = id;
    r.mensagemSucesso = p.mensagemSucesso;
    r.identificadorSucesso = p.identificador + referencia;
    r.chaveLog = chaveLog;
    r.identificadorPendente = r.identificadorSucesso;
    r.prefixoFalha = p.prefixoFalha;
    r.sufixoFalha = QString(QLatin1String(""));
    return r;
}

// A call that failed ends the command with what went wrong, which the command shows and logs.
Desfecho requisita(MonitoramentoViagens &run, const RequisicaoMonitoramento &r) {
    Desfecho d = run.requisita(r);
    if (d.falhou())
        throw Erro(d.erro);
    return d;
}

} // namespace

// What the manifest says of a thing Trafegus must know: the document it is searched by, what follows the
// log identifier (the plate, or the manifest), the key of its log rows, the row its creation's body is
// written from, and the key of the ERP row that keeps its id.
struct ViagemTrafegus::Ficha {
    QString documento;
    QString referencia;
    QString chaveLog;
    LinhaConsulta linha;
    QVariant chaveId;
};

// A thing the trip names that Trafegus must know before it: how it is searched and how it is created.
struct ViagemTrafegus::Cadastro {
    Passo busca;
    QString mensagemNaoEncontrado;
    Cor corEncontrado = Cor::Verde;
    Cor corNaoEncontrado = Cor::Preto;
    // the search is logged whether or not it found anything
    bool registraBuscaRecusada = false;
    Passo criacao;
    // the body's one member, an array of the thing: {"veiculo":[{...}]}
    const char *envoltorio;
    std::vector<MembroCorpo> membros;
    // the member of the creation's reply that carries the new id
    QString campoId;
    // where the ERP keeps the id Trafegus gave (the row is the thing's); nothing is kept without a table
    Gravacao id{};
    // a refused creation fails the command, which stops "Envia" before the trip
    bool recusaMarcaErro = true;
    // a refused creation is logged with status 999
    bool registraRecusa = true;
    // the thing on this manifest; none when the manifest has none
    std::optional<Ficha> (*ficha)(ViagemTrafegus &);
};

// In the order "Envia" registers them. The driver and the delivery assistant keep their id on the employee
// of their entity.
const std::vector<ViagemTrafegus::Cadastro> &ViagemTrafegus::cadastros() {
    static const std::vector<Cadastro> tabela{
        {.busca = {u"BuscarVeiculo"_s, u"Buscando veículo"_s,
                   u"Veículo encontrado, iniciando atualização do veículo"_s, u"BuscarVeiculo Placa: "_s,
                   u"Atenção! Falha na Busca de Veículo - "_s},
         .mensagemNaoEncontrado = u"Veículo não encontrado, iniciando inclusão do veículo"_s,
         .criacao = {u"EnviarVeiculo"_s, u"Enviando veículo"_s, u"Veículo enviado com sucesso!"_s,
                     u"EnviarVeiculo Placa: "_s, u"Atenção! Falha no Envio de Veículo - "_s},
         .envoltorio = "veiculo",
         .membros = {{"placa", "placa", TipoMembro::Texto},
                     {"tipo_veiculo", "tipo_veiculo", TipoMembro::Texto}},
         .campoId = u"codigo_veiculo"_s,
         .id = idTrafegus(u"kovra_fro.equipamento"_s, u"codigo_equipamento"_s, u"id_integracao_trafegus"_s),
         .registraRecusa = false,
         .ficha = [](ViagemTrafegus &v) -> std::optional<Ficha> {
             const LinhaRomaneio &r = v.m_romaneio;
             return Ficha{r.placa_veiculo,
                          r.placa_veiculo,
                          v.chaveRomaneio(),
                          {{u"placa"_s, r.placa_veiculo}, {u"tipo_veiculo"_s, r.tipo_rodado}},
                          r.codigo_veiculo};
         }},
        {.busca = {u"BuscarMotorista"_s, u"Buscando motorista"_s,
                   u"Motorista encontrado, iniciando atualização do motorista"_s,
                   u"BuscarMotorista Romaneio: "_s, u"Atenção! Falha na Busca de Motorista - "_s},
         .mensagemNaoEncontrado = u"Motorista não encontrado, iniciando inclusão do motorista"_s,
         .criacao = {u"EnviarMotorista"_s, u"Enviando Motorista"_s, u"Motorista enviado com sucesso!"_s,
                     u"EnviarMotorista Romaneio: "_s, u"Atenção! Falha no Envio do Motorista - "_s},
         .envoltorio = "motorista",
         .membros = {{"cpf_motorista", "cpf_motorista", TipoMembro::Texto},
                     {"nome", "nome", TipoMembro::Texto}},
         .campoId = u"codigo_motorista"_s,
         .id = idTrafegus(u"kovra_rh.funcionario"_s, u"id_entidade"_s, u"id_motorista_trafegus"_s),
         .ficha = [](ViagemTrafegus &v) -> std::optional<Ficha> {
             const LinhaRomaneio &r = v.m_romaneio;
             return Ficha{r.cpf_cnpj_motorista,
                          v.chaveRomaneio(),
                          r.id_entidade_motorista.toString(),
                          {{u"cpf_motorista"_s, r.cpf_cnpj_motorista}, {u"nome"_s, r.nome}},
                          r.id_entidade_motorista};
         }},
        {.busca = {u"BuscarAjudante"_s, u"Buscando Ajudante"_s,
                   u"Ajudante encontrado, iniciando atualização do ajudante"_s, u"BuscarAjudante Romaneio:"_s,
                   u"Atenção! Falha na Busca do Ajudante - "_s},
         .mensagemNaoEncontrado = u"Ajudante não encontrado, iniciando inclusão do ajudante"_s,
         .corEncontrado = Cor::Preto,
         .corNaoEncontrado = Cor::Verde,
         .registraBuscaRecusada = true,
         .criacao = {u"EnviarAjudante"_s, u"Enviando ajudante"_s, u"Ajudante enviado com sucesso!"_s,
                     u"EnviarAjudante Romaneio: "_s, u"Atenção! Falha no Envio do Ajudante - "_s},
         .envoltorio = "ajudante",
         .membros = {{"cpf_ajudante", "cpf_cnpj_entregador", TipoMembro::Texto},
                     {"nome", "entregador_nome", TipoMembro::Texto}},
         .campoId = u"codigo_embarcador"_s,
         .id = idTrafegus(u"kovra_rh.funcionario"_s, u"id_entidade"_s, u"id_motorista_trafegus"_s),
         // The trip goes without the assistant Trafegus refused.
         .recusaMarcaErro = false,
         // Only the first delivery assistant goes to Trafegus, and only when the manifest has one.
         .ficha = [](ViagemTrafegus &v) -> std::optional<Ficha> {
             if (v.m_ajudante.value(u"possui_entregador"_s).toInt() != 1)
                 return std::nullopt;
             const QVariant entidade = v.m_ajudante.value(u"id_entidade_entregador"_s);
             return Ficha{v.m_ajudante.value(u"cpf_cnpj_entregador"_s).toString(), v.chaveRomaneio(),
                          entidade.toString(), v.m_ajudante, entidade};
         }},
        {.busca = {u"BuscarTransportador"_s, u"Buscando Transportador"_s, u"Transportador encontrado"_s,
                   u"BuscarTransportador Romaneio: "_s, u"Atenção! Falha na Busca do Transportador - "_s},
         .mensagemNaoEncontrado = u"Transportador não encontrado, iniciando inclusão do transportador"_s,
         .corNaoEncontrado = Cor::Verde,
         .criacao = {u"EnviarTransportador"_s, u"Enviando Transportador"_s,
                     u"Transportador enviado com sucesso!"_s, u"EnviarTransportador Romaneio: "_s,
                     u"Atenção! Falha no Envio do Transportador - "_s},
         .envoltorio = "transportador",
         .membros = {{"documento_transportador", "documento_transportador", TipoMembro::Texto},
                     {"tipo_pessoa", "tipo_pessoa", TipoMembro::Texto},
                     {"nome", "razao_social", TipoMembro::Texto},
                     {"razao_social", "razao_social", TipoMembro::Texto}},
         .campoId = u"codigo_transportador"_s,
         // The carrier is the trip's: read with the trip rows, as its turn comes.
         .ficha = [](ViagemTrafegus &v) -> std::optional<Ficha> {
             v.leViagens();
             LinhaConsulta viagem = v.m_viagens.empty() ? LinhaConsulta() : v.m_viagens.front();
             const QString documento = viagem.value(u"documento_transportador"_s).toString();
             viagem.insert(u"tipo_pessoa"_s, u"pjur"_s);
             return Ficha{documento, v.chaveRomaneio(), v.chaveRomaneio(), viagem, QVariant()};
         }},
    };
    return tabela;
}

ViagemTrafegus::ViagemTrafegus(MonitoramentoViagens &run)
    : m_run(run), m_regional(run.configuracao().regional()) {}

std::vector<LinhaConsulta>
ViagemTrafegus::consulta(const QString &sql, const std::vector<std::pair<QString, QVariant>> &parametros) {
    Consulta q(m_run.banco(), sql);
    q.param(u"codigo_empresa"_s, m_run.vCodigoEmpresa)
        .param(u"sequencial_romaneio"_s, m_run.vSequencialRomaneio);
    for (const auto &[nome, valor] : parametros)
        q.param(nome, valor);
    q.executa();
    return linhasConsulta(q);
}

void ViagemTrafegus::leViagens() {
    m_viagens = consulta(kInserirViagem, {{u"empresa"_s, m_run.vCodigoEmpresa},
                                          {u"romaneio_notas"_s, m_run.vSequencialRomaneio}});
}

// ------------------------------------------------------------------------------------------------- Envia

bool ViagemTrafegus::insere() {
    m_run.CarregaDadosRomaneio(m_run.vCodigoEmpresa, m_run.vSequencialRomaneio);
    m_romaneio = m_run.romaneio().empty() ? LinhaRomaneio() : m_run.romaneio().front();
    const auto ajudante = consulta(kAjudanteRomaneio);
    m_ajudante = ajudante.empty() ? LinhaConsulta() : ajudante.front();

    for (const Cadastro &c : cadastros())
        if (!m_run.erro())
            cadastra(c);
    if (!m_run.erro() && !InserirViagem())
        return false;
    return !m_run.erro();
}

void ViagemTrafegus::cadastra(const Cadastro &c) {
    const std::optional<Ficha> ficha = c.ficha(*this);
    if (!ficha)
        return;
    Gravacao id = c.id;
    id.chave = ficha->chaveId;

    RequisicaoMonitoramento busca = requisicao(c.busca, ficha->referencia, ficha->chaveLog, id);
    busca.metodo = u"GET"_s;
    busca.sufixoUrl = ficha->documento;
    busca.validaStatusHttp = true;
    // Trafegus answers a search with the thing's "codigo", or without one when it does not know it.
    busca.membroId = u"codigo"_s;
    busca.mensagemRecusa = c.mensagemNaoEncontrado;
    busca.corRecusa = c.corNaoEncontrado;
    busca.corSucesso = c.corEncontrado;
    busca.operacao = 2;
    const Desfecho achado = requisita(m_run, busca);
    if (achado.ok())
        return;
    if (c.registraBuscaRecusada)
        m_run.GravaLogIntegracao(busca.recurso, 2, busca.identificadorSucesso, achado.texto, achado.envio,
                                 ficha->chaveLog, static_cast<int>(achado.status), m_run.vIdApi);

    RequisicaoMonitoramento criacao = requisicao(c.criacao, ficha->referencia, ficha->chaveLog, id);
    Json corpo;
    corpo[c.envoltorio] =
        Json::array({Json::parse(corpoJson(ficha->linha, c.membros, m_regional).toStdString())});
    criacao.corpo = QByteArray::fromStdString(corpo.dump());
    criacao.membroId = c.campoId;
    const Desfecho criado = requisita(m_run, criacao);
    if (!criado.recusada())
        return;
    // A reply without the new id was read: what Trafegus refused is in its "error".
    const QString texto = u"Falha! "_s + textoRetornoTrafegus(criado.texto, membrosErro());
    if (c.recusaMarcaErro)
        m_run.registraFalha(criado.falha, texto);
    else
        m_run.exibirLog(texto, Cor::Vermelho);
    if (c.registraRecusa)
        m_run.GravaLogIntegracao(criacao.recurso, 0, criacao.identificadorSucesso, criado.texto, criado.envio,
                                 ficha->chaveLog, 999, m_run.vIdApi);
}

// ------------------------------------------------------------------------------------------ the trip

QByteArray ViagemTrafegus::corpoViagem(const QDateTime &agora) {
    leViagens();
    const auto objeto = [this](const LinhaConsulta &linha, const std::vector<MembroCorpo> &membros) {
        return Json::parse(corpoJson(linha, membros, m_regional).toStdString());
    };
    const auto lista = [&objeto](const std::vector<LinhaConsulta> &linhas,
                                 const std::vector<MembroCorpo> &m) {
        Json itens = Json::array();
        for (const LinhaConsulta &linha : linhas)
            itens.push_back(objeto(linha, m));
        return itens;
    };
    const auto primeira = [](const std::vector<LinhaConsulta> &linhas) {
        return linhas.empty() ? LinhaConsulta() : linhas.front();
    };
    // The freight documents of a place, each with the invoices it carries.
    const auto conhecimentos = [&](const std::vector<LinhaConsulta> &documentos) {
        Json itens = Json::array();
        for (const LinhaConsulta &documento : documentos) {
            Json conhecimento =
                objeto(documento, {{"vlco_numero", "numero_documento", TipoMembro::Texto},
                                   {"vlco_valor", "valor_prestacao_servico_total", TipoMembro::Texto}});
            conhecimento["notas_fiscais"] =
                lista(consulta(kNotasConhecimento, {{u"id_cte"_s, documento.value(u"id_cte"_s)}}),
                      {{"vnfi_numero", "vnfi_numero", TipoMembro::Texto},
                       {"vnfi_pedido", "vnfi_pedido", TipoMembro::Texto},
                       {"vnfi_valor", "vnfi_valor", TipoMembro::Texto}});
            itens.push_back(std::move(conhecimento));
        }
        return itens;
    };
    // A delivery place; "conhecimentos" only when freight documents go to it.
    const auto local = [&](const LinhaConsulta &linha, const std::vector<LinhaConsulta> &documentos) {
        Json l = objeto(linha, {{"vloc_descricao", "nome_fantasia", TipoMembro::Texto},
                                {"logradouro", "endereco", TipoMembro::Texto},
                                {"complemento", nullptr, TipoMembro::Texto},
                                {"cep", "cep", TipoMembro::Texto},
                                {"numero", "numero", TipoMembro::Texto},
                                {"bairro", "bairro", TipoMembro::Texto},
                                {"cida_descricao_ibge", "codigo_municipio_ibge", TipoMembro::Texto},
                                {"sigla_estado", "estado", TipoMembro::Texto},
                                {"pais", nullptr, TipoMembro::Texto},
                                {"refe_latitude", "latitude", TipoMembro::Texto},
                                {"refe_longitude", "longitude", TipoMembro::Texto}});
        if (!documentos.empty())
            l["conhecimentos"] = conhecimentos(documentos);
        return l;
    };

    const auto veiculos = consulta(kVeiculo);
    const auto motoristas = consulta(kMotorista);
    const LinhaConsulta origem = primeira(consulta(kOrigemEmpresa));
    const LinhaConsulta destino = primeira(consulta(locaisEntrega(true)));
    const auto locais = consulta(locaisEntrega(false));

    Json viagens = Json::array();
    for (const LinhaConsulta &linha : m_viagens) {
        Json viagem =
            objeto(linha, {{"viag_codigo_externo", "viag_codigo_externo", TipoMembro::Texto},
                           {"viag_ttra_codigo", "viag_ttra_codigo", TipoMembro::Texto},
                           {"viag_pgpg_codigo", "viag_pgpg_codigo", TipoMembro::Texto},
                           {"documento_transportador", "documento_transportador", TipoMembro::Texto},
                           {"viag_valor_carga", "viag_valor_carga", TipoMembro::PontoDecimal}});
        viagem["veiculos"] = lista(veiculos, {{"placa", "placa", TipoMembro::Texto}});
        viagem["motoristas"] = lista(motoristas, {{"cpf_moto", "cpf_moto", TipoMembro::Texto}});
        viagem["viag_previsao_inicio"] = dataHoraTrafegus(agora.addSecs(600)).toStdString();
        viagem["viag_previsao_fim"] = dataHoraTrafegus(agora.addSecs(24 * 3600)).toStdString();
        viagem["coordenadas"] = m_romaneio.polyline_roteirizador.toStdString();
        viagem["origem"] = objeto(origem, {{"vloc_descricao", "nome_fantasia", TipoMembro::Texto},
                                           {"logradouro", "endereco", TipoMembro::Texto},
                                           {"complemento", nullptr, TipoMembro::Texto},
                                           {"cep", "cep", TipoMembro::Texto},
                                           {"numero", "numero", TipoMembro::Texto},
                                           {"bairro", "bairro", TipoMembro::Texto},
                                           {"cida_descricao_ibge", "cidade", TipoMembro::Texto},
                                           {"sigla_estado", "uf", TipoMembro::Texto},
                                           {"pais", nullptr, TipoMembro::Texto},
                                           {"refe_latitude", "refe_latitude", TipoMembro::Texto},
                                           {"refe_longitude", "refe_longitude", TipoMembro::Texto}});
        Json lugares = Json::array();
        for (const LinhaConsulta &l : locais)
            lugares.push_back(local(
                l, consulta(kConhecimentosCliente, {{u"codigo_cliente"_s, l.value(u"codigo_cliente"_s)}})));
        viagem["locais"] = std::move(lugares);
        viagem["destino"] = local(destino, consulta(kConhecimentoUltimaEntrega));
        viagens.push_back(std::move(viagem));
    }
    Json corpo;
    corpo["viagem"] = std::move(viagens);
    return QByteArray::fromStdString(corpo.dump());
}

bool ViagemTrafegus::InserirViagem() {
    const QString romaneio = chaveRomaneio();
    RequisicaoMonitoramento r;
    r.recurso = u"InserirViagem"_s;
    r.mensagemInicio = u"Enviando Viagem"_s;
    r.validaStatusHttp = true;
    r.membroId = u"cod_viagem"_s;
    // The trip's id and its state in one statement: a manifest never says "inserted" without the id that
    // lets it be confirmed or cancelled.
    r.gravacao = {u"kovra_ven.romaneio"_s,
                  u"sequencial_romaneio"_s,
                  m_run.vSequencialRomaneio,
                  u"id_viagem_trafegus"_s,
                  QVariant(),
                  {{u"status_monitoramento"_s, 1}}};
    r.mensagemSucesso = u"Viagem enviado com sucesso!"_s;
    r.identificadorSucesso = u"InserirViagem Romaneio: "_s + romaneio;
    r.chaveLog = romaneio;
    r.identificadorPendente = r.identificadorSucesso;
    r.prefixoFalha = u"Atenção! Falha no Envio de Viagem - "_s;
    r.sufixoFalha = QString(QLatin1String(""));

    // A trip Trafegus inserted whose id the ERP could not keep is taken now, not inserted a second time.
    LogIntegracao &log = m_run.log();
    const LogIntegracao::IdNaoGravado pendente =
        log.idNaoGravado(m_run.parametrosIntegracao(r.recurso).id_integracao_recurso, r.identificadorSucesso);
    if (!pendente.id.isEmpty()) {
        Gravacao gravacao = r.gravacao;
        gravacao.valor = pendente.id;
        log.gravaSoValor(gravacao);
        log.marcaResolvido(pendente.idLog);
        m_run.exibirLog(u"Viagem "_s + pendente.id + u" já inserida no Trafegus, gravada no romaneio."_s,
                        Cor::Verde);
        return true;
    }

    r.corpo = corpoViagem(QDateTime::currentDateTime());
    const Desfecho d = requisita(m_run, r);
    if (d.recusada()) {
        m_run.registraFalha(d.falha, PoliticaTrafegus().textoFalha(r, d.texto));
        m_run.GravaLogIntegracao(r.recurso, 0, r.identificadorSucesso, d.texto, d.envio, romaneio, 999,
                                 m_run.vIdApi);
    }
    return d.ok();
}
