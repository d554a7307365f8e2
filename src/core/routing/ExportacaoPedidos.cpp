/*
 * Exports the ticked orders of a list as one unit: locks their rows, has the company's planner
 * write the files, marks the orders as sent, confirms the transaction and then lets the files take
 * their names. The planner calls back into the same object for its files, so exporta must have set
 * the transaction id and cleared the stamp before it hands over. That id also goes with the files,
 * and by it recuperaExportacoes can later tell whether the marks of an interrupted run were
 * committed. The row locks keep two runs from sending the same order, and the lists are refreshed
 * at a limited rate.
 */
#include "routing/ExportacaoPedidos.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/arquivos/LoteArquivos.h"
#include "common/bd/BancoDados.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"
#include "common/bd/RotinasBanco.h"
#include "routing/ArquivoRemessa.h"
#include "routing/ListaPedidos.h"
#include "routing/TravaPedidos.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <map>
#include <optional>

namespace {

const QString kPastaNaoConfigurada =
    QStringLiteral("É necessário configurar o \"Caminho Arquivo Exportação\" nos Parâmetros Venda aba "
                   "\"Roteirização\". Por favor verifique.");

} // namespace

// Only "/" and ":" are dropped and blanks become "_": 13/12/2026 21:05:09 gives 13122026_210509,
// while a regional date written with "." or "-" keeps those signs in the stamp.
QString carimboArquivo(const QDateTime &servidor, const ConfiguracaoRegional &regional) {
    QString texto = servidor.date().toString(regional.formatoDataCurta);
    if (servidor.time() != QTime(0, 0))
        texto += QLatin1Char(' ') + servidor.time().toString(regional.formatoHoraLonga);
    return texto.remove(QLatin1Char('/'))
        .remove(QLatin1Char(':'))
        .replace(QLatin1Char(' '), QLatin1Char('_'));
}

// The clock starts here, so the interval also counts before the first refresh. With 300 ms, calls
// at 100 and 200 ms only leave a refresh pending and one at 320 ms runs it.
AtualizacaoListas::AtualizacaoListas(std::function<void()> atualiza, int intervaloMs)
    : m_atualiza(std::move(atualiza)), m_intervalo(intervaloMs) {
    m_relogio.start();
}

// Makes up for the last call that talvez held back; when nothing is pending it does nothing. An
// exception leaving a destructor would end the program, so none gets out.
AtualizacaoListas::~AtualizacaoListas() {
    if (m_atualiza && m_pendente) {
        try {
            m_atualiza();
        } catch (...) {
            // the run's own error, if any, is the one the user must see
        }
    }
}

// The pending flag goes up before the test, so a call that comes too early, or a refresh that
// throws, is still owed to the destructor. The clock restarts after the refresh, so the time the
// reload takes does not count towards the next interval.
void AtualizacaoListas::talvez() {
    m_pendente = true;
    if (!m_atualiza || m_relogio.elapsed() < m_intervalo)
        return;
    m_atualiza();
    m_relogio.restart();
    m_pendente = false;
}

// A blank or missing folder has nothing to settle and gives 0. Otherwise LoteArquivos asks the
// function below about the transaction of each export it finds.
int recuperaExportacoes(const BancoDados &banco, const QString &pasta) {
    if (pasta.trimmed().isEmpty() || !QFileInfo::exists(pasta))
        return 0;
    // Three answers: true when the marks were committed, false when they were rolled back, none
    // while the transaction is still running. txid_status gives null for a transaction too old to
    // be known, and only then are the marks themselves looked at.
    const auto situacao = [&banco](qint64 transacao, const QStringList &finais) -> std::optional<bool> {
        const QVariant estado =
            Consulta(banco, QStringLiteral("SELECT txid_status(CAST(:TRANSACAO AS bigint))"))
                .param(QStringLiteral("TRANSACAO"), transacao)
                .primeiroValor();
        if (estado.toString() == QLatin1String("committed"))
            return true;
        if (estado.toString() == QLatin1String("aborted"))
            return false;
        if (!estado.isNull())
            return std::nullopt; // in progress: the other workstation names its files itself
        // A transaction too old for the server to tell: committed when its marks carry a file of it.
        QStringList nomes;
        // NOME_ARQUIVO is written cut to 100 characters, so the names compared must be cut the
        // same way. Both the full path and the bare name are tried, as the planner's result
        // decides which text the marks carry.
        for (const QString &f : finais)
            nomes << QDir::toNativeSeparators(f).left(100) << QFileInfo(f).fileName().left(100);
        return Consulta(banco, QStringLiteral("SELECT EXISTS (SELECT 1 FROM KOVRA_VEN.PEDIDO_INTEGRACAO "
                                              "WHERE NOME_ARQUIVO = ANY (CAST(:NOMES AS varchar[])))"))
            .param(QStringLiteral("NOMES"), TextoMatriz(QVariantList(nomes.cbegin(), nomes.cend())))
            .primeiroValor()
            .toBool();
    };
    return LoteArquivos::recupera(pasta, situacao);
}

// The parameters, the database and the Interacao are kept by reference and must outlive this
// object. The lock wait comes from the configuration until defineEsperaBloqueio replaces it.
ExportacaoPedidos::ExportacaoPedidos(const BancoDados &banco, Interacao &interacao,
                                     const ParametrosRoteirizacao &parametros, int codigoEmpresa,
                                     ConfiguracaoRegional regional)
    : m_banco(banco), m_interacao(interacao), m_parametros(parametros), m_empresa(codigoEmpresa),
      m_regional(std::move(regional)), m_esperaBloqueioMs(esperaBloqueioMs(Configuracao())) {}

// Defined here, where LoteArquivos is a complete type: the header only declares it, and the
// unique_ptr needs the whole type to delete it.
ExportacaoPedidos::~ExportacaoPedidos() = default;

ExportacaoPedidos::Resultado ExportacaoPedidos::exportaPedidosPendentes(const ListaPedidos &lista,
                                                                        const QVector<int> &visiveis) {
    return exporta(lista, visiveis, false);
}

ExportacaoPedidos::Resultado ExportacaoPedidos::reenviaPedidosEnviados(const ListaPedidos &lista,
                                                                       const QVector<int> &visiveis) {
    return exporta(lista, visiveis, true);
}

// Both kinds of export come through here; `reenvio` changes the question asked, the test in
// reservaPedidos and what the planner is told. A return before confirma leaves no order marked.
ExportacaoPedidos::Resultado ExportacaoPedidos::exporta(const ListaPedidos &lista,
                                                        const QVector<int> &visiveis, bool reenvio) {
    const QString pergunta =
        reenvio ? QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?")
                : QStringLiteral("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos "
                                 "selecionados?");
    if (!m_interacao.pergunta(pergunta))
        return {};
    QVector<int> marcadas;
    // Walking `visiveis` keeps the grid's order for the planner and leaves out a ticked row the
    // grid does not show.
    for (int linha : visiveis)
        if (lista.selecionado(linha))
            marcadas << linha;
    // Done before the run opens its own transaction, so files left by an interrupted export are
    // settled apart from this run's locks and marks.
    if (!marcadas.isEmpty())
        recuperaExportacoes(m_banco, m_parametros.caminhoExportacao());

    // The orders, the files and the marks of the run are one unit: the locks and the marks in one
    // transaction, the files named once it has committed.
    GuardaTransacao transacao(m_banco, QStringLiteral("exportacao_pedidos"));
    // Each run takes its own stamp: without this, a second export by the same object would name
    // its files with the first one's time.
    m_horaArquivos = QDateTime();
    // The transaction's id for the files' journal, and the bounded wait for the orders' locks (for this
    // transaction only), in one round trip.
    m_transacao = Consulta(m_banco, QStringLiteral("SELECT txid_current(), set_config('lock_timeout', "
                                                   ":ESPERA, true)"))
                      .param(QStringLiteral("ESPERA"), valorEsperaBloqueio(m_esperaBloqueioMs))
                      .primeiroValor()
                      .toLongLong();
    // Lets go of the lot on every way out, exceptions included; otherwise loteDaPasta would hand
    // this run's lot to the next one. Declared after the transaction guard, it is destroyed before
    // it.
    struct FimDoLote {
        std::unique_ptr<LoteArquivos> &lote;
        ~FimDoLote() { lote.reset(); }
    } fimDoLote{m_lote};
    // With nothing ticked no lock is taken, but the planner is still called, with an empty list.
    if (!marcadas.isEmpty()) {
        marcadas = reservaPedidos(lista, marcadas, reenvio);
        // Every ticked order was held or already sent, and reservaPedidos has told the user, so
        // the planner is not called.
        if (marcadas.isEmpty()) {
            m_interacao.ocultaProgresso();
            return {};
        }
    }
    Resultado r = planejador().exporta(*this, lista, marcadas, reenvio);
    if (r.marcas.isEmpty())
        return r;
    // The marks go in before confirma, in the transaction that holds the locks: an order is not
    // free for another run until its mark can be seen.
    atualizaPedidoIntegracao(r.marcas, r.nomeMarcacao);
    transacao.confirma();
    // There is no lot when the planner asked for no file through loteDaPasta.
    if (m_lote) {
        // Inside the host's own transaction the marks are committed by the host: the next run names the
        // files once they are.
        if (transacao.transacaoPropria())
            m_lote->conclui();
        else
            m_lote->entregaARecuperacao();
        // Shown after confirma, so in a transaction of the run's own the orders are not kept
        // locked while the user reads.
        for (const QString &mensagem : std::as_const(m_lote->mensagens))
            m_interacao.informacao(mensagem);
    }
    for (const TPedidoRoadnet &m : std::as_const(r.marcas))
        r.pedidosMarcados << m.numeroPedido.toInt();
    if (!r.mensagemFinal.isEmpty())
        m_interacao.informacao(r.mensagemFinal);
    return r;
}

// Needs an open transaction, since the locks last only as long as it does. Locks first, reads the
// marks second, then sorts each row into kept, in use or already sent. The kept rows come back in
// the order they were given.
QVector<int> ExportacaoPedidos::reservaPedidos(const ListaPedidos &lista, const QVector<int> &linhas,
                                               bool reenvio) {
    const int colunaPedido = lista.coluna(QStringLiteral("SEQUENCIAL_PEDIDO")),
              colunaArquivo = lista.coluna(QStringLiteral("NOME_ARQUIVO"));
    QList<qint64> numeros;
    numeros.reserve(linhas.size());
    for (int l : linhas)
        numeros << lista.valor(l, colunaPedido).toLongLong();
    const QString listaChaves = TextoMatrizNumeros(numeros);
    // Another export running on the same orders, or an ERP user editing one, holds its rows: the run waits
    // a bounded time (set with the transaction's id), then takes the orders nobody holds.
    const QString pedidos = sqlReservaPedidos();
    QSet<qint64> livres;
    const auto le = [&](Consulta &&q) {
        q.param(QStringLiteral("PEDIDOS"), listaChaves).completa().executaProtegida();
        while (q.proxima())
            livres.insert(q.valor(0).toLongLong());
    };
    try {
        le(Consulta(m_banco, pedidos));
    } catch (const ErroBanco &) {
        // Takes only the rows free right now. With orders 10, 11 and 12 ticked and 11 held
        // elsewhere, the first attempt fails when the wait runs out, this one returns 10 and 12,
        // and 11 is reported as in use. PostgreSQL refuses further statements after an error
        // unless a savepoint is rolled back, so this retry depends on executaProtegida. An error
        // here ends the run.
        le(Consulta(m_banco, pedidos + QStringLiteral(" SKIP LOCKED")));
    }
    // Read again once the rows are held: another run may have sent them while this one waited.
    std::map<qint64, std::pair<QString, QString>> integracao;
    {
        // Must be a statement of its own after the locks: under PostgreSQL's default isolation
        // each statement sees what was committed before it began, so this one sees marks made
        // during the wait. An order never marked has no entry in the map.
        Consulta q(m_banco, QStringLiteral("SELECT SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO\n"
                                           "FROM KOVRA_VEN.PEDIDO_INTEGRACAO\n"
                                           "WHERE SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))"));
        q.param(QStringLiteral("PEDIDOS"), listaChaves).completa().executa();
        while (q.proxima())
            integracao[q.valor(0).toLongLong()] = {q.texto(QStringLiteral("SITUACAO_INTEGRACAO")),
                                                   q.texto(QStringLiteral("NOME_ARQUIVO"))};
    }
    QVector<int> mantidas;
    QStringList emUso, enviados;
    // `linhas` and `numeros` run in parallel: position i is the same order in both.
    for (qsizetype i = 0; i < numeros.size(); ++i) {
        const int l = linhas[i];
        const qint64 pedido = numeros[i];
        if (!livres.contains(pedido)) {
            emUso << QString::number(pedido);
            continue;
        }
        const auto atual = integracao.find(pedido);
        // A first export sends what is not marked; sending again sends what is marked as the list showed.
        const bool mudou =
            reenvio ? atual == integracao.end() || atual->second.second != lista.texto(l, colunaArquivo)
                    : atual != integracao.end() && atual->second.first == QLatin1String("E");
        // Sending again, an order listed with file A but now marked with file B was sent by
        // someone else and is left out. In a first export, a row whose mark is not "E" does not
        // stop the order.
        if (mudou)
            enviados << QString::number(pedido);
        else
            mantidas << l;
    }
    // Names at most ten orders: of 12, the first ten followed by ", ...". The count in the message
    // is still 12.
    const auto lista10 = [](const QStringList &p) -> QString {
        return p.mid(0, 10).join(QStringLiteral(", ")) +
               (p.size() > 10 ? QStringLiteral(", ...") : QString());
    };
    QStringList avisos;
    if (!emUso.isEmpty())
        avisos << QStringLiteral("%1 pedido(s) em uso por outra estação ou outro usuário ficaram fora desta "
                                 "exportação: %2.")
                      .arg(emUso.size())
                      .arg(lista10(emUso));
    if (!enviados.isEmpty())
        avisos << QStringLiteral(
                      "%1 pedido(s) enviado(s) por outra estação enquanto esta exportação aguardava "
                      "ficaram fora dela: %2.")
                      .arg(enviados.size())
                      .arg(lista10(enviados));
    if (!avisos.isEmpty())
        m_interacao.aviso(avisos.join(QLatin1Char('\n')));
    return mantidas;
}

// Unlike exporta, this asks no question, locks no order and writes no mark itself: it puts the
// ticked orders in list 1 and leaves the rest to the planner.
ExportacaoPedidos::Resultado ExportacaoPedidos::enviaPedidos(const ListaPedidos &pendentes) {
    const QVector<int> marcadas = pendentes.linhasSelecionadas();
    // Zero means nothing ticked, a list not open or a list without rows; all three end with the
    // same warning.
    if (preencheClausulaInPedidos(pendentes, marcadas) == 0) {
        m_interacao.ocultaProgresso();
        m_interacao.aviso(QStringLiteral("É necessário selecionar ao menos um pedido. Por favor verifique."));
        throw AbortoSilencioso();
    }
    return planejador().exporta(*this, pendentes, marcadas, false);
}

// The list is cleared before the early return, so an empty selection does not leave the previous
// orders in it.
int ExportacaoPedidos::preencheClausulaInPedidos(const ListaPedidos &lista, const QVector<int> &linhas) {
    LimpaClausulaIn(m_banco, 1);
    if (!lista.aberta() || lista.rowCount() == 0)
        return 0;
    QList<qint64> pedidos;
    pedidos.reserve(linhas.size());
    for (int l : linhas)
        pedidos << lista.valor(l, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong();
    InsereClausulaInNumeros(m_banco, 1, pedidos);
    return int(pedidos.size());
}

// NO KEY UPDATE blocks other exports and edits of the order, yet lets through the key share locks
// that foreign key checks take, so rows pointing to the order can still be inserted. The lock
// clause must stay last, because reservaPedidos appends SKIP LOCKED to this text.
QString ExportacaoPedidos::sqlReservaPedidos() {
    return QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO FROM KOVRA_VEN.PEDIDO P\n"
                          "WHERE P.SEQUENCIAL_PEDIDO = ANY (CAST(:PEDIDOS AS integer[]))\n"
                          "ORDER BY P.SEQUENCIAL_PEDIDO FOR NO KEY UPDATE");
}

// ATUALIZADO returns the orders that already had a row, and the INSERT takes the others. With
// order 10 already marked and 11 new, both draw a sequence value; 10 keeps its old id and its
// drawn value goes unused, 11 is inserted with its own. The two arrays must have the same length,
// as unnest fills the shorter one with nulls.
QString ExportacaoPedidos::sqlMarcaPedidos() {
    // Every order's row in one statement: a sequence value drawn for each order in the records' order (also
    // for an order whose row is only updated), its row updated when it has one, inserted when not.
    return QStringLiteral("WITH ENTRADA AS (\n"
                          "SELECT E.SEQUENCIAL_PEDIDO, E.SITUACAO_PEDIDO, E.POSICAO\n"
                          "FROM unnest(CAST(:PEDIDOS AS integer[]), CAST(:SITUACOES AS varchar[]))\n"
                          "WITH ORDINALITY AS E(SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, POSICAO)),\n"
                          "NOVOS AS (SELECT E.*, ") +
           ExpressaoProximoSequencial(QStringLiteral("KOVRA_VEN.SQ_PEDIDO_INTEGRACAO")) +
           QStringLiteral(
               " AS ID_PEDIDO_INTEGRACAO\n"
               "FROM (SELECT * FROM ENTRADA ORDER BY POSICAO) E),\n"
               "ATUALIZADO AS (\n"
               "UPDATE KOVRA_VEN.PEDIDO_INTEGRACAO PI SET SITUACAO_PEDIDO = N.SITUACAO_PEDIDO,\n"
               "SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
               "FROM NOVOS N WHERE PI.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
               "RETURNING PI.SEQUENCIAL_PEDIDO)\n"
               "INSERT INTO KOVRA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO,\n"
               "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO)\n"
               "SELECT N.ID_PEDIDO_INTEGRACAO, N.SEQUENCIAL_PEDIDO, N.SITUACAO_PEDIDO,\n"
               "CAST(:SITUACAO_INTEGRACAO AS varchar), CAST(:NOME_ARQUIVO AS varchar)\n"
               "FROM NOVOS N WHERE NOT EXISTS (SELECT 1 FROM ATUALIZADO A\n"
               "WHERE A.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO)\n"
               "ORDER BY N.POSICAO");
}

// The refresh runs once the statement is done, either at once or as the function ends. If the
// statement fails, talvez is not reached and the lists are not reloaded.
void ExportacaoPedidos::atualizaPedidoIntegracao(const QList<TPedidoRoadnet> &pedidos,
                                                 const QString &nomeArquivo) {
    AtualizacaoListas atualizacao(atualizaListas);
    QList<qint64> numeros;
    numeros.reserve(pedidos.size());
    QVariantList situacoes;
    situacoes.reserve(pedidos.size());
    for (const TPedidoRoadnet &p : pedidos) {
        numeros << p.numeroPedido.trimmed().toLongLong();
        situacoes << p.situacaoPedido;
    }
    // The marks of an export all carry "E" (the records' own mark).
    const QString integracao = pedidos.isEmpty() ? QStringLiteral("E") : pedidos.front().situacaoIntegracao;
    Consulta(m_banco, sqlMarcaPedidos())
        .param(QStringLiteral("PEDIDOS"), TextoMatrizNumeros(numeros))
        .param(QStringLiteral("SITUACOES"), TextoMatriz(situacoes))
        .param(QStringLiteral("SITUACAO_INTEGRACAO"), integracao)
        .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo.left(100))
        .executa();
    atualizacao.talvez();
}

// Writes client by client with one prepared text. When the UPDATE finds the client's row,
// ATUALIZADO is not empty and the INSERT adds nothing; otherwise it adds the row. A sequence value
// is drawn for each client in both cases.
void ExportacaoPedidos::atualizaClienteIntegracao(const QList<TClienteIntegracao> &clientes,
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
    for (const TClienteIntegracao &c : clientes) {
        grava
            .param(QStringLiteral("ID_CLIENTE_INTEGRACAO"),
                   ProximoSequencial(m_banco, QStringLiteral("KOVRA_VEN.SQ_CLIENTE_INTEGRACAO")))
            .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo.left(100))
            .param(QStringLiteral("CODIGO_CLIENTE"), c.codigoCliente)
            .param(QStringLiteral("SITUACAO_INTEGRACAO"), c.situacaoIntegracao)
            .executa();
    }
}

// Callers take the result as a usable path, which relies on recusaOperacao not returning. Only the
// test trims; the folder is handed back as configured.
QString ExportacaoPedidos::pastaConfigurada() {
    const QString pasta = m_parametros.caminhoExportacao();
    if (pasta.trimmed().isEmpty()) {
        m_interacao.ocultaProgresso();
        recusaOperacao(m_interacao, kPastaNaoConfigurada);
    }
    return pasta;
}

void ExportacaoPedidos::confirmaPastaExportacao() {
    const QString pasta = pastaConfigurada();
    criaPastaExportacao(pasta);
    // A file made and thrown away: the folder's permission bits do not tell what this user may write.
    QTemporaryFile prova(QDir(pasta).filePath(QStringLiteral(".prova_XXXXXX")));
    // QTemporaryFile deletes its file when it goes out of scope, so the probe leaves nothing in
    // the folder.
    if (!prova.open())
        throw Erro(QStringLiteral("Não é possível gravar na pasta de exportação %1: %2")
                       .arg(QDir::toNativeSeparators(pasta), prova.errorString()));
}

// Called by the planner during exporta, once for each file. The caller writes to `temporario`,
// while `nome` and the progress label already show the final name.
ExportacaoPedidos::ArquivoExportacao ExportacaoPedidos::preparaArquivo(const QString &prefixo,
                                                                       const QString &extensao, int total) {
    ArquivoExportacao a;
    a.pasta = pastaConfigurada();
    criaPastaExportacao(a.pasta);
    m_interacao.progresso(0, total, QStringLiteral("..."));
    // Called for its effect: it makes sure m_lote exists before reserva is used below.
    loteDaPasta(a.pasta);
    // The name carries the server's second, the same for all the run's files (the second its first file
    // was named); a name another run holds or wrote takes "_1", "_2", ...: a file never replaces another
    // run's.
    if (!m_horaArquivos.isValid())
        m_horaArquivos = DataHoraServidor(m_banco);
    const QString base = prefixo + carimboArquivo(m_horaArquivos, m_regional);
    // Number 0 gives the plain name and higher ones a suffix: PED13122026_210509 and then
    // PED13122026_210509_1, each followed by the extension.
    const LoteArquivos::Arquivo arquivo = m_lote->reserva([&](int numero) {
        return QDir(a.pasta).filePath(base + (numero > 0 ? u'_' + QString::number(numero) : QString()) +
                                      extensao);
    });
    a.caminho = arquivo.final;
    a.temporario = arquivo.temporario;
    a.nome = QFileInfo(a.caminho).fileName();
    a.rotulo = QStringLiteral("Gerando Arquivo ") + a.nome + QStringLiteral("...");
    m_interacao.progresso(0, total, a.rotulo);
    return a;
}

// One lot for the whole run, so its files are named together. The folder counts only in the call
// that creates the lot; later calls get the same one. It needs the transaction id set by exporta,
// and the pointer is no longer valid once exporta ends.
LoteArquivos *ExportacaoPedidos::loteDaPasta(const QString &pasta) {
    if (!m_lote)
        m_lote = std::make_unique<LoteArquivos>(pasta, m_transacao);
    return m_lote.get();
}
