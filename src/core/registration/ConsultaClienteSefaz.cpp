/*
 * Walks the list of orders, queries the registration behind each ticked order that asks for it,
 * and writes the outcome to the database and back to the list. consultarDadosSefaz drives the loop
 * and consultaPedido handles one row: it gets a result code, desfecho turns the code into texts
 * and a blocking decision, and the three writing methods store them. m_semResposta carries a dead
 * server from one row to the next within a run, while m_consulta is kept between rows and runs.
 * Separately, validarPedidosSemConsulta decides whether a user may go on without the check.
 */
#include "registration/ConsultaClienteSefaz.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"
#include "orders/ListaSelecionavel.h"
#include "registration/ConsultaCadastro.h"

#include <QDate>
#include <QRegularExpression>

namespace {

const QString kSim = QStringLiteral("SIM");
const QString kNao = QStringLiteral("NÃO");

// What the check does with the code a query returned.
struct Desfecho {
    // Stored as HISTORICO of the client's occurrence.
    QString historico;
    // When true, the client gets a blocking history entry and the order loses its tick.
    bool bloqueia;
    // sintegra is the letter stored in the order's SITUACAO_SINTEGRA; situacao and cor only go to
    // the result line.
    QString sintegra, situacao, cor;
};

// Only code 1 blocks. Code 2, a state without the service, is stored as "H" like an enabled client
// and differs only in its label. Unknown codes share the default branch, so a new code is recorded
// as not consulted until it gets a case of its own.
Desfecho desfecho(int codigo) {
    const QString automatica = QStringLiteral("Consulta Automática Sefaz");
    switch (codigo) {
    case 0:
        return {automatica, false, QStringLiteral("H"), QStringLiteral("HABILITADO"),
                QStringLiteral("Green")};
    case 1:
        return {automatica, true, QStringLiteral("B"), QStringLiteral("BLOQUEADO"), QStringLiteral("Red")};
    case 2:
        return {automatica, false, QStringLiteral("H"), QStringLiteral("UF sem Webservice"),
                QStringLiteral("Green")};
    default:
        // -1 is a query that got no answer (no server settings, a network or HTTP failure, a server
        // exception, an unexpected status): the client was never checked, so it is recorded as not
        // consulted, like a connection problem, and never as enabled.
        return {QStringLiteral("Não foi possível efetuar a consulta na Sefaz no momento da Expedição por "
                               "problemas com conexão na Internet."),
                false, QStringLiteral("N"), QStringLiteral("NAO CONSULTADO"), QStringLiteral("clBlack")};
    }
}

// Shared by existePedidoParaConsulta and consultarDadosSefaz, so that the question "is there
// anything to check" and the check itself pick the same rows.
bool pedeConsulta(const ListaSelecionavel &pedidos, int linha) {
    return pedidos.numero(linha, QStringLiteral("CONSULTA_SEFAZ")) > 0 && pedidos.selecionado(linha);
}

// The reply as the occurrence keeps it: every line ended by CR LF.
QString textoArquivo(const QString &xml) {
    // CR LF must come first in the pattern: otherwise each pair would count as two breaks and add
    // an empty line.
    QStringList linhas = xml.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A final line break leaves one empty last piece; dropping it keeps "a\n" as one line, "a" and
    // CR LF, instead of two. An empty reply ends up as empty text.
    if (linhas.last().isEmpty())
        linhas.removeLast();
    QString texto;
    for (const QString &l : std::as_const(linhas))
        texto += l + QStringLiteral("\r\n");
    return texto;
}

} // namespace

// The database object is held by reference, so it must outlive this checker.
ConsultaClienteSefaz::ConsultaClienteSefaz(const BancoDados &banco, FabricaConsulta fabrica)
    : m_banco(banco), m_fabrica(std::move(fabrica)) {}

// The lambda also refers to the caller's object and runs only when the first query is needed,
// possibly long after construction.
ConsultaClienteSefaz::ConsultaClienteSefaz(const BancoDados &banco)
    : ConsultaClienteSefaz(banco, [&banco] { return criaConsultaCadastro(banco.db()); }) {}

ConsultaClienteSefaz::~ConsultaClienteSefaz() = default;

// The code is padded on the left with spaces to 8 places; a longer code is not cut.
QString ConsultaClienteSefaz::textoCliente(int codigoCliente, const QString &representante) {
    return QString::asprintf("%8d", codigoCliente) + QLatin1Char('-') + representante;
}

bool ConsultaClienteSefaz::existePedidoParaConsulta(const ListaSelecionavel &pedidos) {
    for (int l = 0; l < pedidos.rowCount(); ++l)
        if (pedeConsulta(pedidos, l))
            return true;
    return false;
}

// Falls back to an observer whose methods do nothing, so callers can report progress without
// testing for null. It holds no state, which is why one static instance can serve all checkers.
AcompanhamentoConsulta &ConsultaClienteSefaz::acompanhamento() const {
    static AcompanhamentoConsulta ninguem;
    return m_acompanhamento ? *m_acompanhamento : ninguem;
}

QList<ResultadoConsultaCliente> ConsultaClienteSefaz::consultarDadosSefaz(ListaSelecionavel &pedidos) {
    QList<ResultadoConsultaCliente> resultados;
    // Reset at the start of each run, so a server that was down in an earlier run is tried again.
    m_semResposta = false;
    const int total = pedidos.rowCount();
    for (int linha = 0; linha < total; ++linha) {
        // Reported before the filter, so progress also moves over rows that are skipped; the empty
        // label marks that no query is under way yet.
        acompanhamento().consultaAvancou(linha + 1, total, QString());
        if (!pedeConsulta(pedidos, linha))
            continue;
        ResultadoConsultaCliente r = consultaPedido(pedidos, linha);
        resultados << r;
        acompanhamento().consultaRespondeu(r);
    }
    return resultados;
}

// Handles one row from start to end. Exceptions from the queries and the writes are turned into an
// error line, so one failing order does not stop the ones after it.
ResultadoConsultaCliente ConsultaClienteSefaz::consultaPedido(ListaSelecionavel &pedidos, int linha) {
    ResultadoConsultaCliente r;
    r.pedido = pedidos.numero(linha, QStringLiteral("SEQUENCIAL_PEDIDO"));
    acompanhamento().consultaAvancou(linha + 1, pedidos.rowCount(),
                                     QStringLiteral("Consultando o Pedido... ") +
                                         QString::number(r.pedido, 'f', 0));
    const double codigoCliente = pedidos.numero(linha, QStringLiteral("CODIGO_CLIENTE"));
    r.cliente =
        textoCliente(static_cast<int>(codigoCliente), pedidos.texto(linha, QStringLiteral("REPRESENTANTE")));
    r.bloqueado = kNao;
    try {
        // Tested before m_semResposta: a client that is not a legal entity is marked "H" even when
        // the server is down. Nothing is logged on the client, since no query was made.
        if (pedidos.texto(linha, QStringLiteral("TIPO_PESSOA")) != QLatin1String("J")) {
            // Only a legal entity has a state registration to query.
            atualizaSituacaoSintegra(r.pedido, QStringLiteral("H"));
            r.situacao = QStringLiteral("HABILITADO");
            r.cor = QStringLiteral("Green");
            return r;
        }
        const QString cgc = pedidos.texto(linha, QStringLiteral("CGC"));
        // Once set, the flag stays set for the rest of the run, because this return comes before
        // the only line in the loop that recomputes it.
        if (m_semResposta) {
            // The server answered nothing before: recorded as a query without reply would be, unasked.
            const Desfecho d = desfecho(-1);
            gravaOcorrenciaCliente(codigoCliente, d.historico, cgc, QString());
            atualizaSituacaoSintegra(r.pedido, d.sintegra);
            r.situacao = QString::fromUtf8(ResultadoConsultaCliente::kNaoConsultadoSemResposta);
            r.cor = d.cor;
            return r;
        }
        // Created on first need and inside the try: a list without legal entities never builds it,
        // and a failure to build it shows on this order's line.
        if (!m_consulta)
            m_consulta = m_fabrica();
        const int codigo = m_consulta->ConsultaCNPJ(pedidos.numero(linha, QStringLiteral("CODIGO_EMPRESA")),
                                                    cgc, pedidos.texto(linha, QStringLiteral("UF")));
        const Desfecho d = desfecho(codigo);
        // Not consulted and not a byte of reply: the server is down or out of reach.
        m_semResposta = d.sintegra == QLatin1String("N") && m_consulta->XMLCadastro().XML.isEmpty();
        // XMLCadastro holds only the latest reply, so it has to be stored before the next order is
        // queried.
        gravaOcorrenciaCliente(codigoCliente, d.historico, cgc, m_consulta->XMLCadastro().XML);
        if (d.bloqueia)
            gravaHistoricoBloqueio(codigoCliente);
        atualizaSituacaoSintegra(r.pedido, d.sintegra);
        r.situacao = d.situacao;
        r.cor = d.cor;
        if (d.bloqueia) {
            r.bloqueado = kSim;
            // Clears the tick of this row only; the loop has already tested it, so the walk is not
            // affected.
            pedidos.aplicaSelecao({linha}, ListaSelecionavel::Acao::Desmarcar);
        }
    } catch (const std::exception &) {
        // A failure is shown only on this order's line; what was written for it stays.
        r.situacao = QStringLiteral("***ERRO NA CONSULTA A SEFAZ***");
        r.cor = QStringLiteral("Red");
        r.bloqueado = kNao;
    }
    return r;
}

void ConsultaClienteSefaz::gravaOcorrenciaCliente(double codigoCliente, const QString &historico,
                                                  const QString &cgc, const QString &xml) {
    // The arg call binds to the last literal alone, so %1 and %2 are filled only there: %1, the
    // server clock, serves both DATA and DATA_CRIACAO, and %2 is the database user.
    Consulta c(
        m_banco,
        QStringLiteral(
            "INSERT /*PRG #9001*/ INTO KOVRA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, "
            "CODIGO_CLIENTE, DATA, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, "
            "USUARIO, NOME_ARQUIVO, ARQUIVO)\nVALUES (") +
            ExpressaoProximoSequencial(QStringLiteral("KOVRA_FIN.SQ_OCORRENCIA_CLIENTE")) +
            QStringLiteral(", :CODIGO_CLIENTE, %1, :TIPO_CONSULTA, 0, :HISTORICO, %1, %2, :NOME_ARQUIVO, "
                           ":ARQUIVO)")
                .arg(ExpressaoRelogioServidor(), ExpressaoUsuarioBanco()));
    // Without a reply the occurrence is still written, with an empty file name and a null ARQUIVO.
    // With one, the name is the document followed by day, month and year from this machine's
    // clock, not the server's.
    const bool semResposta = xml.isEmpty();
    c.param(QStringLiteral("CODIGO_CLIENTE"), codigoCliente)
        .param(QStringLiteral("TIPO_CONSULTA"), QStringLiteral("Z"))
        .param(QStringLiteral("HISTORICO"), historico)
        .param(QStringLiteral("NOME_ARQUIVO"),
               semResposta
                   ? QStringLiteral("")
                   : cgc + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml"))
        .param(QStringLiteral("ARQUIVO"),
               semResposta ? QVariant(QMetaType::fromType<QString>()) : textoArquivo(xml))
        .executaProtegida();
}

void ConsultaClienteSefaz::gravaHistoricoBloqueio(double codigoCliente) {
    // Reached only for a blocking outcome, after the occurrence has been written. As there, the
    // date and the user come from database expressions.
    Consulta c(m_banco,
               QStringLiteral(
                   "INSERT /*PRG #9001*/ INTO KOVRA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, "
                   "DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\nVALUES (") +
                   ExpressaoProximoSequencial(QStringLiteral("KOVRA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE")) +
                   QStringLiteral(", %1, 'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, %2, 7)")
                       .arg(ExpressaoRelogioServidor(), ExpressaoUsuarioBanco()));
    c.param(QStringLiteral("CODIGO_CLIENTE"), codigoCliente).executaProtegida();
}

// The letters written here are "H" (enabled, no service in the state, or not a legal entity), "B"
// (blocked) and "N" (not consulted).
void ConsultaClienteSefaz::atualizaSituacaoSintegra(double pedido, const QString &situacao) {
    Consulta c(m_banco, QStringLiteral("UPDATE KOVRA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO WHERE "
                                       "SEQUENCIAL_PEDIDO = :PEDIDO"));
    c.param(QStringLiteral("SITUACAO"), situacao).param(QStringLiteral("PEDIDO"), pedido).executaProtegida();
}

bool validarPedidosSemConsulta(const BancoDados &banco, Interacao &interacao,
                               const std::function<bool()> &login) {
    Consulta c(banco,
               QStringLiteral("SELECT LIBERA_PEDIDO_SEM_SINTEGRA, USERNAME FROM KOVRA_RH.FUNCIONARIO WHERE "
                              "USERNAME = TRIM(") +
                   ExpressaoUsuarioBanco() + QLatin1Char(')'));
    c.executa();
    // A user with no employee row is treated like one without the permission; proxima has to be
    // tested first, as the column can be read only from a row.
    if (!c.proxima() || c.inteiro(QStringLiteral("LIBERA_PEDIDO_SEM_SINTEGRA")) != 1) {
        interacao.aviso(QStringLiteral("Usuário sem permissão para Liberar Romaneio"));
        throw AbortoSilencioso();
    }
    // A login that fails with an exception ends the operation silently, while a plain false goes
    // back to the caller to decide.
    try {
        return login();
    } catch (const std::exception &) {
        throw AbortoSilencioso();
    }
}
