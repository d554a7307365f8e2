/*
 * Runs a query once, keeps its rows in memory and serves them to a grid as a table model, with
 * ticks held apart from the cells. Opening fixes where each column's cells lie, then fills blocks
 * of rows; reads by model index, by column index and by column name all go back through that
 * layout. A proxy on top filters, sorts and captions the grid, and turns the rows shown back into
 * source rows when ticks are applied to them. Rows and ticks are replaced only inside a model
 * reset, so a list must be opened before it has anything to read.
 */
#include "orders/ListaSelecionavel.h"

#include "common/Erros.h"
#include "common/bd/Consulta.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <limits>

ListaSelecionavel::ListaSelecionavel(QObject *parent) : QAbstractTableModel(parent) {}

// Drops rows, layout and ticks but keeps the column names, so columnCount and coluna still answer
// afterwards. Callers wrap it in a model reset, since it sends no notification itself.
void ListaSelecionavel::esvazia() {
    m_lugares.clear();
    m_textosPorLinha = m_valoresPorLinha = 0;
    m_blocos.clear();
    m_numLinhas = 0;
    m_selecao.clear();
}

void ListaSelecionavel::abre(Consulta &consulta) {
    beginResetModel();
    esvazia();
    m_colunas.clear();
    m_indices.clear();
    m_aberta = false;
    try {
        consulta.executa();
        const QSqlRecord registro = consulta.query().record();
        QList<int> colunasTexto;
        for (int i = 0; i < registro.count(); ++i) {
            // Names are held in upper case, which lets coluna find one written in any case with a
            // second lookup at most.
            const QString nome = registro.fieldName(i).toUpper();
            m_colunas << nome;
            // When two columns share a name the later one wins here; the earlier can still be read
            // by its index.
            m_indices.insert(nome, i);
            if (registro.field(i).metaType().id() == QMetaType::QString)
                colunasTexto << i;
        }
        m_colunaSelecionado = m_indices.value(QStringLiteral("SELECIONADO"), -1);
        // Texts are kept as bytes when the driver shows its rows (it does on PostgreSQL): known on the
        // first row.
        auto distribui = [&](bool textosComoBytes) {
            // Gives each column its position among the row's texts or among its other values. With
            // columns number, text, number, text and texts kept as bytes, the indices are value 0,
            // text 0, value 1, text 1, and each row takes two entries in either vector.
            m_lugares.clear();
            m_textosPorLinha = m_valoresPorLinha = 0;
            for (int i = 0; i < m_colunas.size(); ++i) {
                const bool texto = textosComoBytes && colunasTexto.contains(i);
                m_lugares.push_back({texto, texto ? m_textosPorLinha++ : m_valoresPorLinha++});
            }
        };
        // A query without rows never reaches the choice made on the first row, so every column
        // starts out as a plain value.
        distribui(false);
        const int n = int(m_colunas.size());
        while (consulta.proxima()) {
            const Consulta::Linha linha = consulta.linha(); // found once for the row's cells
            // Only the first row may change the layout: cells are found by multiplying by the
            // per-row counts, so a later change would misplace every row already stored.
            if (m_numLinhas == 0)
                distribui(!colunasTexto.isEmpty() && linha.textoBruto(colunasTexto.first()).has_value());
            // A new block starts at rows 0, 1024, 2048 and so on, with its cell vectors reserved
            // for a full block.
            if (m_numLinhas % LinhasPorBloco == 0) {
                Bloco &novo = m_blocos.emplace_back();
                novo.valores.reserve(LinhasPorBloco * m_valoresPorLinha);
                novo.textos.reserve(LinhasPorBloco * m_textosPorLinha);
            }
            Bloco &bloco = m_blocos.back();
            for (int i = 0; i < n; ++i) {
                if (!m_lugares[i].texto) {
                    bloco.valores.emplace_back(consulta.valor(i));
                    continue;
                }
                // By now the layout has promised a text entry for this column. Skipping a cell
                // that cannot be read would shift all the cells after it, so the opening fails
                // instead.
                const std::optional<QByteArrayView> bytes = linha.textoBruto(i);
                if (!bytes)
                    throw Erro(QStringLiteral("A coluna %1 da lista não pôde ser lida.").arg(m_colunas[i]));
                // A null data pointer marks a database null. It is stored as size -1 and takes no
                // bytes, which keeps it distinct from an empty text of size 0.
                if (bytes->data() == nullptr) {
                    bloco.textos.push_back({0, -1});
                } else {
                    // Offsets are 32-bit and count from the start of the block, so the limit
                    // applies to one block's bytes and not to the whole list.
                    if (bloco.bytes.size() + bytes->size() > std::numeric_limits<quint32>::max())
                        throw Erro(QStringLiteral("A lista é grande demais para ser mostrada."));
                    bloco.textos.push_back({quint32(bloco.bytes.size()), qint32(bytes->size())});
                    bloco.bytes.append(*bytes);
                }
            }
            ++m_numLinhas;
        }
        // Every row starts unticked, whatever the query returned in SELECIONADO.
        m_selecao.fill(0, m_numLinhas);
        m_aberta = true;
    } catch (...) {
        // Rows read before the failure are discarded, and the reset is closed before rethrowing so
        // that views are not left waiting in the middle of it.
        esvazia();
        endResetModel();
        throw;
    }
    // Formats are resolved by column position once per opening, so a defineFormato called later
    // shows only when the list is opened again.
    m_formatoPorColuna.resize(m_colunas.size());
    for (int i = 0; i < m_colunas.size(); ++i)
        m_formatoPorColuna[i] = m_formatos.value(m_colunas[i], Formato::Texto);
    endResetModel();
}

const QVariant &ListaSelecionavel::valorGuardado(qsizetype linha, int indice) const {
    // Row 2050 with three values per row and index 1 lies in block 2, at 2 * 3 + 1 = entry 7.
    // Nothing is range-checked here; callers do that.
    return m_blocos[linha / LinhasPorBloco].valores[linha % LinhasPorBloco * m_valoresPorLinha + indice];
}

std::optional<QString> ListaSelecionavel::textoGuardado(qsizetype linha, int indice) const {
    const Bloco &bloco = m_blocos[linha / LinhasPorBloco];
    const Texto t = bloco.textos[linha % LinhasPorBloco * m_textosPorLinha + indice];
    if (t.tamanho < 0)
        return std::nullopt;
    return QString::fromUtf8(bloco.bytes.constData() + t.inicio, t.tamanho);
}

// For the tick column this would give the query's own value, so callers that want the tick read
// m_selecao first.
QVariant ListaSelecionavel::celula(qsizetype linha, int coluna) const {
    const Lugar lugar = m_lugares[coluna];
    if (!lugar.texto)
        return valorGuardado(linha, lugar.indice);
    // a null text reads as the driver gives it: a null QString
    if (std::optional<QString> texto = textoGuardado(linha, lugar.indice))
        return *texto;
    return QVariant(QMetaType::fromType<QString>());
}

void ListaSelecionavel::fecha() {
    beginResetModel();
    esvazia();
    m_aberta = false;
    endResetModel();
}

int ListaSelecionavel::coluna(const QString &nome) const {
    const auto i = m_indices.constFind(nome); // callers mostly name columns as the list holds them
    return i != m_indices.cend() ? *i : m_indices.value(nome.toUpper(), -1);
}

namespace {
// The null test comes first so that the result does not depend on how a null of a given type
// converts to text.
QString comoTexto(const QVariant &v) {
    return v.isNull() ? QString() : v.toString();
}
} // namespace

QString ListaSelecionavel::texto(int linha, const QString &nome) const {
    return comoTexto(valor(linha, nome));
}

QString ListaSelecionavel::texto(int linha, int coluna) const {
    // The cell read where it lies: a list of thousands of rows is read column by column in a run.
    if (linha >= 0 && linha < m_numLinhas && coluna >= 0 && coluna < m_colunas.size() &&
        coluna != m_colunaSelecionado) {
        const Lugar lugar = m_lugares[coluna];
        if (!lugar.texto)
            return comoTexto(valorGuardado(linha, lugar.indice));
        return textoGuardado(linha, lugar.indice).value_or(QString());
    }
    // Reached by the tick column, which reads as "0" or "1", and by a row or column out of range,
    // which reads as the empty text.
    return comoTexto(valor(linha, coluna));
}

QVariant ListaSelecionavel::valor(int linha, int coluna) const {
    if (linha < 0 || linha >= m_numLinhas || coluna < 0 || coluna >= m_colunas.size())
        return QVariant();
    return coluna == m_colunaSelecionado ? QVariant(int(m_selecao[linha])) : celula(linha, coluna);
}

QVariant ListaSelecionavel::valor(int linha, const QString &nome) const {
    // The tick reads as a column even in a list whose query has none.
    if (nome.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0)
        return linha < 0 || linha >= m_selecao.size() ? QVariant() : QVariant(int(m_selecao[linha]));
    return valor(linha, coluna(nome));
}

bool ListaSelecionavel::selecionado(int linha) const {
    // A row out of range reads as unticked, because value gives 0 there.
    return m_selecao.value(linha) != 0;
}

// Goes by the ticks alone, so ticked rows that a grid filter hides are included.
QVector<int> ListaSelecionavel::linhasSelecionadas() const {
    QVector<int> linhas;
    for (int i = 0; i < m_selecao.size(); ++i)
        if (m_selecao[i])
            linhas << i;
    return linhas;
}

// Rows out of range are skipped. A row listed twice under Inverter is flipped twice and ends as it
// was.
void ListaSelecionavel::aplicaSelecao(const QVector<int> &linhas, Acao acao) {
    if (linhas.isEmpty())
        return;
    int menor = int(m_numLinhas), maior = -1;
    for (int l : linhas) {
        if (l < 0 || l >= m_selecao.size())
            continue;
        m_selecao[l] = acao == Acao::Inverter ? char(m_selecao[l] ? 0 : 1) : char(acao == Acao::Marcar);
        menor = std::min(menor, l);
        maior = std::max(maior, l);
    }
    // One signal covers the span from lowest to highest row touched: rows 7, 2 and 40 announce 2
    // to 40, untouched ones included. Without a tick column in the query the ticks still change,
    // but no cell shows them.
    if (maior >= 0 && m_colunaSelecionado >= 0)
        Q_EMIT dataChanged(index(menor, m_colunaSelecionado), index(maior, m_colunaSelecionado),
                           {Qt::CheckStateRole, Qt::DisplayRole, Qt::EditRole});
}

int ListaSelecionavel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_numLinhas);
}
int ListaSelecionavel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_colunas.size());
}

QString ListaSelecionavel::textoExibido(int linha, int coluna) const {
    const QVariant &v = celula(linha, coluna);
    if (v.isNull())
        return QString();
    switch (m_formatoPorColuna.value(coluna, Formato::Texto)) {
    case Formato::Numero2:
        return m_regional.formataNumero(v.toDouble(), 2, true);
    case Formato::Numero0:
        return m_regional.formataNumero(v.toDouble(), 0, true);
    case Formato::Data: {
        // A date with time is cut to its date part; other types go through the variant's own
        // conversion.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.toString(m_regional.formatoDataCurta);
    }
    case Formato::DataHora:
        return v.toDateTime().toString(m_regional.formatoDataCurta + QLatin1Char(' ') +
                                       m_regional.formatoHoraLonga);
    case Formato::Texto:
        break;
    }
    return v.toString();
}

QVariant ListaSelecionavel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_numLinhas)
        return QVariant();
    const int linha = index.row(), coluna = index.column();
    // The tick column has no display text, so the grid draws the check box alone; the number 0 or
    // 1 is given for editing and sorting.
    if (coluna == m_colunaSelecionado) {
        switch (role) {
        case Qt::CheckStateRole:
            return m_selecao[linha] ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole:
        case PapelValor:
            return int(m_selecao[linha]);
        default:
            return QVariant();
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return textoExibido(linha, coluna);
    case Qt::EditRole:
    case PapelValor:
        return celula(linha, coluna);
    case PapelVermelho:
        return linhaVermelha(linha);
    case Qt::TextAlignmentRole: {
        const Formato f = m_formatoPorColuna.value(coluna, Formato::Texto);
        if (f == Formato::Numero0 || f == Formato::Numero2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    default:
        return QVariant();
    }
}

bool ListaSelecionavel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.column() != m_colunaSelecionado ||
        (role != Qt::CheckStateRole && role != Qt::EditRole))
        return false;
    // The two roles read the value differently: a check state must equal Qt::Checked, while an
    // edited value ticks on any non-zero number.
    const bool marca = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toInt() != 0;
    aplicaSelecao({index.row()}, marca ? Acao::Marcar : Acao::Desmarcar);
    return true;
}

Qt::ItemFlags ListaSelecionavel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == m_colunaSelecionado)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListaSelecionavel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_colunas.size())
        return m_colunas[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

FiltroLista::FiltroLista(QObject *parent) : QSortFilterProxyModel(parent) {
    // Sorting compares raw values and not the text shown, so 9 comes before 10 and dates follow
    // the calendar.
    setSortRole(ListaSelecionavel::PapelValor);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Ticking a row must not make it jump or vanish under the user's eyes.
    setDynamicSortFilter(false);
}

void FiltroLista::defineFiltro(int coluna, const QString &texto) {
    // An empty text removes the column's filter, so m_filtros holds only columns that really
    // restrict the rows.
    if (texto.isEmpty())
        m_filtros.remove(coluna);
    else
        m_filtros.insert(coluna, texto);
    invalidateFilter();
}

void FiltroLista::limpaFiltros() {
    m_filtros.clear();
    invalidateFilter();
}

// A row must pass every column's filter. The match is against the displayed text, so numbers and
// dates are searched as formatted for the grid.
bool FiltroLista::filterAcceptsRow(int linhaFonte, const QModelIndex &paiFonte) const {
    for (auto it = m_filtros.cbegin(); it != m_filtros.cend(); ++it) {
        const QString texto =
            sourceModel()->index(linhaFonte, it.key(), paiFonte).data(Qt::DisplayRole).toString();
        if (!texto.contains(it.value(), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QVariant FiltroLista::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && sourceModel()) {
        // The section serves directly as the source column because this proxy filters rows and
        // leaves the columns alone. A column without a caption falls through to its own name.
        const QString nome = sourceModel()->headerData(section, orientation, role).toString();
        const auto legenda = m_legendas.constFind(nome);
        if (legenda != m_legendas.cend())
            return *legenda;
    }
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

QVector<int> FiltroLista::linhasVisiveis() const {
    QVector<int> linhas;
    linhas.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        linhas << mapToSource(index(r, 0)).row();
    return linhas;
}

void FiltroLista::aplicaSelecao(ListaSelecionavel::Acao acao) {
    // Rows hidden by a filter keep their ticks as they are. Proxy rows are turned into source rows
    // before any tick changes, and a source model of another type is left untouched.
    if (auto *lista = qobject_cast<ListaSelecionavel *>(sourceModel()))
        lista->aplicaSelecao(linhasVisiveis(), acao);
}
