#include "routing/TF_RoteirizadosDetalhes.h"

#include "routing/Planejador.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(const BancoDados &banco, QWidget *parent)
    : TF_Single_Form5(parent), qryRomaneios(banco, m_interacao), m_interacao(this) {
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(QStringLiteral("Pedidos Detalhes"));
    resize(1100, 640);

    lblRetorno = new QLabel(this);
    lblRetorno->setObjectName(QStringLiteral("lblRetorno"));
    cxGridPedidos = new QTreeView(this);
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    cxGridPedidos->setModel(&qryRomaneios);
    cxGridPedidos->setUniformRowHeights(true);
    cxGridPedidos->setSortingEnabled(false);
    cxGridPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGridPedidos->header()->setSectionsMovable(false);
    cxGridPedidos->setAlternatingRowColors(true);

    pnlBotoesSelecao = new QWidget(this);
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto *botoes = new QHBoxLayout(pnlBotoesSelecao);
    const auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, pnlBotoesSelecao);
        b->setObjectName(QLatin1String(nome));
        botoes->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao("b_InverterSelecao", QStringLiteral("Inverter Seleção"));
    botoes->addStretch();

    layoutConteudo()->addWidget(lblRetorno);
    layoutConteudo()->addWidget(cxGridPedidos, 1);
    layoutConteudo()->addWidget(pnlBotoesSelecao);

    // Every change runs as a command of the screen: an error reaches the error handling, never Qt's loop.
    connect(b_SelecionarTodos, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { qryRomaneios.selecionaTodosCrossDocking(1); }); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { qryRomaneios.selecionaTodosCrossDocking(0); }); });
    connect(b_InverterSelecao, &QPushButton::clicked, this,
            [this] { executaComando(m_interacao, [this] { qryRomaneios.inverteSelecaoCrossDocking(); }); });
    // The tick: the model changes the database, inside the same wrapper.
    connect(cxGridPedidos, &QTreeView::clicked, this, [this](const QModelIndex &indice) {
        if (!indice.isValid() || indice.parent().isValid() ||
            indice.column() != DetalhesRoteirizacao::cCrossDocking ||
            cxGridPedidos->isColumnHidden(indice.column()))
            return;
        const bool marcar = indice.data(Qt::CheckStateRole).toInt() != Qt::Checked;
        executaComando(m_interacao, [&] { qryRomaneios.alteraCrossDocking(indice.row(), marcar); });
    });
}

void TF_RoteirizadosDetalhes::mostraRetorno(int idRetorno, const Planejador &planejador, bool crossDocking) {
    lblRetorno->setText(QStringLiteral("Retorno: ") + QString::number(idRetorno));
    executaComando(m_interacao, [&] { qryRomaneios.abre(idRetorno); });
    cxGridPedidos->setColumnHidden(DetalhesRoteirizacao::cIdRavex, !planejador.aparencia().colunaIdRavex);
    cxGridPedidos->setColumnHidden(DetalhesRoteirizacao::cCrossDocking, !crossDocking);
    pnlBotoesSelecao->setVisible(crossDocking);
    cxGridPedidos->expandAll();
    for (int c = 0; c < DetalhesRoteirizacao::kColunas; ++c)
        cxGridPedidos->resizeColumnToContents(c);
}
