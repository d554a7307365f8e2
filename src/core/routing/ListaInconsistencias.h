#pragma once

#include "routing/ImportacaoRotas.h"

#include <QAbstractTableModel>

// The inconsistencies of an import run as the import window lists them: "Pedido", "Placa", "Mensagem"
// (its first 250 characters), and the manifest of the route.
class ListaInconsistencias : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Pedido, Placa, Mensagem, Romaneio, TotalColunas };

    explicit ListaInconsistencias(QObject *parent = nullptr);
    void defineInconsistencias(std::vector<InconsistenciaImportacao> inconsistencias);
    const std::vector<InconsistenciaImportacao> &inconsistencias() const { return m_linhas; }
    // The text of the message as the list shows it.
    static QString mensagemExibida(const QString &descricao);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<InconsistenciaImportacao> m_linhas;
};
