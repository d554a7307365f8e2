/*
 * Turns the marked rows of an order list into Visilog's order and client workbooks, and hands the
 * fetching and importing of routes to the service and reader functions. Two static column tables
 * drive the output: both celulas() and geraPlanilha take their cells from them. exporta walks the
 * marked rows once, collecting orders, their marks and the clients to send. It then writes the
 * client workbook, marks those clients, and writes the order workbook last, because the result
 * takes its marking name from the last file. An exception from geraPlanilha leaves exporta at
 * once, so the steps after it do not run.
 */
#include "routing/planejadores/visilog/PlanejadorVisilog.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/bd/Consulta.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"
#include "routing/planejadores/visilog/LeitorVisilog.h"
#include "routing/planejadores/visilog/ServicoRotasVisilog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

CelulaPlanilha t(const QString &s) {
    return CelulaPlanilha::deTexto(s);
}
CelulaPlanilha n(double v) {
    return CelulaPlanilha::deNumero(v);
}

// A column of a workbook: its heading, its width and what its cell holds, in one row of one table so
// that headings and cells cannot part.
template <typename Registro> struct ColunaVisilog {
    // Plain narrow text that geraPlanilha decodes as UTF-8, so an accented heading must be stored
    // in that encoding.
    const char *titulo;
    double largura;
    // Computes the cell from the record alone; a constant column ignores its argument.
    std::function<CelulaPlanilha(const Registro &)> celula;
};
using ColunaPedido = ColunaVisilog<TPedidoRastreador>;
using ColunaCliente = ColunaVisilog<TClienteRastreador>;

// Generic so that the same filler serves both record types. Constant columns keep their place in
// the row: dropping one would shift the cells and headings after it.
auto vazio = [](const auto &) { return t(QString()); };
auto zero = [](const auto &) { return n(0); };

// The order of the entries is the order of the columns in the sheet. Here Longitude comes before
// Latitude, while the client table has them the other way round, so entries cannot be copied
// between the tables as a block.
const std::vector<ColunaPedido> &colunasPedidos() {
    using P = TPedidoRastreador;
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned and the functions are not rebuilt for each row.
    static const std::vector<ColunaPedido> colunas{
        {"Documento", 12, [](const P &p) { return t(p.Documento); }},
        {"CNPJ Cliente", 15, [](const P &p) { return t(p.CNPJCliente); }},
        {"Nome", 7, [](const P &p) { return t(p.Nome); }},
        {"Dt. Registro", 15, vazio},
        {"Dt Prevista de Operacao", 26,
         [](const P &p) {
             // An invalid date gets an explicitly empty cell instead of being passed to deData.
             return p.DTPrevistaOperacao.isValid() ? CelulaPlanilha::deData(p.DTPrevistaOperacao)
                                                   : CelulaPlanilha::vazia();
         }},
        {"Peso", 7, [](const P &p) { return n(p.Peso); }},
        {"Volume", 9, [](const P &p) { return n(p.Volume); }},
        {"Valor", 8, [](const P &p) { return n(p.Valor); }},
        {"Tempo Servico", 16, [](const P &p) { return n(p.TempoServico); }},
        {"Inicio Janela", 16, zero},
        {"Fim Janela", 13, zero},
        {"Endereco", 11, [](const P &p) { return t(p.Endereco); }},
        {"Numero", 9, [](const P &p) { return t(p.Numero); }},
        {"Bairro", 9, [](const P &p) { return t(p.Bairro); }},
        {"Cidade", 9, [](const P &p) { return t(p.Cidade); }},
        {"Estado (UF)", 14, [](const P &p) { return t(p.EstadoUF); }},
        {"CEP", 6, [](const P &p) { return t(p.CEP); }},
        {"Complemento", 14, vazio},
        {"Referencia", 13, vazio},
        {"Longitude", 12, zero},
        {"Latitude", 11, zero},
        {"Obs.", 7, vazio},
        {"Tipo Trans (D,I)", 19, vazio},
        {"Tipo Operacao", 16, vazio}};
    return colunas;
}

// Columns of the carrier, the sector and the time window are constant here: TClienteRastreador has
// no field for them. Giving one a value takes a new field, its filling in exporta and a change of
// its entry here.
const std::vector<ColunaCliente> &colunasClientes() {
    using C = TClienteRastreador;
    static const std::vector<ColunaCliente> colunas{
        {"ID_Entrada", 13, [](const C &c) { return t(c.IDEntrada); }},
        {"CNPJ", 7, [](const C &c) { return t(c.CNPJ); }},
        {"Nome", 7, [](const C &c) { return t(c.Nome); }},
        {"Endereco", 11, [](const C &c) { return t(c.Endereco); }},
        {"Numero", 9, [](const C &c) { return t(c.Numero); }},
        {"Referencia", 13, vazio},
        {"Bairro", 9, [](const C &c) { return t(c.Bairro); }},
        {"Cidade", 9, [](const C &c) { return t(c.Cidade); }},
        {"Estado (UF)", 14, [](const C &c) { return t(c.EstadoUF); }},
        {"CEP", 6, [](const C &c) { return t(c.CEP); }},
        {"Interface", 12, vazio},
        {"Complemento", 14, vazio},
        {"Latitude", 11, zero},
        {"Longitude", 12, zero},
        {"Tipo Transp (D,I)", 20, vazio},
        {"Dt. Registro", 15, vazio},
        {"Inicio Janela", 16, zero},
        {"Fim Janela", 13, zero},
        {"Tempo Servico", 16, zero},
        {"Cod. Setor", 13, vazio},
        {"Descr. Setor", 15, vazio},
        {"Cod. SubSetor", 16, vazio},
        {"Descr. SubSetor", 18, vazio},
        {"Cod Regiao", 13, [](const C &c) { return t(c.CodRegiao); }},
        {"Descr. Regiao", 16, [](const C &c) { return t(c.DescRegiao); }},
        {"Obs.", 7, vazio},
        {"Endere. Transp", 17, vazio},
        {"Num. Transp", 14, vazio},
        {"CEP Transp", 13, vazio},
        {"Bairro Transp", 16, vazio},
        {"Cidade Transp", 16, vazio},
        {"Estado (UF) Transp", 21, vazio},
        {"Complemento Transp", 21, vazio},
        {"Nome Transp", 14, vazio},
        {"Latitude Transp", 18, zero},
        {"Longitude Transp", 19, zero}};
    return colunas;
}

// Yields one cell per table entry, in table order, so a row has as many cells as the workbook has
// headings.
template <typename Registro>
QList<CelulaPlanilha> celulasDe(const Registro &registro,
                                const std::vector<ColunaVisilog<Registro>> &colunas) {
    QList<CelulaPlanilha> celulas;
    celulas.reserve(qsizetype(colunas.size()));
    for (const auto &c : colunas)
        celulas << c.celula(registro);
    return celulas;
}

// Writes one workbook and returns its path. A workbook the user chose not to overwrite, or one that
// cannot be saved, ends the run silently before its records are marked: they never reached the planner.
template <typename Registro>
QString geraPlanilha(ExportacaoPedidos &run, const QList<Registro> &registros,
                     const std::vector<ColunaVisilog<Registro>> &colunasPlanilha, bool pedidos) {
    Interacao &interacao = run.interacao();
    const int total = int(registros.size());
    // The total handed over here is the one the progress calls below count up to. The object
    // returned carries the final path, the temporary path and the progress label.
    const auto arquivo = run.preparaArquivo(pedidos ? u"PED"_s : u"CLI"_s, u".xls"_s, total);
    const QString &caminho = arquivo.caminho;
    // Shared ending of the two save failures: the progress display is taken down before the
    // exception leaves, since nothing after the throw runs here. The user has already been warned
    // by then, hence the silent kind of abort.
    auto termina = [&] {
        interacao.ocultaProgresso();
        throw AbortoSilencioso();
    };
    // The name is one no other run holds ("_1" after a workbook of the same second): nothing to overwrite.
    QList<ColunaPlanilha> colunas;
    for (const auto &c : colunasPlanilha)
        colunas.append({QString::fromUtf8(c.titulo), c.largura});
    const QString naoSalvo = u"Erro ao Salvar o arquivo no caminho "_s + QDir::toNativeSeparators(caminho);
    std::unique_ptr<Planilha> planilha;
    // The constructor can already fail, so it is guarded apart from salva(). A write error warns
    // and ends silently, whereas another Erro is warned about and rethrown for the caller to
    // handle.
    try {
        // Saved aside: it takes its name with the run's other files once the orders are marked.
        planilha = std::make_unique<Planilha>(
            arquivo.temporario, pedidos ? u"Pedidos_xls"_s : u"Clientes_xls"_s, colunas, registros.size());
    } catch (const ErroGravacaoPlanilha &) {
        interacao.aviso(naoSalvo);
        termina();
    } catch (const Erro &) {
        interacao.aviso(u"Erro ao abrir o Excel"_s);
        throw;
    }
    // Progress is reported after the row is written and counts from one: three records give 1, 2
    // and 3 of 3.
    for (int i = 0; i < total; ++i) {
        planilha->escreveLinha(celulasDe(registros[i], colunasPlanilha));
        interacao.progresso(i + 1, total, arquivo.rotulo);
    }
    try {
        planilha->salva();
    } catch (const ErroGravacaoPlanilha &) {
        interacao.aviso(naoSalvo);
        termina();
    }
    // This is the final path and not the temporary one the workbook was written to; exporta takes
    // the file name used for marking from it.
    return caminho;
}

} // namespace

// Uses the same table as the workbook, so these cells match a written row column for column.
QList<CelulaPlanilha> TPedidoRastreador::celulas() const {
    return celulasDe(*this, colunasPedidos());
}

QList<CelulaPlanilha> TClienteRastreador::celulas() const {
    return celulasDe(*this, colunasClientes());
}

AparenciaLayout PlanejadorVisilog::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos - Visilog"_s;
    a.retornoVisivel = true;
    a.legendaImportacao = u"Importação de Rotas Visilog"_s;
    return a;
}

// Each marked row gives one order and one mark, while a client is added at most once. Rows of
// clients 10, 10 and 20 give three orders and at most two clients. With nothing marked the result
// is empty and no workbook is made; with orders but no client to send, only the order workbook is
// written.
ResultadoExportacao PlanejadorVisilog::exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                               const QVector<int> &marcadas, bool reenvio) const {
    if (marcadas.isEmpty())
        return {};
    QList<TPedidoRastreador> pedidos;
    QList<TClienteRastreador> clientes;
    QStringList clientesVistos;
    ResultadoExportacao r;
    // Created once ahead of the loop and executed again with a new parameter for each client
    // looked up.
    Consulta integrado(run.banco(), u"SELECT SITUACAO_INTEGRACAO\nFROM KOVRA_VEN.CLIENTE_INTEGRACAO\n"
                                    "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"_s);
    for (int l : marcadas) {
        TPedidoRastreador pedido;
        pedido.Documento = lista.texto(l, u"SEQUENCIAL_PEDIDO"_s);
        pedido.CNPJCliente = lista.texto(l, u"CODIGO_CLIENTE"_s);
        // Texts are cut by number of characters, here to the first 50; a shorter one stays whole.
        pedido.Nome = lista.texto(l, u"NOME_FANTAZIA"_s).left(50);
        // A value that does not convert to a date becomes an invalid QDate, which the date column
        // writes as an empty cell.
        pedido.DTPrevistaOperacao = lista.valor(l, u"DATA_ENTREGA"_s).toDate();
        pedido.Peso = lista.numero(l, u"TOTAL_PESO"_s);
        pedido.Volume = lista.numero(l, u"TOTAL_QTDE"_s);
        pedido.Valor = lista.numero(l, u"VALOR_TOTAL"_s);
        pedido.TempoServico = lista.numero(l, u"TEMPO_SERVICO"_s);
        pedido.Endereco = lista.texto(l, u"ENDERECO"_s).left(50);
        pedido.Numero = lista.texto(l, u"NUMERO"_s); // the sent list has no NUMERO: empty on re-sending
        pedido.Bairro = lista.texto(l, u"BAIRRO"_s).left(30);
        pedido.Cidade = lista.texto(l, u"CIDADE"_s).left(30);
        pedido.EstadoUF = lista.texto(l, u"UF"_s);
        pedido.CEP = lista.texto(l, u"CEP"_s);
        pedido.situacaoPedido = lista.texto(l, u"SITUACAO"_s);
        pedidos << pedido;
        // Added before the client checks below, whose continue would otherwise leave the order out
        // of the marks.
        r.marcas << TPedidoRoadnet{pedido.Documento, pedido.situacaoPedido};

        const QString codigo = pedido.CNPJCliente;
        // The first row that adds a client decides its name, address and region; later rows of the
        // same client add only their orders.
        if (clientesVistos.contains(codigo))
            continue;
        // Re-sending skips the lookup, so every client goes out again as "A". Otherwise the stored
        // status decides: no row gives "I", a row with "P" gives "A", and a row with another
        // status leaves the client out of the workbook though its order is still exported.
        QString entrada = u"A"_s;
        if (!reenvio) {
            integrado.param(u"CODIGO_CLIENTE"_s, codigo.toDouble()).executa();
            // The result is kept because it is needed twice, and the status is read only when
            // there is a row.
            const bool temLinha = integrado.proxima();
            if (temLinha && integrado.texto(u"SITUACAO_INTEGRACAO"_s) != QLatin1String("P"))
                continue; // already sent and unchanged
            entrada = temLinha ? u"A"_s : u"I"_s;
        }
        clientesVistos << codigo;
        TClienteRastreador cliente;
        cliente.IDEntrada = entrada;
        cliente.CNPJ = codigo;
        cliente.Nome = lista.texto(l, u"RAZAO_SOCIAL"_s).left(50);
        // Address fields are copied from the order and so are already cut to its lengths.
        cliente.Endereco = pedido.Endereco;
        cliente.Numero = pedido.Numero;
        cliente.Bairro = pedido.Bairro;
        cliente.Cidade = pedido.Cidade;
        cliente.EstadoUF = pedido.EstadoUF;
        cliente.CEP = pedido.CEP;
        cliente.CodRegiao = lista.texto(l, u"SEQUENCIAL_REGIAO_VENDA"_s);
        cliente.DescRegiao = lista.texto(l, u"NOME"_s).left(30);
        clientes << cliente;
    }
    // Clients are marked only after their workbook has been written, since a failure in
    // geraPlanilha throws before the update. The marks carry the record's default status "E" and
    // the workbook's bare file name, without its folder.
    if (!clientes.isEmpty()) {
        r.arquivos << geraPlanilha(run, clientes, colunasClientes(), false);
        QList<TClienteIntegracao> marcas;
        for (const TClienteRastreador &c : std::as_const(clientes))
            marcas << TClienteIntegracao{c.CNPJ, c.situacaoIntegracao};
        run.atualizaClienteIntegracao(marcas, QFileInfo(r.arquivos.last()).fileName());
    }
    // Must stay the last file appended: the next line reads the marking name from the end of the
    // list.
    r.arquivos << geraPlanilha(run, pedidos, colunasPedidos(), true);
    r.nomeMarcacao = QFileInfo(r.arquivos.last()).fileName();
    r.mensagemFinal = u"Arquivo gerado com sucesso!"_s;
    return r;
}

// Returns the service's text unparsed; reading it as routes is the work of importaRetorno.
QString PlanejadorVisilog::consultaRetorno(const BancoDados &banco, int empresa, const QDate &de,
                                           const QDate &ate) const {
    return consultaRotasVisilog(banco, empresa, de, ate);
}

ResultadoImportacao PlanejadorVisilog::importaRetorno(ImportacaoRotas &importacao, const QString &resposta,
                                                      int empresa) const {
    return processaRetornoVisilog(importacao, resposta, empresa);
}
