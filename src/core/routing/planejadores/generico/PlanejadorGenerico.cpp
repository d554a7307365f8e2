#include "routing/planejadores/generico/PlanejadorGenerico.h"

#include "common/Erros.h"
#include "common/Interacao.h"
#include "common/arquivos/ArquivoTextoAnsi.h"
#include "routing/ExportacaoPedidos.h"
#include "routing/ListaPedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The text file of one kind (PED for the orders, CLI for the clients) in the export folder, a line per
// record; its full path.
QString geraArquivoTexto(ExportacaoPedidos &run, const QStringList &linhas, bool pedidos) {
    const auto arquivo = run.preparaArquivo(pedidos ? u"PED"_s : u"CLI"_s, u".txt"_s, int(linhas.size()));
    // Written aside: it takes its name with the run's other files once the orders are marked.
    QFile destino(arquivo.temporario);
    if (!destino.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw Erro(u"Não foi possível criar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(arquivo.caminho),
                                                                    destino.errorString()));
    ArquivoTextoAnsi texto(destino, QDir::toNativeSeparators(arquivo.caminho));
    for (int i = 0; i < linhas.size(); ++i) {
        texto.escreveLinha(linhas[i]);
        run.interacao().progresso(i + 1, int(linhas.size()), arquivo.rotulo);
    }
    texto.conclui();
    return arquivo.caminho;
}

} // namespace

QString completaEsquerda(const QString &texto, int n) {
    return texto.rightJustified(n, u' ').left(n);
}
QString completaDireita(const QString &texto, int n) {
    return texto.leftJustified(n, u' ').left(n);
}

QString formataNumeroRoteirizador(double valor, const ConfiguracaoRegional &regional) {
    const QString absoluto = QString::number(std::fabs(valor), 'f', 6);
    const QString inteira = absoluto.section(u'.', 0, 0).rightJustified(9, u'0');
    const QString resultado = inteira + regional.separadorDecimal + absoluto.section(u'.', 1, 1);
    const bool zero = absoluto.count(u'0') + 1 == absoluto.size();
    return valor < 0 && !zero ? u'-' + resultado : resultado;
}

QString TPedidoRoteirizador::linha() const {
    return completaEsquerda(idCliente, 15) + completaEsquerda(numeroPedido, 15) +
           completaDireita(pedidoInativo, 1) + peso + volume;
}

QString TClienteRoteirizador::linha() const {
    return completaEsquerda(id, 15) + completaDireita(nome, 60) + completaDireita(endereco, 50) +
           completaDireita(cidade, 30) + completaDireita(estado, 20) + completaEsquerda(cep, 10) +
           completaEsquerda(telefone, 20) + completaEsquerda(fax, 20);
}

AparenciaLayout PlanejadorGenerico::aparencia() const {
    AparenciaLayout a;
    a.legendaTela = u"Integração Pedidos Roteirizador"_s;
    return a;
}

ResultadoExportacao PlanejadorGenerico::exporta(ExportacaoPedidos &run, const ListaPedidos &lista,
                                                const QVector<int> &marcadas, bool) const {
    if (marcadas.isEmpty())
        return {};
    QStringList linhasPedidos, linhasClientes, clientesVistos;
    ResultadoExportacao r;
    for (int l : marcadas) {
        const TPedidoRoteirizador pedido{
            lista.texto(l, u"CODIGO_CLIENTE"_s),
            lista.texto(l, u"SEQUENCIAL_PEDIDO"_s),
            lista.texto(l, u"PEDIDO_INATIVO"_s),
            formataNumeroRoteirizador(lista.numero(l, u"TOTAL_PESO"_s), run.regional()),
            formataNumeroRoteirizador(lista.numero(l, u"TOTAL_QTDE"_s), run.regional()),
            lista.texto(l, u"SITUACAO"_s),
            u"E"_s};
        linhasPedidos << pedido.linha();
        r.marcas << TPedidoRoadnet{pedido.numeroPedido, pedido.situacaoPedido};
        const QString chaveCliente = completaEsquerda(pedido.idCliente, 15);
        if (!clientesVistos.contains(chaveCliente)) {
            clientesVistos << chaveCliente;
            linhasClientes << TClienteRoteirizador{pedido.idCliente,
                                                   lista.texto(l, u"RAZAO_SOCIAL"_s),
                                                   lista.texto(l, u"ENDERECO"_s),
                                                   lista.texto(l, u"CIDADE"_s),
                                                   lista.texto(l, u"ESTADO"_s),
                                                   lista.texto(l, u"CEP"_s),
                                                   lista.texto(l, u"TELEFONE"_s),
                                                   lista.texto(l, u"FAX"_s)}
                                  .linha();
        }
    }
    if (!linhasClientes.isEmpty())
        r.arquivos << geraArquivoTexto(run, linhasClientes, false);
    r.arquivos << geraArquivoTexto(run, linhasPedidos, true);
    r.nomeMarcacao = QFileInfo(r.arquivos.last()).fileName();
    r.mensagemFinal = u"Arquivo gerado com sucesso!"_s;
    return r;
}
