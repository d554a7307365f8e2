#include "monitoring/trafegus/ViagemTrafegus.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "integration/LeitorJson.h"
#include "monitoring/trafegus/RegrasTrafegus.h"
#include "orders/RegrasPedido.h"

#include <nlohmann/json.hpp>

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

// Where Trafegus's id of a thing is kept in the ERP: the vehicle's; the driver's and the assistant's, by
// their entity.
Gravacao idVeiculo(const QVariant &codigoEquipamento) {
    return {u"kovra_fro.equipamento"_s,
            u"codigo_equipamento"_s,
            codigoEquipamento,
            u"id_integracao_trafegus"_s,
            QVariant(),
            {}};
}
Gravacao idPessoa(const QVariant &idEntidade) {
    return {u"kovra_rh.funcionario"_s,  u"id_entidade"_s, idEntidade,
            u"id_motorista_trafegus"_s, QVariant(),       {}};
}

} // namespace

struct ViagemTrafegus::Busca {
    QString nome;
    QString mensagemInicio;
    QString documento;
    QString mensagemEncontrado;
    Cor corEncontrado = Cor::Verde;
    QString mensagemNaoEncontrado;
    Cor corNaoEncontrado = Cor::Preto;
    QString identificador;
    QString chaveLog;
    // where the id found goes; nothing is stored without a table
    Gravacao id;
    QString prefixoFalha;
    // the search is logged whether or not it found anything
    bool registraSempre = false;
};

struct ViagemTrafegus::Criacao {
    QString nome;
    QString mensagemInicio;
    const char *envoltorio;
    LinhaConsulta linha;
    std::vector<MembroCorpo> membros;
    QString campoId;
    Gravacao id;
    QString mensagemSucesso;
    QString identificador;
    QString chaveLog;
    // a refusal fails the command (the later steps of "Envia" are skipped)
    bool recusaMarcaErro = true;
    // a refusal is logged with status 999
    bool registraRecusa = true;
    QString prefixoFalha;
};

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

    if (!m_run.erro() && !BuscarVeiculoTrafegus())
        return false;
    if (!m_run.erro() && !BuscarMotorista())
        return false;
    if (!m_run.erro() && m_ajudante.value(u"possui_entregador"_s).toInt() == 1 && !BuscarAjudante())
        return false;
    if (!m_run.erro() && !BuscarTransportador())
        return false;
    if (!m_run.erro() && !InserirViagem())
        return false;
    return !m_run.erro();
}

bool ViagemTrafegus::busca(const Busca &b) {
    RequisicaoMonitoramento r;
    r.recurso = b.nome;
    r.mensagemInicio = b.mensagemInicio;
    r.metodo = u"GET"_s;
    r.sufixoUrl = b.documento;
    r.validaStatusHttp = true;
    // Trafegus answers a search with the thing's "codigo", or without one when it does not know it.
    r.membroId = u"codigo"_s;
    r.gravacao = b.id;
    r.mensagemRecusa = b.mensagemNaoEncontrado;
    r.corRecusa = b.corNaoEncontrado;
    r.mensagemSucesso = b.mensagemEncontrado;
    r.corSucesso = b.corEncontrado;
    r.identificadorSucesso = b.identificador;
    r.operacao = 2;
    r.chaveLog = b.chaveLog;
    r.identificadorPendente = b.identificador;
    r.prefixoFalha = b.prefixoFalha;
    r.sufixoFalha = QString(QLatin1String(""));
    const Desfecho d = m_run.requisita(r);
    // A failed search ends the command with what went wrong, which the command shows and logs.
    if (d.falhou())
        throw Erro(d.erro);
    if (d.recusada() && b.registraSempre)
        m_run.GravaLogIntegracao(b.nome, 2, b.identificador, d.texto, d.envio, b.chaveLog,
                                 static_cast<int>(d.status), m_run.vIdApi);
    return d.ok();
}

bool ViagemTrafegus::cria(const Criacao &c) {
    RequisicaoMonitoramento r;
    r.recurso = c.nome;
    r.mensagemInicio = c.mensagemInicio;
    Json corpo;
    corpo[c.envoltorio] = Json::array({Json::parse(corpoJson(c.linha, c.membros, m_regional).toStdString())});
    r.corpo = QByteArray::fromStdString(corpo.dump());
    r.membroId = c.campoId;
    r.gravacao = c.id;
    r.mensagemSucesso = c.mensagemSucesso;
    r.identificadorSucesso = c.identificador;
    r.chaveLog = c.chaveLog;
    r.identificadorPendente = c.identificador;
    r.prefixoFalha = c.prefixoFalha;
    r.sufixoFalha = QString(QLatin1String(""));
    const Desfecho d = m_run.requisita(r);
    if (d.falhou())
        throw Erro(d.erro);
    if (d.recusada()) {
        // A reply without the new id was read: what Trafegus refused is in its "error".
        const QString texto = u"Falha! "_s + textoRetornoTrafegus(d.texto, membrosErro());
        if (c.recusaMarcaErro)
            m_run.registraFalha(d.falha, texto);
        else
            m_run.exibirLog(texto, Cor::Vermelho);
        if (c.registraRecusa)
            m_run.GravaLogIntegracao(c.nome, 0, c.identificador, d.texto, d.envio, c.chaveLog, 999,
                                     m_run.vIdApi);
    }
    return d.ok();
}

bool ViagemTrafegus::BuscarVeiculoTrafegus() {
    Busca b;
    b.nome = u"BuscarVeiculo"_s;
    b.mensagemInicio = u"Buscando veículo"_s;
    b.documento = m_romaneio.placa_veiculo;
    b.mensagemEncontrado = u"Veículo encontrado, iniciando atualização do veículo"_s;
    b.mensagemNaoEncontrado = u"Veículo não encontrado, iniciando inclusão do veículo"_s;
    b.identificador = u"BuscarVeiculo Placa: "_s + m_romaneio.placa_veiculo;
    b.chaveLog = chaveRomaneio();
    b.id = idVeiculo(m_romaneio.codigo_veiculo);
    b.prefixoFalha = u"Atenção! Falha na Busca de Veículo - "_s;
    if (busca(b))
        return true;
    return EnviarVeiculoTrafegus();
}

bool ViagemTrafegus::EnviarVeiculoTrafegus() {
    Criacao c;
    c.nome = u"EnviarVeiculo"_s;
    c.mensagemInicio = u"Enviando veículo"_s;
    c.envoltorio = "veiculo";
    c.linha = {{u"placa"_s, m_romaneio.placa_veiculo}, {u"tipo_veiculo"_s, m_romaneio.tipo_rodado}};
    c.membros = {{"placa", "placa", TipoMembro::Texto}, {"tipo_veiculo", "tipo_veiculo", TipoMembro::Texto}};
    c.campoId = u"codigo_veiculo"_s;
    c.id = idVeiculo(m_romaneio.codigo_veiculo);
    c.mensagemSucesso = u"Veículo enviado com sucesso!"_s;
    c.identificador = u"EnviarVeiculo Placa: "_s + m_romaneio.placa_veiculo;
    c.chaveLog = chaveRomaneio();
    c.registraRecusa = false;
    c.prefixoFalha = u"Atenção! Falha no Envio de Veículo - "_s;
    return cria(c);
}

bool ViagemTrafegus::BuscarMotorista() {
    const QString entidade = m_romaneio.id_entidade_motorista.toString();
    Busca b;
    b.nome = u"BuscarMotorista"_s;
    b.mensagemInicio = u"Buscando motorista"_s;
    b.documento = m_romaneio.cpf_cnpj_motorista;
    b.mensagemEncontrado = u"Motorista encontrado, iniciando atualização do motorista"_s;
    b.mensagemNaoEncontrado = u"Motorista não encontrado, iniciando inclusão do motorista"_s;
    b.identificador = u"BuscarMotorista Romaneio: "_s + chaveRomaneio();
    b.chaveLog = entidade;
    b.id = idPessoa(m_romaneio.id_entidade_motorista);
    b.prefixoFalha = u"Atenção! Falha na Busca de Motorista - "_s;
    // A driver Trafegus refuses to register fails the command, which stops "Envia" before the trip.
    if (!busca(b))
        EnviarMotorista();
    return true;
}

bool ViagemTrafegus::EnviarMotorista() {
    Criacao c;
    c.nome = u"EnviarMotorista"_s;
    c.mensagemInicio = u"Enviando Motorista"_s;
    c.envoltorio = "motorista";
    c.linha = {{u"cpf_motorista"_s, m_romaneio.cpf_cnpj_motorista}, {u"nome"_s, m_romaneio.nome}};
    c.membros = {{"cpf_motorista", "cpf_motorista", TipoMembro::Texto}, {"nome", "nome", TipoMembro::Texto}};
    c.campoId = u"codigo_motorista"_s;
    c.id = idPessoa(m_romaneio.id_entidade_motorista);
    c.mensagemSucesso = u"Motorista enviado com sucesso!"_s;
    c.identificador = u"EnviarMotorista Romaneio: "_s + chaveRomaneio();
    c.chaveLog = m_romaneio.id_entidade_motorista.toString();
    c.prefixoFalha = u"Atenção! Falha no Envio do Motorista - "_s;
    return cria(c);
}

bool ViagemTrafegus::BuscarAjudante() {
    const QVariant entidade = m_ajudante.value(u"id_entidade_entregador"_s);
    Busca b;
    b.nome = u"BuscarAjudante"_s;
    b.mensagemInicio = u"Buscando Ajudante"_s;
    b.documento = m_ajudante.value(u"cpf_cnpj_entregador"_s).toString();
    b.mensagemEncontrado = u"Ajudante encontrado, iniciando atualização do ajudante"_s;
    b.corEncontrado = Cor::Preto;
    b.mensagemNaoEncontrado = u"Ajudante não encontrado, iniciando inclusão do ajudante"_s;
    b.corNaoEncontrado = Cor::Verde;
    b.identificador = u"BuscarAjudante Romaneio:"_s + chaveRomaneio();
    b.chaveLog = entidade.toString();
    b.id = idPessoa(entidade);
    b.prefixoFalha = u"Atenção! Falha na Busca do Ajudante - "_s;
    b.registraSempre = true;
    // The trip goes without the assistant Trafegus refused.
    if (!busca(b))
        EnviarAjudante();
    return true;
}

bool ViagemTrafegus::EnviarAjudante() {
    const QVariant entidade = m_ajudante.value(u"id_entidade_entregador"_s);
    Criacao c;
    c.nome = u"EnviarAjudante"_s;
    c.mensagemInicio = u"Enviando ajudante"_s;
    c.envoltorio = "ajudante";
    c.linha = m_ajudante;
    c.membros = {{"cpf_ajudante", "cpf_cnpj_entregador", TipoMembro::Texto},
                 {"nome", "entregador_nome", TipoMembro::Texto}};
    c.campoId = u"codigo_embarcador"_s;
    c.id = idPessoa(entidade);
    c.mensagemSucesso = u"Ajudante enviado com sucesso!"_s;
    c.identificador = u"EnviarAjudante Romaneio: "_s + chaveRomaneio();
    c.chaveLog = entidade.toString();
    c.recusaMarcaErro = false;
    c.prefixoFalha = u"Atenção! Falha no Envio do Ajudante - "_s;
    return cria(c);
}

bool ViagemTrafegus::BuscarTransportador() {
    leViagens();
    const LinhaConsulta viagem = m_viagens.empty() ? LinhaConsulta() : m_viagens.front();
    Busca b;
    b.nome = u"BuscarTransportador"_s;
    b.mensagemInicio = u"Buscando Transportador"_s;
    b.documento = viagem.value(u"documento_transportador"_s).toString();
    b.mensagemEncontrado = u"Transportador encontrado"_s;
    b.mensagemNaoEncontrado = u"Transportador não encontrado, iniciando inclusão do transportador"_s;
    b.corNaoEncontrado = Cor::Verde;
    b.identificador = u"BuscarTransportador Romaneio: "_s + chaveRomaneio();
    b.chaveLog = chaveRomaneio();
    b.prefixoFalha = u"Atenção! Falha na Busca do Transportador - "_s;
    // A carrier Trafegus refuses to register fails the command, which stops "Envia" before the trip.
    if (!busca(b))
        EnviarTransportador();
    return true;
}

bool ViagemTrafegus::EnviarTransportador() {
    LinhaConsulta linha = m_viagens.empty() ? LinhaConsulta() : m_viagens.front();
    linha.insert(u"tipo_pessoa"_s, u"pjur"_s);
    Criacao c;
    c.nome = u"EnviarTransportador"_s;
    c.mensagemInicio = u"Enviando Transportador"_s;
    c.envoltorio = "transportador";
    c.linha = linha;
    c.membros = {{"documento_transportador", "documento_transportador", TipoMembro::Texto},
                 {"tipo_pessoa", "tipo_pessoa", TipoMembro::Texto},
                 {"nome", "razao_social", TipoMembro::Texto},
                 {"razao_social", "razao_social", TipoMembro::Texto}};
    c.campoId = u"codigo_transportador"_s;
    c.mensagemSucesso = u"Transportador enviado com sucesso!"_s;
    c.identificador = u"EnviarTransportador Romaneio: "_s + chaveRomaneio();
    c.chaveLog = chaveRomaneio();
    c.prefixoFalha = u"Atenção! Falha no Envio do Transportador - "_s;
    return cria(c);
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
    const Desfecho d = m_run.requisita(r);
    if (d.falhou())
        throw Erro(d.erro);
    if (d.recusada()) {
        m_run.registraFalha(d.falha, PoliticaTrafegus().textoFalha(r, d.texto));
        m_run.GravaLogIntegracao(r.recurso, 0, r.identificadorSucesso, d.texto, d.envio, romaneio, 999,
                                 m_run.vIdApi);
    }
    return d.ok();
}
