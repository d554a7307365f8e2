/*
 * Turns the marked orders of a list into fixed-width ANSI text files, one for the clients and one
 * for the orders. A single pass over the marked rows builds an order line per row and a client
 * line the first time a client appears; files are opened only after that pass. The line structs
 * pad or cut each text to its column, while weight and volume reach them already formatted. Files
 * come out clients first, orders last, and the last one names the marking.
 */
#include "routing/planejadores/generico/PlanejadorGenerico.h"

#include "common/Interacao.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "common/arquivos/LoteArquivos.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The text file of one kind (PED for the orders, CLI for the clients) in the export folder, a line per
// record; its full path.
QString geraArquivoTexto(ExportacaoPedidos &run, const QStringList &linhas, bool pedidos) {
    const auto arquivo = run.preparaArquivo(pedidos ? u"PED"_s : u"CLI"_s, u".txt"_s, int(linhas.size()));
    // Written aside: it takes its name with the run's other files once the orders are marked.
    const std::unique_ptr<QFile> destino = LoteArquivos::Arquivo{arquivo.temporario, arquivo.caminho}.abre();
    // The writer gets the final path while its bytes go to the temporary file. It writes through
    // destino, so it must be declared after it and destroyed before it.
    ArquivoTextoAnsi texto(*destino, QDir::toNativeSeparators(arquivo.caminho));
    for (int i = 0; i < linhas.size(); ++i) {
        texto.escreveLinha(linhas[i]);
        run.interacao().progresso(i + 1, int(linhas.size()), arquivo.rotulo);
    }
    texto.conclui();
    return arquivo.caminho;
}

// The fields of a line, appended in place: right-aligned in n (blanks in front, then the first n
// characters) and left-aligned in n.
void poeEsquerda(QString &linha, QStringView texto, int n) {
    // "123" in 15 gets 12 blanks in front. A text of 18 characters gets none and keeps its first
    // 15, so the cut is at the end here too.
    for (qsizetype i = texto.size(); i < n; ++i)
        linha += u' ';
    linha += texto.first(std::min<qsizetype>(n, texto.size()));
}
void poeDireita(QString &linha, QStringView texto, int n) {
    const qsizetype k = std::min<qsizetype>(n, texto.size());
    linha += texto.first(k);
    for (qsizetype i = k; i < n; ++i)
        linha += u' ';
}

} // namespace

QString completaEsquerda(const QString &texto, int n) {
    QString campo;
    campo.reserve(n);
    poeEsquerda(campo, texto, n);
    return campo;
}
QString completaDireita(const QString &texto, int n) {
    QString campo;
    campo.reserve(n);
    poeDireita(campo, texto, n);
    return campo;
}

// Six decimals, whole part zero-filled to nine digits: 1234.5 gives "000001234.500000", 16
// characters with a one-character separator. A minus sign goes in front and adds one; a whole part
// above nine digits is not cut. QString::number writes a point whatever the locale, so the
// regional separator replaces it here. -0.0000001 becomes "0.000000", seven zeros in eight
// characters, and so loses its sign.
QString formataNumeroRoteirizador(double valor, const ConfiguracaoRegional &regional) {
    const QString absoluto = QString::number(std::fabs(valor), 'f', 6);
    const qsizetype ponto = absoluto.indexOf(u'.');
    const QStringView inteira = ponto < 0 ? QStringView(absoluto) : QStringView(absoluto).first(ponto);
    const QStringView decimais = ponto < 0 ? QStringView() : QStringView(absoluto).sliced(ponto + 1);
    // A value that rounds to nothing has no sign.
    const bool negativo = valor < 0 && absoluto.count(u'0') + 1 != absoluto.size();
    QString resultado;
    resultado.reserve(absoluto.size() + 10);
    if (negativo)
        resultado += u'-';
    for (qsizetype i = inteira.size(); i < 9; ++i)
        resultado += u'0';
    resultado.append(inteira).append(regional.separadorDecimal).append(decimais);
    return resultado;
}

// 15 + 15 + 1 + 16 + 16 = 63. Weight and volume are appended without padding, so the width rests
// on formataNumeroRoteirizador; the two status fields are not written.
QString TPedidoRoteirizador::linha() const {
    QString linha;
    linha.reserve(63);
    poeEsquerda(linha, idCliente, 15);
    poeEsquerda(linha, numeroPedido, 15);
    poeDireita(linha, pedidoInativo, 1);
    linha.append(peso).append(volume);
    return linha;
}

// 15 + 60 + 50 + 30 + 20 + 10 + 20 + 20 = 225. Codes and phone numbers are right-aligned, names
// and places left-aligned.
QString TClienteRoteirizador::linha() const {
    QString linha;
    linha.reserve(225);
    poeEsquerda(linha, id, 15);
    poeDireita(linha, nome, 60);
    poeDireita(linha, endereco, 50);
    poeDireita(linha, cidade, 30);
    poeDireita(linha, estado, 20);
    poeEsquerda(linha, cep, 10);
    poeEsquerda(linha, telefone, 20);
    poeEsquerda(linha, fax, 20);
    return linha;
}

AparenciaLayout PlanejadorGenerico::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos Roteirizador"_s;
    return a;
}

// With nothing marked the result is empty and no file is made. The resend flag is ignored: a
// resend writes the same lines.
ResultadoExportacao PlanejadorGenerico::exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                                const QVector<int> &marcadas, bool) const {
    if (marcadas.isEmpty())
        return {};
    QStringList linhasPedidos, linhasClientes;
    QSet<QString> clientesVistos;
    ResultadoExportacao r;
    // The columns found once: the run reads each of them for every order.
    const auto col = [&](const char16_t *nome) { return lista.coluna(QString::fromUtf16(nome)); };
    const int cliente = col(u"CODIGO_CLIENTE"), numero = col(u"SEQUENCIAL_PEDIDO"),
              inativo = col(u"PEDIDO_INATIVO"), peso = col(u"TOTAL_PESO"), qtde = col(u"TOTAL_QTDE"),
              situacao = col(u"SITUACAO"), razao = col(u"RAZAO_SOCIAL"), endereco = col(u"ENDERECO"),
              cidade = col(u"CIDADE"), estado = col(u"ESTADO"), cep = col(u"CEP"),
              telefone = col(u"TELEFONE"), fax = col(u"FAX");
    linhasPedidos.reserve(marcadas.size());
    r.marcas.reserve(marcadas.size());
    for (int l : marcadas) {
        // Filled by position, and the fields are all QString: a swapped pair would still compile.
        // TOTAL_QTDE goes into the volume field.
        const TPedidoRoteirizador pedido{lista.texto(l, cliente),
                                         lista.texto(l, numero),
                                         lista.texto(l, inativo),
                                         formataNumeroRoteirizador(lista.numero(l, peso), run.regional()),
                                         formataNumeroRoteirizador(lista.numero(l, qtde), run.regional()),
                                         lista.texto(l, situacao),
                                         u"E"_s};
        linhasPedidos << pedido.linha();
        r.marcas << TPedidoRoadnet{pedido.numeroPedido, pedido.situacaoPedido};
        // The key is the code as the file shows it, so codes that differ only after the 15th
        // character count as one client. The first order of a client supplies its data.
        const QString chaveCliente = completaEsquerda(pedido.idCliente, 15);
        if (!clientesVistos.contains(chaveCliente)) {
            clientesVistos.insert(chaveCliente);
            linhasClientes << TClienteRoteirizador{pedido.idCliente,         lista.texto(l, razao),
                                                   lista.texto(l, endereco), lista.texto(l, cidade),
                                                   lista.texto(l, estado),   lista.texto(l, cep),
                                                   lista.texto(l, telefone), lista.texto(l, fax)}
                                  .linha();
        }
    }
    if (!linhasClientes.isEmpty())
        r.arquivos << geraArquivoTexto(run, linhasClientes, false);
    // The order file must be added last: the marking takes its name from the last file of the
    // list.
    r.arquivos << geraArquivoTexto(run, linhasPedidos, true);
    r.nomeMarcacao = QFileInfo(r.arquivos.last()).fileName();
    r.mensagemFinal = u"Arquivo gerado com sucesso!"_s;
    return r;
}
