/*
 * Stores the PathFind extras of an import through statements prepared once per run. inicia reads
 * the coordinates switch and builds the statements, rotaGravada and paradaVinculada then run them
 * for a route or a stop, and termina drops them, so no statement can run before inicia or after
 * termina. The data shared by the tolls is read at the first toll and kept until the next inicia.
 * A toll is tried as one combined statement first and falls back to separate steps, where failures
 * of the protected inserts become inconsistencies in the context instead of exceptions.
 */
#include "routing/planejadores/pathfind/ComplementoPathFind.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

namespace {

// An invalid QVariant has no type; it is bound as an integer NULL instead. That happens when the
// expense header could not be inserted and its number is unknown.
QVariant nuloSeVazio(const QVariant &valor) {
    return valor.isValid() ? valor : QVariant(QMetaType::fromType<int>());
}

} // namespace

// The statements live together so that one reset frees them all. The struct keeps only a reference
// to the session, which must therefore outlive it.
struct ComplementoPathFind::Comandos {
    explicit Comandos(const BancoDados &sessao)
        : banco(sessao),
          polilinha(banco, QStringLiteral("UPDATE KOVRA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = "
                                          ":POLYLINE_ROTEIRIZADOR WHERE SEQUENCIAL_ROMANEIO = "
                                          ":SEQUENCIAL_ROMANEIO")),
          cabecalho(banco,
                    QStringLiteral("SELECT LD.SEQUENCIAL_CONTROLE FROM KOVRA_FRO.LANCAMENTO_DESPESA LD "
                                   "WHERE LD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "
                                   "ORDER BY LD.SEQUENCIAL_CONTROLE")),
          atualizaCabecalho(banco,
                            QStringLiteral("UPDATE KOVRA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = "
                                           ":CODIGO_EQUIPAMENTO, KM_INICIAL = :KM_INICIAL, KM_FINAL = "
                                           ":KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL_VIAGEM, "
                                           "QUANTIDADE_ENTREGA = :QUANTIDADE_ENTREGA "
                                           "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO")),
          // The owner comes from the vehicle in the same statement, and the new header's number comes
          // back from it.
          insereCabecalho(
              banco, QStringLiteral(
                         "INSERT INTO KOVRA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, "
                         "CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, "
                         "QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, "
                         "ID_CATEGORIA_VIAGEM) VALUES (%1, :CODIGO_EQUIPAMENTO, (SELECT "
                         "E.CODIGO_PROPRIETARIO FROM KOVRA_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = "
                         ":CODIGO_EQUIPAMENTO), :DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, "
                         ":KM_INICIAL, :KM_FINAL, :SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM) "
                         "RETURNING SEQUENCIAL_CONTROLE")
                         .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_LANCAMENTO_DESPESA")))),
          // The toll item of the header: updated when the header already has one of this type, inserted
          // otherwise, in one statement.
          item(banco,
               QStringLiteral(
                   "WITH ATUALIZADO AS (UPDATE KOVRA_FRO.ITEM_LANCAMENTO_DESPESA ILD SET "
                   "DATA_OCORRENCIA = :DATA_OCORRENCIA, VALOR_DESPESA = :VALOR_DESPESA, ID_GRUPO_DESPESA = "
                   ":ID_GRUPO_DESPESA, ORIGEM = 'A', CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, "
                   "SITUACAO_APROVACAO = :SITUACAO_APROVACAO, DATA_CRIACAO = %1, USUARIO_CRIACAO = "
                   "current_user WHERE ILD.SEQUENCIAL_CONTROLE = :SEQUENCIAL_CONTROLE AND "
                   "ILD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA RETURNING 1)\n"
                   "INSERT INTO KOVRA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, "
                   "SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, "
                   "ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, "
                   "USUARIO_CRIACAO)\n"
                   "SELECT %2, CAST(:SEQUENCIAL_CONTROLE AS integer), :SEQUENCIAL_TIPO_DESPESA, "
                   "CAST(:DATA_OCORRENCIA AS date), :VALOR_DESPESA, :ID_GRUPO_DESPESA, 'A', "
                   ":CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, %1, current_user "
                   "WHERE NOT EXISTS (SELECT 1 FROM ATUALIZADO)")
                   .arg(ExpressaoRelogioServidor(),
                        ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_ITEM_LANCAMENTO_DESPESA")))) {
        // Its number is read after the savepoint around it is released: the whole result comes at once.
        insereCabecalho.completa();
    }

    // Must stay the first member: members are initialized in declaration order, and the statements
    // below, in the constructor's list or in place, are built from this reference.
    const BancoDados &banco;
    // cabecalho sorts by number, so reading its first value picks the lowest header of the
    // manifest. In item, the insert runs only when the update in front of it returned no row, so
    // posting the same toll type again changes the existing item instead of adding a second.
    Consulta polilinha, cabecalho, atualizaCabecalho, insereCabecalho, item;
    // The manifest a route has just made has no expense header: the header and its toll item go in
    // together, the same rows and numbers as one after the other, in one statement instead of a look-up
    // and two statements each behind its own savepoint. It inserts nothing when the ERP already holds a
    // header for the manifest.
    Consulta cabecalhoComItem{
        banco,
        QStringLiteral(
            "WITH NOVO AS (INSERT INTO KOVRA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, "
            "CODIGO_EQUIPAMENTO, "
            "CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, "
            "SEQUENCIAL_ROMANEIO, ID_CATEGORIA_VIAGEM) SELECT %1, :CODIGO_EQUIPAMENTO, (SELECT "
            "E.CODIGO_PROPRIETARIO FROM KOVRA_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = "
            ":CODIGO_EQUIPAMENTO), :DATA_VIAGEM, :DATA_FINAL_VIAGEM, :QUANTIDADE_ENTREGA, :KM_INICIAL, "
            ":KM_FINAL, :SEQUENCIAL_ROMANEIO, :ID_CATEGORIA_VIAGEM WHERE NOT EXISTS (SELECT 1 FROM "
            "KOVRA_FRO.LANCAMENTO_DESPESA LD WHERE LD.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) "
            "RETURNING SEQUENCIAL_CONTROLE)\n"
            "INSERT INTO KOVRA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
            "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, "
            "CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO)\n"
            "SELECT %2, NOVO.SEQUENCIAL_CONTROLE, :SEQUENCIAL_TIPO_DESPESA, CAST(:DATA_OCORRENCIA AS date), "
            ":VALOR_DESPESA, :ID_GRUPO_DESPESA, 'A', :CODIGO_FORNECEDOR, :SITUACAO_APROVACAO, %3, "
            "current_user FROM NOVO")
            .arg(ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_LANCAMENTO_DESPESA")),
                 ExpressaoProximoSequencial(QStringLiteral("KOVRA_FRO.SQ_ITEM_LANCAMENTO_DESPESA")),
                 ExpressaoRelogioServidor())};
    // A stop's coordinates: its order's delivery place, then the place or the client updated.
    Consulta localEntrega{banco, QStringLiteral("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM KOVRA_VEN.PEDIDO "
                                                "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO")};
    // Both coordinate updates call their key :CHAVE, so paradaVinculada can choose the statement
    // and bind it with the same code.
    Consulta coordenadasLocal{
        banco, QStringLiteral("UPDATE KOVRA_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, "
                              "LONGITUDE = :LONGITUDE WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE")};
    Consulta coordenadasCliente{banco,
                                QStringLiteral("UPDATE KOVRA_FIN.CLIENTE SET LATITUDE = :LATITUDE, "
                                               "LONGITUDE = :LONGITUDE WHERE CODIGO_CLIENTE = :CHAVE")};
};

// A type of 0 or less turns toll posting off for the life of the object.
ComplementoPathFind::ComplementoPathFind(int idTipoDespesaPedagio)
    : m_idTipoDespesaPedagio(idTipoDespesaPedagio) {}

// Defined here because Comandos is incomplete in the header, and unique_ptr needs the whole type
// to delete it.
ComplementoPathFind::~ComplementoPathFind() = default;

// Lets go of the statements and of their reference to the run's session. The switch and the toll
// data stay, and inicia renews them.
void ComplementoPathFind::termina() noexcept {
    m_comandos.reset();
}

// Prepares the object for a run and may be called again for the next: it replaces the switch, the
// statements and the toll data of the run before.
void ComplementoPathFind::inicia(ContextoImportacao &contexto) {
    // What the toll expenses share is read again by every run: the parameters may have changed since.
    m_dadosDespesa.reset();
    Consulta parametro(contexto.banco(),
                       QStringLiteral("SELECT P.ATUALIZAR_COORDENADAS_CLIENTE FROM KOVRA_VEN.PARAMETROS P "
                                      "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    const QVariant valor =
        parametro.param(QStringLiteral("CODIGO_EMPRESA"), contexto.empresa()).primeiroValor();
    // Only the value 1 turns the update on; no parameter row, a null or another number leaves the
    // coordinates alone.
    m_atualizaCoordenadas = valor.isValid() && !valor.isNull() && valor.toInt() == 1;
    m_comandos = std::make_unique<Comandos>(contexto.banco());
}

// The toll is posted only when the company has a toll type and the route has a toll. The trip
// starts at kilometre 0 and ends at the route's distance, so a route of 152.4 km gives KM_INICIAL
// 0 and KM_FINAL 152.4; both trip dates are the day of the run's clock.
void ComplementoPathFind::rotaGravada(ContextoImportacao &contexto, const RotaImportada &rota, int romaneio) {
    if (m_idTipoDespesaPedagio > 0 && rota.valorPedagio > 0) {
        const QDate hoje = contexto.agora().date();
        lancaDespesaPedagio(contexto, rota.placa, romaneio, contexto.codigoVeiculo(rota.placa, romaneio), 0,
                            rota.distanciaKm, rota.quantidadeEntregas, rota.valorPedagio, hoje, hoje);
    }
    // A route without a path leaves the manifest's column as it is. A path that is present but
    // empty is still written.
    if (rota.polilinha) {
        m_comandos->polilinha.param(QStringLiteral("POLYLINE_ROTEIRIZADOR"), *rota.polilinha)
            .param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio)
            .executa();
    }
}

// The delivery place of the order decides which row moves: place 57 updates LOCAL_ENTREGA 57,
// while no row, a null or 0 updates the client whose number the stop brought from the file. Both
// coordinates must be filled, so a half-known position changes nothing.
void ComplementoPathFind::paradaVinculada(ContextoImportacao &, const ParadaRota &parada, int pedido) {
    // A stop PathFind could not place comes with blank coordinates: the address keeps the ones it has.
    if (!m_atualizaCoordenadas || parada.latitude.trimmed().isEmpty() || parada.longitude.trimmed().isEmpty())
        return;
    Comandos &comandos = *m_comandos;
    const QVariant local =
        comandos.localEntrega.param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido).primeiroValor();
    // An order delivered at a place of its own moves that place, never the client's address.
    const bool temLocal = local.isValid() && !local.isNull() && local.toLongLong() > 0;
    (temLocal ? comandos.coordenadasLocal : comandos.coordenadasCliente)
        .param(QStringLiteral("LATITUDE"), parada.latitude)
        .param(QStringLiteral("LONGITUDE"), parada.longitude)
        .param(QStringLiteral("CHAVE"), temLocal ? local.toLongLong() : parada.cliente)
        .executa();
}

// Reads the shared toll data once and then answers from the copy. The reference points into
// m_dadosDespesa and is valid until inicia resets it. Settings that are not found stay empty or at
// their defaults; the caller reports the missing category and supplier for its route.
const ComplementoPathFind::DadosDespesa &ComplementoPathFind::dadosDespesa(ContextoImportacao &contexto) {
    if (m_dadosDespesa)
        return *m_dadosDespesa;
    const BancoDados &banco = contexto.banco();
    DadosDespesa dados;
    const QVariant categoria =
        Consulta(banco, QStringLiteral("SELECT P.ID_CATEGORIA_VIAGEM FROM KOVRA_VEN.PARAMETROS P "
                                       "WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"))
            .param(QStringLiteral("CODIGO_EMPRESA"), contexto.empresa())
            .primeiroValor();
    if (categoria.isValid() && !categoria.isNull())
        dados.categoriaViagem = categoria.toInt();

    // Without a row for the type, the group stays 0 and no approval is needed, so the item is
    // posted with status A.
    Consulta tipo(banco, QStringLiteral("SELECT TD.ID_GRUPO_DESPESA, TD.NECESSITA_APROVACAO "
                                        "FROM KOVRA_FRO.TIPO_DESPESA TD "
                                        "WHERE TD.SEQUENCIAL_TIPO_DESPESA = :SEQUENCIAL_TIPO_DESPESA"));
    tipo.param(QStringLiteral("SEQUENCIAL_TIPO_DESPESA"), m_idTipoDespesaPedagio).executa();
    if (tipo.proxima()) {
        dados.grupoDespesa = tipo.inteiro(QStringLiteral("ID_GRUPO_DESPESA"));
        dados.necessitaAprovacao = tipo.inteiro(QStringLiteral("NECESSITA_APROVACAO")) == 1;
    }

    // The company is found as its own supplier by tax number: the company's CGC must equal the
    // CPF_CNPJ of the supplier's entity. When several match, the lowest supplier code is taken.
    const QVariant fornecedor =
        Consulta(banco,
                 QStringLiteral("SELECT F.CODIGO_FORNECEDOR FROM KOVRA_FIS.EMPRESA EMP, "
                                "KOVRA_VEN.ENTIDADE ET, KOVRA_MAT.FORNECEDOR F "
                                "WHERE F.ID_ENTIDADE = ET.ID_ENTIDADE AND ET.CPF_CNPJ = EMP.CGC "
                                "AND EMP.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY F.CODIGO_FORNECEDOR"))
            .param(QStringLiteral("CODIGO_EMPRESA"), contexto.empresa())
            .primeiroValor();
    if (fornecedor.isValid() && !fornecedor.isNull())
        dados.fornecedor = fornecedor.toInt();
    // Stored only when complete: an exception in one of the queries above leaves the copy empty,
    // and the next toll reads everything again.
    m_dadosDespesa = dados;
    return *m_dadosDespesa;
}

// Tries header and item in one statement, and otherwise finds, updates or inserts the header and
// then posts the item. Missing settings do not stop it: they are recorded for this route and 0 is
// written in their place, so one pass can report several problems. The order of the steps is also
// the order in which the inconsistencies are recorded.
void ComplementoPathFind::lancaDespesaPedagio(ContextoImportacao &contexto, const QString &placa,
                                              int romaneio, int veiculo, double kmInicial, double kmFinal,
                                              int quantidadeEntregas, double valor, const QDate &dataViagem,
                                              const QDate &dataFinalViagem) {
    if (m_idTipoDespesaPedagio <= 0)
        return;
    const DadosDespesa &dados = dadosDespesa(contexto);
    if (!dados.categoriaViagem)
        contexto.registraInconsistencia(
            romaneio, placa,
            QStringLiteral("Não foi configurado a Categoria de Viagem no Parametros de Vendas."));

    Comandos &comandos = *m_comandos;
    // What the item writes, whichever way it goes in.
    auto pedagio = [&](Consulta &consulta) -> Consulta & {
        // The item is dated by the run's clock, not by the trip dates passed in. Its status is P
        // when the type needs approval and A otherwise. The query is returned so that each caller
        // can add its own parameters.
        return consulta.param(QStringLiteral("DATA_OCORRENCIA"), contexto.agora().date())
            .param(QStringLiteral("VALOR_DESPESA"), valor)
            .param(QStringLiteral("ID_GRUPO_DESPESA"), dados.grupoDespesa)
            .param(QStringLiteral("CODIGO_FORNECEDOR"), dados.fornecedor.value_or(0))
            .param(QStringLiteral("SITUACAO_APROVACAO"),
                   dados.necessitaAprovacao ? QStringLiteral("P") : QStringLiteral("A"))
            .param(QStringLiteral("SEQUENCIAL_TIPO_DESPESA"), m_idTipoDespesaPedagio);
    };
    // An invalid value means that the manifest has no header yet.
    auto cabecalho = [&] {
        return comandos.cabecalho.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio).primeiroValor();
    };
    // What the header's update and insert both write.
    auto viagem = [&](Consulta &consulta) -> Consulta & {
        return consulta.param(QStringLiteral("CODIGO_EQUIPAMENTO"), veiculo)
            .param(QStringLiteral("KM_INICIAL"), kmInicial)
            .param(QStringLiteral("KM_FINAL"), kmFinal)
            .param(QStringLiteral("DATA_FINAL_VIAGEM"), dataFinalViagem)
            .param(QStringLiteral("QUANTIDADE_ENTREGA"), quantidadeEntregas)
            .param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    };
    // The usual case, a new header and its item at once. When the ERP holds a header already, or the
    // statement fails, the steps below run one by one, so that each failure is recorded as it always was
    // (the run then rolls back: the numbers the failed statement drew are lost, as any failed insert's).
    bool juntos = false;
    // The savepoint of executaProtegida keeps the transaction usable after an error, so the steps
    // below can still run. The error itself is dropped here, since those steps record their own.
    try {
        Consulta &novo = viagem(pedagio(comandos.cabecalhoComItem))
                             .param(QStringLiteral("DATA_VIAGEM"), dataViagem)
                             .param(QStringLiteral("ID_CATEGORIA_VIAGEM"), dados.categoriaViagem.value_or(0));
        // The count is that of the outer insert, the item's. It is 0 when the manifest already had
        // a header, because NOVO then returns no row to insert from.
        juntos = novo.executaProtegida().afetadas() > 0;
    } catch (const ErroBanco &) {
    }
    // Recorded after the header's own failure, if any, whichever way the toll goes in.
    auto confereFornecedor = [&] {
        if (!dados.fornecedor)
            contexto.registraInconsistencia(
                romaneio, placa, QStringLiteral("Não Existe nenhuma Fornecedor vinculados a Empresa."));
    };
    if (juntos) {
        confereFornecedor();
        return;
    }

    QVariant controle = cabecalho();
    if (controle.isValid()) {
        // Refreshes vehicle, kilometres, final date and delivery count; the start date, the owner
        // and the category of the existing header are kept. This call is not protected, so an
        // error leaves the method as an exception.
        viagem(comandos.atualizaCabecalho).executa();
    } else {
        Consulta &insere = comandos.insereCabecalho;
        viagem(insere)
            .param(QStringLiteral("DATA_VIAGEM"), dataViagem)
            .param(QStringLiteral("ID_CATEGORIA_VIAGEM"), dados.categoriaViagem.value_or(0));
        // The new number comes from the RETURNING row and is needed by the item below. finish
        // releases that result so the prepared statement can be run again for the next route. On
        // failure controle stays invalid and the item is still tried.
        try {
            insere.executaProtegida();
            if (insere.proxima())
                controle = insere.valor(0);
            insere.query().finish();
        } catch (const ErroBanco &e) {
            contexto.registraInconsistencia(romaneio, placa, e.mensagem());
        }
    }

    confereFornecedor();

    // With an unknown header number the item is bound to NULL: the update then matches no row, as
    // nothing equals NULL in SQL, and the insert is attempted. A failure is recorded after the
    // header's own.
    try {
        pedagio(comandos.item)
            .param(QStringLiteral("SEQUENCIAL_CONTROLE"), nuloSeVazio(controle))
            .executaProtegida();
    } catch (const ErroBanco &e) {
        contexto.registraInconsistencia(romaneio, placa, e.mensagem());
    }
}
