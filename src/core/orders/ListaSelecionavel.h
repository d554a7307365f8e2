#pragma once

#include "common/Configuracao.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QVector>
#include <optional>
#include <vector>

class BancoDados;
class Consulta;

// Rows of one query, held in memory, with the tick column SELECIONADO. Ticks live only in these rows:
// they are never written to the database and vanish when the list is reloaded.
class ListaSelecionavel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles: the raw value of a cell, and whether its row is drawn in red.
    enum Papel { PapelValor = Qt::UserRole + 1, PapelVermelho };
    enum class Formato { Texto, Numero2, Numero0, Data, DataHora };
    enum class Acao { Desmarcar = 0, Marcar = 1, Inverter = 2 };

    explicit ListaSelecionavel(QObject *parent = nullptr);

    // Runs the query and replaces the rows (ticks included). A failure leaves the list closed.
    void abre(Consulta &consulta);
    void fecha();
    bool aberta() const { return m_aberta; }

    int coluna(const QString &nome) const; // -1 when the list has no such column
    const QStringList &colunas() const { return m_colunas; }
    QVariant valor(int linha, const QString &nome) const;
    // A column's value as text (a null is the empty text) and as a number.
    QString texto(int linha, const QString &nome) const;
    double numero(int linha, const QString &nome) const { return valor(linha, nome).toDouble(); }
    // The same by the column's index from coluna(), for runs over thousands of rows; a column the list
    // lacks (-1) reads as a null.
    QVariant valor(int linha, int coluna) const;
    QString texto(int linha, int coluna) const;
    double numero(int linha, int coluna) const { return valor(linha, coluna).toDouble(); }
    bool selecionado(int linha) const;
    // Rows whose SELECIONADO is 1, in list order.
    QVector<int> linhasSelecionadas() const;

    // Ticks, unticks or inverts the given source rows at once (one change notification).
    void aplicaSelecao(const QVector<int> &linhas, Acao acao);

    void defineFormato(const QString &nome, Formato formato) { m_formatos.insert(nome.toUpper(), formato); }
    void defineRegional(const ConfiguracaoRegional &regional) { m_regional = regional; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    // Whether a row is drawn in red; none by default.
    virtual bool linhaVermelha(int) const { return false; }
    QString textoExibido(int linha, int coluna) const;

private:
    QVariant celula(qsizetype linha, int coluna) const;
    // A cell that is not a text (indice among the row's other values).
    const QVariant &valorGuardado(qsizetype linha, int indice) const;
    // The text of a text cell (indice among the row's texts); nothing for a null.
    std::optional<QString> textoGuardado(qsizetype linha, int indice) const;
    void esvazia();

private:
    QStringList m_colunas;
    QHash<QString, int> m_indices;
    // Where the cells are kept. Texts, most of a list's cells, as the server's bytes one after the other,
    // made into a QString when read or shown: a QString per text (and a QVariant per cell) made when the
    // list opens was most of the time of opening a list of thousands of orders. Other values as the
    // driver's QVariants, row after row. The rows are kept in blocks of a fixed number of rows: a block
    // never grows past its rows, so opening a list never copies what it already holds into a bigger
    // block (those copies, and the fresh memory they touch, were a third of the time left).
    struct Lugar {
        bool texto;
        int indice; // among the row's texts or among its other values
    };
    struct Texto {
        quint32 inicio; // in its block's bytes
        qint32 tamanho; // -1 for a null
    };
    struct Bloco {
        std::vector<QVariant> valores;
        std::vector<Texto> textos;
        QByteArray bytes;
    };
    static constexpr qsizetype LinhasPorBloco = 1024;
    QVector<Lugar> m_lugares;
    int m_textosPorLinha = 0, m_valoresPorLinha = 0;
    std::vector<Bloco> m_blocos;
    qsizetype m_numLinhas = 0;
    QVector<char> m_selecao;
    int m_colunaSelecionado = -1;
    bool m_aberta = false;
    QHash<QString, Formato> m_formatos;
    ConfiguracaoRegional m_regional;
    QVector<Formato> m_formatoPorColuna;
};

// The grid's own filtering: a text filter per column (the cell text must contain it, ignoring case).
// "The rows the grid shows" are this proxy's rows.
class FiltroLista : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit FiltroLista(QObject *parent = nullptr);
    void defineFiltro(int coluna, const QString &texto);
    void limpaFiltros();
    // Caption of a column of the list, by the column's name.
    void defineLegenda(const QString &coluna, const QString &legenda) {
        m_legendas.insert(coluna.toUpper(), legenda);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Source rows of the rows shown, in the shown order.
    QVector<int> linhasVisiveis() const;
    // The selection buttons: act on the rows shown only.
    void aplicaSelecao(ListaSelecionavel::Acao acao);

protected:
    bool filterAcceptsRow(int linhaFonte, const QModelIndex &paiFonte) const override;

private:
    QHash<int, QString> m_filtros;
    QHash<QString, QString> m_legendas;
};
