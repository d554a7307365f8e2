#include "routing/planejadores/pathfind/LeitorPathFind.h"

#include "common/Erros.h"
#include "common/RotinasTexto.h"

#include <QIODevice>
#include <QStringDecoder>
#include <cmath>

namespace {

const QString kCabecalho = QStringLiteral("HEADER");
const QString kPolilinha = QStringLiteral("POLY");

// The text at positions inicio to fim (1-based, both included), trimmed; empty past the end of the line.
QString campo(const QString &linha, int inicio, int fim) {
    return linha.mid(inicio - 1, fim - inicio + 1).trimmed();
}

[[noreturn]] void falha(int linha, const QString &motivo) {
    throw Erro(QStringLiteral("Linha %1: %2").arg(linha).arg(motivo));
}

double numeroDaLinha(int linha, const QString &nome, const QString &texto) {
    const auto valor = NumeroArquivo(texto);
    if (!valor)
        falha(linha, QStringLiteral("'%1' não é um número válido (%2).").arg(texto, nome));
    return *valor;
}

// Orders and clients are named by their whole key; a number with a fraction names none.
qint64 chaveDaLinha(int linha, const QString &nome, const QString &texto) {
    const double valor = numeroDaLinha(linha, nome, texto);
    if (valor != std::floor(valor) || std::fabs(valor) > 9007199254740992.0)
        falha(linha, QStringLiteral("'%1' não é um número válido (%2).").arg(texto, nome));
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
    // PathFind writes in the workstation's 8-bit code page.
    QStringDecoder decodificador("windows-1252");
    if (!decodificador.isValid())
        decodificador = QStringDecoder(QStringConverter::Latin1);
    const QString texto = decodificador.decode(origem.readAll());

    m_erroIdRoute.clear();
    const bool layout14_6 = m_layout == Layout::Monitoramento14_6;
    std::vector<RotaImportada> rotas;
    QString primeiroIdRoute, ultimoIdRoute;
    int numeroLinha = 0;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype fim = texto.indexOf(QLatin1Char('\n'), inicio);
        if (fim < 0)
            fim = texto.size();
        QString linha = texto.mid(inicio, fim - inicio);
        inicio = fim + 1;
        ++numeroLinha;
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);

        const bool cabecalho = campo(linha, 1, 7) == kCabecalho;
        if (numeroLinha == 1) {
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
        if (polilinha)
            rotas.back().polilinha = linha.mid(16);
        if (cabecalho || polilinha)
            continue;

        ParadaRota parada;
        if (layout14_6) {
            const QString idRoute = campo(linha, 10, 34);
            if (primeiroIdRoute.isEmpty())
                primeiroIdRoute = idRoute;
            ultimoIdRoute = idRoute;
            parada.pedido = chaveDaLinha(numeroLinha, QStringLiteral("pedido"), campo(linha, 71, 85));
            parada.cliente = chaveDaLinha(numeroLinha, QStringLiteral("cliente"), campo(linha, 47, 61));
            parada.placa = campo(linha, 35, 42);
            parada.ordemCarregamentoTexto = campo(linha, 44, 46);
            parada.latitude = campo(linha, 105, 114);
            parada.longitude = campo(linha, 116, 125);
            parada.colunasPedido = {{QStringLiteral("ROTA_MONITORAMENTO_ID"), primeiroIdRoute},
                                    {QStringLiteral("ROTA_MONITORAMENTO_CODIGO"), campo(linha, 1, 9)},
                                    {QStringLiteral("ROTA_MONITORAMENTO_POI"), campo(linha, 87, 101)}};
            if (idRoute != primeiroIdRoute)
                parada.recusaPlanejador =
                    QStringLiteral("O pedido %1 está no idRoute %2, diferente do idRoute "
                                   "%3 do arquivo.")
                        .arg(parada.pedido)
                        .arg(idRoute, primeiroIdRoute);
        } else {
            parada.pedido = chaveDaLinha(numeroLinha, QStringLiteral("pedido"), campo(linha, 44, 58));
            parada.cliente = chaveDaLinha(numeroLinha, QStringLiteral("cliente"), campo(linha, 20, 34));
            parada.placa = campo(linha, 8, 15);
            parada.ordemCarregamentoTexto = campo(linha, 17, 19);
            parada.latitude = campo(linha, 62, 71);
            parada.longitude = campo(linha, 73, 82);
        }
        rotas.back().paradas.push_back(std::move(parada));
    }
    if (layout14_6 && ultimoIdRoute != primeiroIdRoute)
        m_erroIdRoute = QStringLiteral("Atenção, todos os pedidos devem ter o mesmo idRoute.");
    return rotas;
}
