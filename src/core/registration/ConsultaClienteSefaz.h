#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class BancoDados;
class ConsultaCadastro;
class Interacao;
class ListaSelecionavel;

// One line of the check's result: one checked order.
struct ResultadoConsultaCliente {
    static constexpr const char *kNaoConsultadoSemResposta = "NAO CONSULTADO (SEFAZ SEM RESPOSTA)";

    double pedido = 0;
    QString cliente;   // the client's code in 8 places, "-", the representative
    QString situacao;  // "HABILITADO", "BLOQUEADO", "NAO CONSULTADO", ...
    QString cor;       // "Green", "Red" or "clBlack"
    QString bloqueado; // "SIM" or "NÃO"
};

// Whoever follows the check as it goes (the dialog, the command line) implements this; the check never
// calls its caller's code otherwise.
class AcompanhamentoConsulta {
public:
    virtual ~AcompanhamentoConsulta() = default;
    // Every order of the list, checked or not, and each order's label while it is queried.
    virtual void consultaAvancou(int /*posicao*/, int /*maximo*/, const QString & /*rotulo*/) {}
    // Each result line as it is added.
    virtual void consultaRespondeu(const ResultadoConsultaCliente & /*resultado*/) {}
};

// The clients' registration check run before a first export ("Consulta Cliente Sefaz"): every ticked
// order of a category that asks for it has its client's registration queried; each query is logged on
// the client, the order's SITUACAO_SINTEGRA follows the answer, and the orders of clients no longer
// enabled are blocked and unticked, so the export leaves them out and the next refresh lists them as
// inconsistent.
class ConsultaClienteSefaz {
public:
    using FabricaConsulta = std::function<std::unique_ptr<ConsultaCadastro>()>;

    // The query of one document is made by what `fabrica` creates, on the first order that needs it.
    ConsultaClienteSefaz(const BancoDados &banco, FabricaConsulta fabrica);
    // The query through the company's fiscal-document server.
    explicit ConsultaClienteSefaz(const BancoDados &banco);
    ~ConsultaClienteSefaz();

    // Who follows the check (nobody by default).
    void acompanhaCom(AcompanhamentoConsulta *acompanhamento) { m_acompanhamento = acompanhamento; }

    // Whether a ticked order's category asks for the check.
    static bool existePedidoParaConsulta(const ListaSelecionavel &pedidos);
    // Runs the check over the pending list in list order; returns the result lines. Once a query gets no
    // reply at all (the server down, a time-out), the clients after it are recorded as not consulted
    // without a query ("NAO CONSULTADO (SEFAZ SEM RESPOSTA)"), so a run never waits for every client.
    QList<ResultadoConsultaCliente> consultarDadosSefaz(ListaSelecionavel &pedidos);

    // "      42-ABC"
    static QString textoCliente(int codigoCliente, const QString &representante);

private:
    ResultadoConsultaCliente consultaPedido(ListaSelecionavel &pedidos, int linha);
    void gravaOcorrenciaCliente(double codigoCliente, const QString &historico, const QString &cgc,
                                const QString &xml);
    void gravaHistoricoBloqueio(double codigoCliente);
    void atualizaSituacaoSintegra(double pedido, const QString &situacao);

    const BancoDados &m_banco;
    FabricaConsulta m_fabrica;
    std::unique_ptr<ConsultaCadastro> m_consulta;
    AcompanhamentoConsulta &acompanhamento() const;

    AcompanhamentoConsulta *m_acompanhamento = nullptr;
    // The fiscal server gave no reply to a query of this run: the clients after it are not queried.
    bool m_semResposta = false;
};

// Authorises releasing orders without the check: the session's user must be an employee allowed to
// (KOVRA_RH.FUNCIONARIO.LIBERA_PEDIDO_SEM_SINTEGRA = 1), and then proves who they are through `login`
// (the shipping login), whose answer is returned. A user without the permission is warned and the
// calling operation ends silently.
bool validarPedidosSemConsulta(const BancoDados &banco, Interacao &interacao,
                               const std::function<bool()> &login);
