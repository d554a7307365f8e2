#pragma once

#include "routing/ListaPedidos.h"

#include <QDate>

// qryRetorno: the import runs of a company whose import day lies in a period (both ends included), in run
// order. The stored file itself is not fetched with the list, only its size; the bytes are read when a
// run's file is viewed.
class ListaRetornos : public ListaSelecionavel {
    Q_OBJECT
public:
    explicit ListaRetornos(QObject *parent = nullptr);

    static QString sql();
    // "Código", "Data Importação", "Inconsistências"; the other columns are present but hidden.
    static const std::vector<ColunaVisivel> &colunasVisiveis();

    void abre(const BancoDados &banco, int codigoEmpresa, const QDate &dataInicial, const QDate &dataFinal);

    int idRetorno(int linha) const;
    // The row of a run, -1 when the list does not hold it.
    int linhaDoRetorno(int idRetorno) const;
    // Whether the run of a row has a stored file that is not empty.
    bool possuiArquivo(int linha) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
