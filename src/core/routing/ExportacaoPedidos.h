#pragma once

#include "common/Configuracao.h"
#include "common/arquivos/Planilha.h"
#include "routing/ParametrosRoteirizacao.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class BancoDados;
class Interacao;
class ListaPedidos;

// Records the run builds from the grid rows of the orders it exports.

// Generic planner: one line of the order file.
struct TPedidoRoteirizador {
    QString idCliente, numeroPedido, pedidoInativo, peso, volume, situacaoPedido, situacaoIntegracao;
    QString linha() const; // 63 characters
};
// Generic planner: one line of the client file.
struct TClienteRoteirizador {
    QString id, nome, endereco, cidade, estado, cep, telefone, fax;
    QString linha() const; // 225 characters
};
// Visilog: one row of the order workbook (the other columns are constant).
struct TPedidoRastreador {
    QString Documento, CNPJCliente, Nome;
    QDate DTPrevistaOperacao; // null: the cell stays empty
    double Peso = 0, Volume = 0, Valor = 0, TempoServico = 0;
    QString Endereco, Numero, Bairro, Cidade, EstadoUF, CEP;
    QString situacaoPedido, situacaoIntegracao = QStringLiteral("E");
    QList<CelulaPlanilha> celulas() const;
};
// Visilog: one row of the client workbook.
struct TClienteRastreador {
    QString IDEntrada, CNPJ, Nome, Endereco, Numero, Bairro, Cidade, EstadoUF, CEP, CodRegiao, DescRegiao;
    QString situacaoIntegracao = QStringLiteral("E");
    QList<CelulaPlanilha> celulas() const;
};
// What the marking needs of an order: its number and its status at the moment of the export.
struct TPedidoRoadnet {
    QString numeroPedido, situacaoPedido, situacaoIntegracao = QStringLiteral("E");
};

// Right-aligned in n (blanks in front, then the first n characters) and left-aligned in n.
QString completaEsquerda(const QString &texto, int n);
QString completaDireita(const QString &texto, int n);
// "000000000.000000" with the workstation's decimal separator.
QString formataNumeroRoteirizador(double valor, const ConfiguracaoRegional &regional);
// The server clock written as a file-name stamp: 13122026_210509, or 13122026 at midnight.
QString carimboArquivo(const QDateTime &servidor, const ConfiguracaoRegional &regional);

// Refreshes the screen's lists during a long run at most a few times a second, and always once at its
// end (also when it fails), so the user sees the rows written so far without the run reloading whole
// lists for every record.
class AtualizacaoListas {
public:
    explicit AtualizacaoListas(std::function<void()> atualiza, int intervaloMs = 300);
    ~AtualizacaoListas();
    void talvez();

private:
    std::function<void()> m_atualiza;
    QElapsedTimer m_relogio;
    int m_intervalo;
    bool m_pendente = false;
};

// "Gerar": writes the ticked orders in the format of the company's planner and marks each one as sent.
// The orders written and the orders marked are always the same: the ticked rows the grid shows.
class ExportacaoPedidos {
public:
    struct Resultado {
        QStringList arquivos;       // every file written, full paths
        QList<int> pedidosMarcados; // orders marked as sent, in order
    };

    ExportacaoPedidos(const BancoDados &banco, Interacao &interacao, const ParametrosRoteirizacao &parametros,
                      int codigoEmpresa, ConfiguracaoRegional regional = {});

    // Reloads the screen's lists (the "Localizar" command); empty for the command line.
    std::function<void()> atualizaListas;

    // First export from "Pendentes" and sending again from "Enviados". `visiveis` are the rows the grid
    // shows, in the grid's order. Silent ends (No to the question, a refusal, a writer that failed) end
    // without marking anything.
    Resultado exportaPedidosPendentes(const ListaPedidos &lista, const QVector<int> &visiveis);
    Resultado reenviaPedidosEnviados(const ListaPedidos &lista, const QVector<int> &visiveis);

    // List 1 of KOVRA.CLAUSULA_IN: the orders of the given rows; the number put in.
    int preencheClausulaInPedidos(const ListaPedidos &lista, const QVector<int> &linhas);
    void atualizaPedidoIntegracao(const QList<TPedidoRoadnet> &pedidos, const QString &nomeArquivo);
    void atualizaClienteIntegracao(const QList<TClienteRastreador> &clientes, const QString &nomeArquivo);

private:
    Resultado exporta(const ListaPedidos &lista, const QVector<int> &visiveis, bool reenvio);
    Resultado exportaGenerico(const ListaPedidos &lista, const QVector<int> &marcadas);
    Resultado exportaVisilog(const ListaPedidos &lista, const QVector<int> &marcadas, bool reenvio);
    Resultado exportaPlanejador(const ListaPedidos &lista, const QVector<int> &marcadas);
    // The generic text files (kinds 0 and 1) and the Visilog workbooks (kinds 2 and 3).
    QString geraArquivoTexto(const QStringList &linhas, bool pedidos);
    // The workbook's name, or none when the user chose not to overwrite a workbook of the same name.
    std::optional<QString> geraPlanilha(const QList<QList<CelulaPlanilha>> &linhas, bool pedidos);
    QString pastaConfigurada();
    // geraPlanilha's name; a declined workbook ends the run silently, before anything is marked.
    QString planilhaOuFim(const QList<QList<CelulaPlanilha>> &linhas, bool pedidos);
    QString nomeArquivo(const QString &pasta, const QString &prefixo, const QString &extensao);

    const BancoDados &m_banco;
    Interacao &m_interacao;
    const ParametrosRoteirizacao &m_parametros;
    int m_empresa;
    ConfiguracaoRegional m_regional;
};
