/*
 * Reads a PathFind return, a fixed-width text, into routes with their stops in one pass over the
 * lines. A header line opens a route, a line with POLY gives the current route its path, and other
 * lines are stops added to that route. The first line must be a header, so a current route exists
 * whenever a later line needs one. A wrong first line refuses the file by exception, while a
 * differing idRoute is noted on the stop and in m_erroIdRoute.
 */
#include "routing/planejadores/pathfind/LeitorPathFind.h"

#include "routing/LinhasArquivo.h"

namespace {

const QString kCabecalho = QStringLiteral("HEADER");
// Looked for anywhere in a line, unlike HEADER, which must fill positions 1 to 7.
const QString kPolilinha = QStringLiteral("POLY");

// Positions of a field, 1-based, both included.
struct Faixa {
    int inicio, fim;
};

// Where each layout writes the fields of a stop line.
struct PosicoesParada {
    // The tables below are filled by position, so this order must match theirs.
    Faixa placa, sequencia, cliente, pedido, latitude, longitude;
};
const PosicoesParada kParadaPrimeiro{{8, 15}, {17, 19}, {20, 34}, {44, 58}, {62, 71}, {73, 82}};
// Plate to order sit 27 positions further right than in the first layout, after the route code (1
// to 9) and the idRoute (10 to 34). The coordinates sit 43 further, as positions 87 to 101 hold
// the POI.
const PosicoesParada kParada14_6{{35, 42}, {44, 46}, {47, 61}, {71, 85}, {105, 114}, {116, 125}};

// The text at positions inicio to fim, trimmed; empty past the end of the line.
QString campo(const QString &linha, int inicio, int fim) {
    // Positions 8 to 15 become mid(7, 8): start less one, both ends counted.
    return linha.mid(inicio - 1, fim - inicio + 1).trimmed();
}
QString campo(const QString &linha, Faixa faixa) {
    return campo(linha, faixa.inicio, faixa.fim);
}

// Orders and clients are named by their whole key; a number with a fraction names none.
qint64 chaveDaLinha(int linha, const QString &nome, const QString &texto) {
    // The text is read as a double first, so that 1234.5 is reported with its line and field name
    // and not cut to 1234.
    const double valor = numeroDaLinha(linha, nome, texto);
    if (!chaveInteira(valor))
        falhaNaLinha(linha, QStringLiteral("'%1' não é um número válido (%2).").arg(texto, nome));
    return qint64(valor);
}

} // namespace

LeitorPathFind::LeitorPathFind(Layout layout, std::unique_ptr<ComplementoImportacao> complemento)
    : m_layout(layout), m_complemento(std::move(complemento)) {}

LeitorPathFind::~LeitorPathFind() = default;

VarianteImportacao LeitorPathFind::variante() const {
    VarianteImportacao v;
    v.comparacaoPlaca = ComparacaoPlaca::HifenComoBranco;
    v.ordemNoPedido = OrdemNoPedido::Nenhuma;
    v.placaDaRotaNasInconsistencias = true;
    return v;
}

std::vector<RotaImportada> LeitorPathFind::le(QIODevice &origem) {
    const QStringList linhas = linhasArquivoRetorno(origem);
    // Cleared first, so a reader used again does not keep the message of an earlier file.
    m_erroIdRoute.clear();
    // Without its first line, the route's header, a return holds no route: nothing to store.
    if (linhas.isEmpty())
        throw RetornoRecusado(
            QStringLiteral("Não foi possível importar o arquivo!\rO arquivo selecionado está "
                           "vazio: um retorno começa pelo cabeçalho da rota."));
    const bool layout14_6 = m_layout == Layout::Monitoramento14_6;
    std::vector<RotaImportada> rotas;
    // Kept outside the loop: the idRoute is compared over the whole file, across its routes.
    QString primeiroIdRoute, ultimoIdRoute;
    for (int numeroLinha = 1; numeroLinha <= linhas.size(); ++numeroLinha) {
        const QString &linha = linhas[numeroLinha - 1];
        const bool cabecalho = campo(linha, 1, 7) == kCabecalho;
        if (numeroLinha == 1) {
            // The toll, the last header field, ends at position 90. Length is tested before the
            // word, so a first line wrong in both is refused for its length.
            if (linha.size() != 90)
                throw RetornoRecusado(QStringLiteral("Não foi possível importar o arquivo!\rO arquivo "
                                                     "selecionado não é válido. Cabeçalho com tamanho "
                                                     "diferente de 90"));
            if (!cabecalho)
                throw RetornoRecusado(QStringLiteral("Não foi possível importar o arquivo!\rO arquivo "
                                                     "selecionado não é um arquivo de retorno. Cabeçalho "
                                                     "não inicia como HEADER"));
        }

        if (cabecalho) {
            RotaImportada rota;
            rota.placa = campo(linha, 8, 15);
            rota.quantidadeEntregas =
                int(chaveDaLinha(numeroLinha, QStringLiteral("entregas"), campo(linha, 25, 26)));
            rota.distanciaKm = numeroDaLinha(numeroLinha, QStringLiteral("distância"), campo(linha, 76, 83));
            rota.valorPedagio = numeroDaLinha(numeroLinha, QStringLiteral("pedágio"), campo(linha, 84, 90));
            rotas.push_back(std::move(rota));
        }
        // Wherever it stands, the path belongs to the route being read; a header may carry it too.
        const bool polilinha = linha.contains(kPolilinha);
        // The path starts at the 17th character wherever POLY stands. A second path line in the
        // same route replaces the first.
        if (polilinha)
            rotas.back().polilinha = linha.mid(16);
        if (cabecalho || polilinha)
            continue;

        const PosicoesParada &posicoes = layout14_6 ? kParada14_6 : kParadaPrimeiro;
        ParadaRota parada;
        parada.pedido = chaveDaLinha(numeroLinha, QStringLiteral("pedido"), campo(linha, posicoes.pedido));
        parada.cliente = chaveDaLinha(numeroLinha, QStringLiteral("cliente"), campo(linha, posicoes.cliente));
        parada.placa = campo(linha, posicoes.placa);
        parada.ordemCarregamentoTexto = campo(linha, posicoes.sequencia);
        parada.latitude = campo(linha, posicoes.latitude);
        parada.longitude = campo(linha, posicoes.longitude);
        if (layout14_6) {
            const QString idRoute = campo(linha, 10, 34);
            // The first idRoute found becomes the file's. With 100 and then 200, the second stop
            // still carries 100 in ROTA_MONITORAMENTO_ID, together with a refusal that names both.
            if (primeiroIdRoute.isEmpty())
                primeiroIdRoute = idRoute;
            ultimoIdRoute = idRoute;
            parada.colunasPedido = {{QStringLiteral("ROTA_MONITORAMENTO_ID"), primeiroIdRoute},
                                    {QStringLiteral("ROTA_MONITORAMENTO_CODIGO"), campo(linha, 1, 9)},
                                    {QStringLiteral("ROTA_MONITORAMENTO_POI"), campo(linha, 87, 101)}};
            if (idRoute != primeiroIdRoute)
                parada.recusaPlanejador = QStringLiteral("O pedido %1 está no idRoute %2, diferente do "
                                                         "idRoute %3 do arquivo.")
                                              .arg(parada.pedido)
                                              .arg(idRoute, primeiroIdRoute);
        }
        rotas.back().paradas.push_back(std::move(parada));
    }
    // The message is only kept; the routes are returned all the same.
    if (layout14_6 && ultimoIdRoute != primeiroIdRoute)
        m_erroIdRoute = QStringLiteral("Atenção, todos os pedidos devem ter o mesmo idRoute.");
    return rotas;
}
