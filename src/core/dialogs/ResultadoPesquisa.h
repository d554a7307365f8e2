#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

class Consulta;

// The rows of a lookup query, fetched whole, in the query's field order. Its edits stay in these rows
// and never reach the database: ticking SEL changes nothing outside the dialog. A field may be the
// selection flag (SEL, shown as a tick box) and another the active flag (rows not active are red).
class ResultadoPesquisa : public QAbstractTableModel {
    Q_OBJECT
public:
    // Whether a row is drawn in red: the same role as the order lists', so one grid delegate serves both.
    enum Papel { PapelVermelho = Qt::UserRole + 2 };

    explicit ResultadoPesquisa(QObject *parent = nullptr);

    // Replaces the rows with the result of a query that has run.
    void carrega(Consulta &consulta);
    void limpa();

    const QStringList &campos() const { return m_campos; }
    // Position of a field (compared without regard to case), -1 when the query has none.
    int indiceCampo(const QString &nome) const;
    QVariant valor(int linha, int campo) const;

    // SEL: "1" ticked, anything else not.
    void defineCampoSelecao(int campo) { m_campoSelecao = campo; }
    int campoSelecao() const { return m_campoSelecao; }
    bool selecionada(int linha) const;
    void selecionaLinha(int linha, bool selecionada);
    void defineCampoAtivo(int campo) { m_campoAtivo = campo; }
    // Captions of the fields by name; a field without one shows its name.
    void defineTitulos(const QHash<QString, QString> &titulos) { m_titulos = titulos; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_campos;
    std::vector<QVariantList> m_linhas;
    QHash<QString, QString> m_titulos;
    int m_campoSelecao = -1;
    int m_campoAtivo = -1;
};
