/*
 * Presents a finished run's inconsistencies to a Qt view as a read-only flat table. The rows are
 * replaced as a whole through defineInconsistencias, and data and headerData then choose the
 * content by the same column enumeration, so a new column needs a case in both.
 */
#include "routing/ListaInconsistencias.h"

#include <QLocale>

ListaInconsistencias::ListaInconsistencias(QObject *parent) : QAbstractTableModel(parent) {}

void ListaInconsistencias::defineInconsistencias(std::vector<InconsistenciaImportacao> inconsistencias) {
    // The reset pair tells attached views to drop their indexes, which may point past the end of a
    // shorter new list.
    beginResetModel();
    m_linhas = std::move(inconsistencias);
    endResetModel();
}

QString ListaInconsistencias::mensagemExibida(const QString &descricao) {
    return descricao.left(250);
}

int ListaInconsistencias::rowCount(const QModelIndex &parent) const {
    // Only the invisible root has rows; a table cell reporting children would break the flat model
    // Qt expects.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ListaInconsistencias::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : TotalColunas;
}

QVariant ListaInconsistencias::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= int(m_linhas.size()))
        return QVariant();
    const InconsistenciaImportacao &linha = m_linhas[size_t(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == Pedido || index.column() == Romaneio
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    // Display, edit and tooltip roles share the switch below; other roles get an empty value,
    // which leaves the view its defaults.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return QVariant();
    switch (index.column()) {
    case Pedido:
        return QString::number(linha.pedido);
    case Placa:
        return linha.placa;
    case Mensagem:
        // The tooltip carries the whole description, so the part cut after 250 characters can
        // still be read.
        return role == Qt::ToolTipRole ? linha.descricao : mensagemExibida(linha.descricao);
    case Romaneio:
        return QString::number(linha.romaneio);
    default:
        return QVariant();
    }
}

QVariant ListaInconsistencias::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Pedido:
        return QStringLiteral("Pedido");
    case Placa:
        return QStringLiteral("Placa");
    case Mensagem:
        return QStringLiteral("Mensagem");
    case Romaneio:
        return QStringLiteral("Romaneio");
    default:
        return QVariant();
    }
}
