/*
 * Serves a two-level Qt item model, the manifests of one routing return with their orders below,
 * and changes the cross docking mark of manifests in the database. abre loads both levels;
 * recarregaPedidos rereads the orders alone and cuts their flat list into one range per manifest,
 * through which index, rowCount and data reach an order. A tick in a view goes through setData and
 * alteraCrossDocking to altera, which writes the mark and the new loading sequence in one
 * transaction; the orders are then read again. The ranges go by position, so the manifests have to
 * be loaded before the orders.
 */
#include "routing/DetalhesRoteirizacao.h"

#include "common/Interacao.h"
#include "common/bd/Consulta.h"
#include "common/bd/GuardaTransacao.h"

#include <cmath>

const char *const kCarregamentoIniciado =
    "Não é possível selecionar um Romaneio com o carregamento já iniciado!";

namespace {

// The manifest's loading has started when lots were picked for an item of one of its orders. Part of the
// statements that change a manifest, so a loading started after the window read its rows is seen too.
const QString kSemCarregamento =
    QStringLiteral("NOT EXISTS (SELECT 1 FROM kovra_ven.item_pedido_lote l "
                   "JOIN kovra_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido "
                   "JOIN kovra_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido "
                   "WHERE p.sequencial_romaneio = :romaneio_carregado)");

} // namespace

DetalhesRoteirizacao::DetalhesRoteirizacao(const BancoDados &banco, Interacao &interacao, QObject *parent)
    : QAbstractItemModel(parent), m_banco(banco), m_interacao(interacao) {}

// Replaces the whole content inside one model reset, so views drop their old indexes. The run's id
// is stored first because recarregaPedidos binds it, here and on later reloads.
void DetalhesRoteirizacao::abre(int idRetorno) {
    beginResetModel();
    m_idRetorno = idRetorno;
    m_romaneios.clear();
    // qryRomaneios: a manifest is listed while an order of the run still points at it.
    Consulta q(
        m_banco,
        QStringLiteral(
            "SELECT p.sequencial_romaneio, CAST(ro.data_saida AS date) AS data_saida, "
            "to_char(ro.data_saida, 'HH24:MI') AS hora_saida, e.numero_placa, m.descricao AS modelo, "
            "pr.descricao AS proprietario, ro.id_integracao_ravex, "
            "COALESCE(ro.cross_docking, 0) AS cross_docking, "
            "(SELECT count(*) FROM kovra_ven.item_pedido_lote l "
            " JOIN kovra_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido "
            " JOIN kovra_ven.pedido pp ON pp.sequencial_pedido = i.sequencial_pedido "
            " WHERE pp.sequencial_romaneio = p.sequencial_romaneio) AS carregamento_iniciado "
            "FROM kovra_ven.retorno_roteirizador_pedido r "
            "JOIN kovra_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido "
            "JOIN kovra_ven.romaneio ro ON ro.sequencial_romaneio = p.sequencial_romaneio "
            "LEFT JOIN kovra_fro.equipamento e ON e.codigo_equipamento = ro.codigo_veiculo "
            "LEFT JOIN kovra_fro.modelo m ON m.codigo_modelo = e.codigo_modelo "
            "LEFT JOIN kovra_fro.proprietario pr ON pr.codigo_proprietario = e.codigo_proprietario "
            "WHERE r.id_retorno_roteirizador = :id_retorno_roteirizador "
            "GROUP BY p.sequencial_romaneio, ro.data_saida, e.numero_placa, m.descricao, pr.descricao, "
            "ro.id_integracao_ravex, ro.cross_docking "
            "ORDER BY p.sequencial_romaneio"));
    // The grouping gives one row per manifest however many orders of the run it has. The lot count
    // covers the manifest's orders outside the run too, since one picked lot there also blocks a
    // change. A manifest without a vehicle is still listed, through the left joins.
    q.param(QStringLiteral("id_retorno_roteirizador"), idRetorno).executa();
    while (q.proxima()) {
        Romaneio r;
        r.sequencial_romaneio = q.valor(QStringLiteral("sequencial_romaneio")).toLongLong();
        r.data_saida = q.valor(QStringLiteral("data_saida")).toDate();
        r.hora_saida = q.texto(QStringLiteral("hora_saida"));
        r.numero_placa = q.texto(QStringLiteral("numero_placa"));
        r.modelo = q.texto(QStringLiteral("modelo"));
        r.proprietario = q.texto(QStringLiteral("proprietario"));
        // Kept as a variant so that a null id is shown as blank instead of 0.
        r.id_integracao_ravex = q.valor(QStringLiteral("id_integracao_ravex"));
        r.cross_docking = q.inteiro(QStringLiteral("cross_docking"));
        r.carregamento_iniciado = q.inteiro(QStringLiteral("carregamento_iniciado"));
        m_romaneios.push_back(std::move(r));
    }
    // Has to follow the loop above: the ranges are sized and matched by m_romaneios.
    recarregaPedidos();
    endResetModel();
}

// Rereads the orders and rebuilds m_faixas, leaving m_romaneios as it is. It sends no model
// signal, so callers wrap it in beginResetModel and endResetModel: the rows below a manifest may
// change in number and place.
void DetalhesRoteirizacao::recarregaPedidos() {
    m_pedidos.clear();
    Consulta q(m_banco,
               QStringLiteral("SELECT p.sequencial_pedido, CAST(p.data_emissao AS date) AS data_emissao, "
                              "c.razao_social, p.valor, p.ordem_carregamento, p.sequencial_romaneio, "
                              "p.id_integracao_ravex "
                              "FROM kovra_ven.retorno_roteirizador_pedido r "
                              "JOIN kovra_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido "
                              "JOIN kovra_fin.cliente c ON c.codigo_cliente = p.codigo_cliente "
                              "WHERE r.id_retorno_roteirizador = :id_retorno_roteirizador "
                              "ORDER BY p.sequencial_romaneio, p.ordem_carregamento, p.sequencial_pedido"));
    q.param(QStringLiteral("id_retorno_roteirizador"), m_idRetorno).executa();
    while (q.proxima()) {
        Pedido p;
        p.sequencial_pedido = q.valor(QStringLiteral("sequencial_pedido")).toLongLong();
        p.data_emissao = q.valor(QStringLiteral("data_emissao")).toDate();
        p.razao_social = q.texto(QStringLiteral("razao_social"));
        p.valor = q.numero(QStringLiteral("valor"));
        p.ordem_carregamento = q.valor(QStringLiteral("ordem_carregamento"));
        // A null manifest number converts to 0.
        p.sequencial_romaneio = q.valor(QStringLiteral("sequencial_romaneio")).toLongLong();
        p.id_integracao_ravex = q.valor(QStringLiteral("id_integracao_ravex"));
        m_pedidos.push_back(std::move(p));
    }
    // Each manifest's orders are one run of the list (it is ordered by manifest).
    m_faixas.assign(m_romaneios.size(), {0, 0});
    // One pass over both lists, sorted by manifest number; p is not set back between manifests.
    // With manifests 10 and 12 and orders of manifests 10, 10, 11, 12, the ranges (start, count)
    // become {0, 2} and {3, 1}.
    size_t p = 0;
    for (size_t r = 0; r < m_romaneios.size(); ++r) {
        // Passes over orders whose manifest is not in m_romaneios, which can happen on a reload,
        // as the manifests are not read again. Without this step one such order would stop the
        // pass and leave the later manifests empty.
        while (p < m_pedidos.size() && m_pedidos[p].sequencial_romaneio < m_romaneios[r].sequencial_romaneio)
            ++p;
        const size_t inicio = p;
        while (p < m_pedidos.size() && m_pedidos[p].sequencial_romaneio == m_romaneios[r].sequencial_romaneio)
            ++p;
        // A manifest with no order left gets a count of 0, so m_faixas keeps one entry per
        // manifest, as rowCount and index need.
        m_faixas[r] = {static_cast<int>(inicio), static_cast<int>(p - inicio)};
    }
}

// Row of a manifest at the top level, or -1 when it is not listed. Useful to find a row again
// after a reset has invalidated the indexes.
int DetalhesRoteirizacao::linhaRomaneio(qint64 romaneio) const {
    for (size_t r = 0; r < m_romaneios.size(); ++r)
        if (m_romaneios[r].sequencial_romaneio == romaneio)
            return static_cast<int>(r);
    return -1;
}

// Row of an order below its manifest, not its position in m_pedidos. The -1 of linhaRomaneio can
// be passed straight in and comes back as -1.
int DetalhesRoteirizacao::linhaPedido(int linhaRomaneio, qint64 pedido) const {
    if (linhaRomaneio < 0 || linhaRomaneio >= static_cast<int>(m_faixas.size()))
        return -1;
    const auto [inicio, quantos] = m_faixas[static_cast<size_t>(linhaRomaneio)];
    for (int i = 0; i < quantos; ++i)
        if (m_pedidos[static_cast<size_t>(inicio + i)].sequencial_pedido == pedido)
            return i;
    return -1;
}

// Copies, so the result outlives a reload. They come in loading sequence, as m_pedidos is sorted,
// and hold just the manifest's orders that belong to the run.
std::vector<DetalhesRoteirizacao::Pedido> DetalhesRoteirizacao::pedidosDe(qint64 romaneio) const {
    std::vector<Pedido> pedidos;
    for (const Pedido &p : m_pedidos)
        if (p.sequencial_romaneio == romaneio)
            pedidos.push_back(p);
    return pedidos;
}

// Writes the mark and renumbers the loading sequence as one unit. Returns false, with nothing
// changed, when the manifest does not exist or its loading has started. The model's own rows are
// left to the caller.
bool DetalhesRoteirizacao::altera(qint64 romaneio, bool marcar) {
    GuardaTransacao guarda(m_banco, QStringLiteral("cross_docking"));
    Consulta romaneioAlterado(m_banco,
                              QStringLiteral("UPDATE kovra_ven.romaneio SET cross_docking = :marca "
                                             "WHERE sequencial_romaneio = :sequencial_romaneio AND ") +
                                  kSemCarregamento);
    romaneioAlterado.param(QStringLiteral("marca"), marcar ? 1 : 0)
        .param(QStringLiteral("sequencial_romaneio"), romaneio)
        .param(QStringLiteral("romaneio_carregado"), romaneio)
        .executa();
    // The loading test is part of the UPDATE, so zero affected rows is the refusal; a separate
    // query beforehand would leave a gap in which loading could start.
    if (romaneioAlterado.afetadas() == 0)
        return false;
    // Both branches renumber every order of the manifest, also those outside the run. Unmarking
    // does not bring back the sequence from before the mark: orders A, B, C delivered 1, 2, 3 and
    // loaded 2, 1, 3 become 1, 2, 3 when marked and 3, 2, 1 when unmarked.
    if (marcar) {
        // Loaded in delivery order.
        executaSql(m_banco,
                   QStringLiteral("UPDATE kovra_ven.pedido SET ordem_carregamento = ordem_entrega "
                                  "WHERE sequencial_romaneio = :sequencial_romaneio"),
                   {{QStringLiteral("sequencial_romaneio"), romaneio}});
    } else {
        // The loading sequence reversed: the order loaded last is loaded first.
        executaSql(m_banco,
                   QStringLiteral("UPDATE kovra_ven.pedido p SET ordem_carregamento = n.reordenacao "
                                  "FROM (SELECT sequencial_pedido, row_number() OVER "
                                  "(ORDER BY ordem_carregamento DESC) AS reordenacao FROM kovra_ven.pedido "
                                  "WHERE sequencial_romaneio = :sequencial_romaneio) AS n "
                                  "WHERE p.sequencial_pedido = n.sequencial_pedido"),
                   {{QStringLiteral("sequencial_romaneio"), romaneio}});
    }
    // Reached after both updates have run, so a mark is not kept without its matching sequence.
    guarda.confirma();
    return true;
}

// Changes the database alone: the rows held here keep their old mark and sequence until the caller
// reloads them.
bool DetalhesRoteirizacao::marcaCrossDocking(qint64 romaneio) {
    return altera(romaneio, true);
}

bool DetalhesRoteirizacao::desmarcaCrossDocking(qint64 romaneio) {
    return altera(romaneio, false);
}

// Changes one manifest by its row, for a tick made by the user, and tells the user when it is
// refused. True means the database and the rows here both carry the new mark.
bool DetalhesRoteirizacao::alteraCrossDocking(int linha, bool marcar) {
    if (linha < 0 || linha >= static_cast<int>(m_romaneios.size()))
        return false;
    Romaneio &r = m_romaneios[static_cast<size_t>(linha)];
    const QModelIndex celula = index(linha, cCrossDocking);
    // A start already known from the loaded rows is refused without going to the database;
    // otherwise altera decides on the current data.
    if (r.carregamento_iniciado > 0 || !altera(r.sequencial_romaneio, marcar)) {
        // Keeps a lot count that was read, and raises 0 to 1 when altera was the one to find the
        // start, so the next try stops at the row's own test.
        r.carregamento_iniciado = std::max(r.carregamento_iniciado, 1);
        r.cross_docking = 0;
        Q_EMIT dataChanged(celula, celula);
        m_interacao.aviso(QString::fromUtf8(kCarregamentoIniciado));
        return false;
    }
    r.cross_docking = marcar ? 1 : 0;
    Q_EMIT dataChanged(celula, celula);
    // The new sequence changes the order of the rows below the manifest, hence a reset and not
    // just dataChanged. The cell's signal goes out before it, because the reset invalidates
    // celula.
    beginResetModel();
    recarregaPedidos();
    endResetModel();
    return true;
}

// Takes 1 to mark and 0 to unmark. Each manifest is changed in its own transaction, so those done
// stay done if a later one fails. Refused ones are passed over without a message, unlike in
// alteraCrossDocking.
void DetalhesRoteirizacao::selecionaTodosCrossDocking(int marca) {
    beginResetModel();
    for (Romaneio &r : m_romaneios) {
        // A manifest already as asked keeps its loading sequence: unmarking one nobody marked would
        // reverse the loading order of a manifest nobody touched.
        if (r.carregamento_iniciado > 0 || r.cross_docking == marca)
            continue;
        // One that started behind the window's back is skipped like the others.
        if (altera(r.sequencial_romaneio, marca == 1))
            r.cross_docking = marca;
        else
            r.carregamento_iniciado = 1;
    }
    // Once after the loop, as a single read picks up the new sequences of all manifests changed.
    recarregaPedidos();
    endResetModel();
}

// Gives each manifest not yet loading the opposite of its own mark. Calling it twice restores the
// marks but not necessarily the loading sequences, since marking overwrites them with the delivery
// order.
void DetalhesRoteirizacao::inverteSelecaoCrossDocking() {
    beginResetModel();
    for (Romaneio &r : m_romaneios) {
        if (r.carregamento_iniciado > 0)
            continue;
        const bool marcar = r.cross_docking == 0;
        if (altera(r.sequencial_romaneio, marcar))
            r.cross_docking = marcar ? 1 : 0;
        else
            r.carregamento_iniciado = 1;
    }
    recarregaPedidos();
    endResetModel();
}

// Top rows are the manifests (internal id 0); an order row carries its manifest's row plus one.
QModelIndex DetalhesRoteirizacao::index(int row, int column, const QModelIndex &parent) const {
    // columnCount depends on the parent, so the column is checked against the level being asked
    // for.
    if (row < 0 || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    if (!parent.isValid())
        return row < static_cast<int>(m_romaneios.size()) ? createIndex(row, column, quintptr(0))
                                                          : QModelIndex();
    // An order has no children, so a parent with a nonzero id is turned down.
    if (parent.internalId() != 0 || parent.row() >= static_cast<int>(m_faixas.size()) ||
        row >= m_faixas[static_cast<size_t>(parent.row())].second)
        return QModelIndex();
    // The third order of the manifest in row 4 gets row 2 and id 5. Without the plus one, the
    // orders of the manifest in row 0 would carry id 0 and pass for manifests.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex DetalhesRoteirizacao::parent(const QModelIndex &index) const {
    if (!index.isValid() || index.internalId() == 0)
        return QModelIndex();
    // Undoes the plus one of index: id 5 leads back to row 4. The parent is given in column 0, the
    // column rowCount reports children under.
    return createIndex(static_cast<int>(index.internalId() - 1), 0, quintptr(0));
}

int DetalhesRoteirizacao::rowCount(const QModelIndex &parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_romaneios.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    return m_faixas[static_cast<size_t>(parent.row())].second;
}

// Manifests and orders have different column sets, so the count follows the level.
int DetalhesRoteirizacao::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? int(kColunasPedido) : int(kColunas);
}

QVariant DetalhesRoteirizacao::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (index.internalId() == 0) {
        const Romaneio &r = m_romaneios[static_cast<size_t>(index.row())];
        // The column answers the check state and no text, so a view draws the box alone.
        if (index.column() == cCrossDocking)
            return role == Qt::CheckStateRole ? QVariant(r.cross_docking ? Qt::Checked : Qt::Unchecked)
                                              : QVariant();
        if (role != Qt::DisplayRole)
            return QVariant();
        switch (index.column()) {
        case cRomaneio:
            return r.sequencial_romaneio;
        case cIdRavex:
            return r.id_integracao_ravex;
        case cDataSaida:
            return r.data_saida.toString(m_regional.formatoDataCurta);
        case cHoraSaida:
            return r.hora_saida;
        case cPlaca:
            return r.numero_placa;
        case cModelo:
            return r.modelo;
        case cProprietario:
            return r.proprietario;
        }
        return QVariant();
    }
    // From the id to the manifest's range, then to the flat list: with range {3, 1}, row 0 is
    // m_pedidos[3].
    const auto &faixa = m_faixas[static_cast<size_t>(index.internalId() - 1)];
    const Pedido &p = m_pedidos[static_cast<size_t>(faixa.first + index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == cValor || index.column() == cOrdem
                   ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                   : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case cPedido:
        return p.sequencial_pedido;
    case cPedidoIdRavex:
        return p.id_integracao_ravex;
    case cEmissao:
        return p.data_emissao.toString(m_regional.formatoDataCurta);
    case cCliente:
        return p.razao_social;
    case cValor:
        return m_regional.formataNumero(p.valor, 2, true);
    case cOrdem: {
        // The loading sequence is a whole number unless the ERP wrote a fraction.
        if (p.ordem_carregamento.isNull())
            return QVariant();
        // A sequence of 3 is formatted with 0 as the second argument, one of 2.5 with 4, so a
        // fraction stays visible.
        const double ordem = p.ordem_carregamento.toDouble();
        return ordem == std::floor(ordem) ? m_regional.formataNumero(ordem, 0, false)
                                          : m_regional.formataNumero(ordem, 4, false);
    }
    }
    return QVariant();
}

// The tick is written to the database at once. alteraCrossDocking emits the signals and shows the
// refusal, so nothing is emitted here; a state other than Qt::Checked unmarks.
bool DetalhesRoteirizacao::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.internalId() != 0 || index.column() != cCrossDocking ||
        role != Qt::CheckStateRole)
        return false;
    return alteraCrossDocking(index.row(), value.toInt() == Qt::Checked);
}

Qt::ItemFlags DetalhesRoteirizacao::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The box stays checkable on a manifest already loading, so that a click reaches
    // alteraCrossDocking and the user gets the reason for the refusal.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.internalId() == 0 && index.column() == cCrossDocking)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Titles of the manifest columns only: a header request carries no parent, so it cannot tell the
// levels apart. The order columns get theirs from tituloPedido.
QVariant DetalhesRoteirizacao::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Looked up by column position, so the list has to change together with the column
    // enumeration.
    static const char *const titulos[] = {"Romaneio",   "Cross Docking", "ID Ravex", "Data Saída",
                                          "Hora Saída", "Placa",         "Modelo",   "Proprietário"};
    return section >= 0 && section < kColunas ? QString::fromUtf8(titulos[section]) : QVariant();
}

// Title of an order column, for callers that label the second level themselves; an empty string
// when the column is out of range.
QString DetalhesRoteirizacao::tituloPedido(int coluna) {
    static const char *const titulos[] = {"Pedido", "ID Ravex", "Emissão", "Cliente", "Valor", "Ordem"};
    return coluna >= 0 && coluna < kColunasPedido ? QString::fromUtf8(titulos[coluna]) : QString();
}
