#include "routing/planejadores/roadnet/LeitorRoadnet.h"

#include "common/RotinasTexto.h"
#include "routing/LinhasArquivo.h"

#include <QDate>
#include <optional>

namespace {

std::optional<int> inteiro(const QString &texto) {
    const qsizetype n = texto.size();
    qsizetype i = (n > 0 && (texto[0] == QLatin1Char('+') || texto[0] == QLatin1Char('-'))) ? 1 : 0;
    if (i == n || n - i > 9)
        return std::nullopt;
    for (; i < n; ++i)
        if (!texto[i].isDigit() || texto[i].unicode() >= 128)
            return std::nullopt;
    return texto.toInt();
}

// Splits the fields of one line as the planner writes them: each field is the text up to the next ";"
// (or to the end of the line), trimmed; a missing field is empty.
class Campos {
public:
    explicit Campos(const QString &linha) : m_resto(linha) {}
    QString proximo() {
        const qsizetype fim = m_resto.indexOf(QLatin1Char(';'));
        QString campo;
        if (fim < 0) {
            campo = m_resto;
            m_resto.clear();
        } else {
            campo = m_resto.left(fim);
            m_resto.remove(0, fim + 1);
        }
        return campo.trimmed();
    }

private:
    QString m_resto;
};

// An order is named by its whole key; a number with a fraction names none.
qint64 pedidoDaLinha(int linha, const QString &texto) {
    const double valor = numeroDaLinha(linha, QStringLiteral("pedido"), texto);
    if (!chaveInteira(valor))
        falhaNaLinha(linha, QStringLiteral("'%1' não é um número de pedido válido.").arg(texto));
    return qint64(valor);
}

// The date is checked although it is not stored: a file with an impossible date is not a file the
// planner wrote for us.
void confereData(int linha, const QString &texto) {
    const qsizetype primeiro = texto.indexOf(QLatin1Char('-'));
    const qsizetype segundo = primeiro < 0 ? -1 : texto.indexOf(QLatin1Char('-'), primeiro + 1);
    std::optional<int> ano, mes, dia;
    if (segundo >= 0) {
        ano = inteiro(texto.left(primeiro));
        mes = inteiro(texto.mid(primeiro + 1, segundo - primeiro - 1));
        dia = inteiro(texto.mid(segundo + 1));
    }
    if (!ano || !mes || !dia || *ano < 1 || *ano > 9999 || !QDate::isValid(*ano, *mes, *dia))
        falhaNaLinha(linha, QStringLiteral("'%1' não é uma data válida.").arg(texto));
}

} // namespace

VarianteImportacao LeitorRoadnet::variante() const {
    VarianteImportacao v;
    v.comparacaoPlaca = ComparacaoPlaca::SemHifenNemBranco;
    v.ordemNoPedido = OrdemNoPedido::CarregamentoEEntrega;
    return v;
}

std::vector<RotaImportada> LeitorRoadnet::le(QIODevice &origem) {
    // Roadnet writes in the workstation's 8-bit code page; plates and numbers are ASCII.
    const QStringList linhas = linhasArquivoRetorno(origem);
    std::vector<RotaImportada> rotas;
    std::optional<double> rotaAnterior;
    for (int numeroLinha = 1; numeroLinha <= linhas.size(); ++numeroLinha) {
        const QString &linha = linhas[numeroLinha - 1];
        Campos campos(linha);
        const QString placa = campos.proximo();
        const QString textoDistancia = TrocaCaractere(campos.proximo(), QLatin1Char(','), QLatin1Char('.'));
        const double distancia = numeroDaLinha(numeroLinha, QStringLiteral("distância"), textoDistancia);
        const double sequencia = numeroDaLinha(numeroLinha, QStringLiteral("sequência"), campos.proximo());
        confereData(numeroLinha, campos.proximo());
        const qint64 pedido = pedidoDaLinha(numeroLinha, campos.proximo());
        const double rota = numeroDaLinha(numeroLinha, QStringLiteral("rota"), campos.proximo());

        // The first line always starts a route, whatever its number.
        if (!rotaAnterior || rota != *rotaAnterior) {
            RotaImportada nova;
            nova.placa = placa;
            nova.distanciaKm = distancia;
            rotas.push_back(std::move(nova));
        }
        rotaAnterior = rota;

        ParadaRota parada;
        parada.pedido = pedido;
        parada.placa = placa;
        parada.ordemCarregamento = sequencia;
        rotas.back().paradas.push_back(std::move(parada));
    }
    return rotas;
}
