/*
 * Keeps the fetched rows in memory and presents them to Qt views as a flat table. carrega and
 * limpa swap the whole content inside a model reset, while ticks change a single cell through
 * selecionaLinha. The positions of the selection and active fields decide how cells are shown;
 * they outlast a reload, so they must be set again when the field order changes.
 */
#include "dialogs/ResultadoPesquisa.h"

#include "common/bd/Consulta.h"
#include "common/bd/RotinasBanco.h"

#include <QSqlRecord>

ResultadoPesquisa::ResultadoPesquisa(QObject *parent) : QAbstractTableModel(parent) {}

void ResultadoPesquisa::carrega(Consulta &consulta) {
    beginResetModel();
    m_campos.clear();
    m_linhas.clear();
    // The names come from the record, not from a row, so a result without rows still has its
    // columns.
    const QSqlRecord registro = consulta.query().record();
    for (int i = 0; i < registro.count(); ++i)
        m_campos << registro.fieldName(i);
    while (consulta.proxima()) {
        QVariantList linha;
        linha.reserve(m_campos.size());
        for (int i = 0; i < m_campos.size(); ++i)
            linha << consulta.valor(i);
        m_linhas.push_back(std::move(linha));
    }
    endResetModel();
}

void ResultadoPesquisa::limpa() {
    beginResetModel();
    m_campos.clear();
    m_linhas.clear();
    endResetModel();
}

int ResultadoPesquisa::indiceCampo(const QString &nome) const {
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Any position out of range gives an invalid QVariant, so callers may pass -1 for a field that is
// not set.
QVariant ResultadoPesquisa::valor(int linha, int campo) const {
    if (linha < 0 || linha >= rowCount() || campo < 0 || campo >= m_campos.size())
        return QVariant();
    return m_linhas[linha][campo];
}

bool ResultadoPesquisa::selecionada(int linha) const {
    // Compared as text, so a number 1 and a padded "1 " both count as ticked; NULL or an unset
    // selection field does not.
    return valor(linha, m_campoSelecao).toString().trimmed() == QLatin1String("1");
}

void ResultadoPesquisa::selecionaLinha(int linha, bool selecionada) {
    if (m_campoSelecao < 0 || linha < 0 || linha >= rowCount())
        return;
    m_linhas[linha][m_campoSelecao] = selecionada ? 1 : 0;
    const QModelIndex i = index(linha, m_campoSelecao);
    Q_EMIT dataChanged(i, i);
}

int ResultadoPesquisa::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ResultadoPesquisa::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_campos.size());
}

QVariant ResultadoPesquisa::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    // A valid index never has column -1, so with no selection field set no column is treated as
    // one.
    const bool colunaSelecao = index.column() == m_campoSelecao;
    switch (role) {
    case Qt::DisplayRole:
        // No text here, so the cell shows just its tick box.
        if (colunaSelecao)
            return QVariant();
        if (const QVariant v = valor(index.row(), index.column()); v.typeId() == QMetaType::QDateTime)
            return TextoDataHora(v.toDateTime());
        else
            return v;
    case Qt::CheckStateRole:
        if (colunaSelecao)
            return selecionada(index.row()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case PapelVermelho:
        // The answer is the same for each cell of the row. A NULL flag counts as not active;
        // without an active field no row is red.
        return m_campoAtivo >= 0 &&
               valor(index.row(), m_campoAtivo).toString().trimmed() != QLatin1String("1");
    default:
        return QVariant();
    }
}

bool ResultadoPesquisa::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.column() != m_campoSelecao || role != Qt::CheckStateRole)
        return false;
    // Partially checked counts as unticked.
    selecionaLinha(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ResultadoPesquisa::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Without this flag the views would not let the user toggle the box.
    if (index.isValid() && index.column() == m_campoSelecao)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ResultadoPesquisa::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_campos.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == m_campoSelecao)
        return QString();
    // The lookup uses the field name in upper case, so the keys given to defineTitulos must be
    // upper case too; a key "peso" is never found.
    return m_titulos.value(m_campos[section].toUpper(), m_campos[section]);
}
