/*
 * Runs a lookup whose caller fills parametrosPesquisa and then calls Open without arguments, which
 * hides the base class's Open. Open loads the statement, marks the selection and active columns in
 * the result, fills the choices and searches once before displaying anything; a single row is
 * returned without the dialog waiting for the user. Each search opens the base statement again,
 * adds the status filter and lays out the columns. Ticks are kept in the result, where marca, the
 * key handler and the double click set them and resultado reads them.
 */
#include "dialogs/TF_PesquisaGlobal5Report.h"

#include "common/Erros.h"
#include "common/GradeLista.h"
#include "common/ImpressaoGrade.h"
#include "common/InteracaoDialogos.h"
#include "common/TF_Global_Form5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The grid shows at most nine data columns.
constexpr int kColunasDados = 9;
} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : TF_PesquisaGlobal5(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    B_Imprime = adicionaBotao(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"), false);
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { comando([this] { visualizaRelatorio(Query.resultado(), Relatorio(), this); }); });

    auto *linha = new QHBoxLayout();
    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    // clicked reports user actions only, so the setChecked calls in Open start no search while the
    // dialog is still being prepared.
    for (QCheckBox *c : {chkAtivos, chkInativos})
        connect(c, &QCheckBox::clicked, this, [this] { comando([this] { B_LocalizaClick(); }); });

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *multipla = new QHBoxLayout(pnlMultiplasSelecao);
    // The click handler captures just this and m by value, because the locals that botao reaches
    // by reference are gone once the constructor ends.
    auto botao = [&](const char *nome, const QString &texto, Marcacao m) {
        auto *b = new QToolButton(pnlMultiplasSelecao);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        multipla->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, m] { marca(m); });
        return b;
    };
    b_SelecionarTodos = botao("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), Marcacao::Todos);
    b_DesmarcarTodos = botao("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), Marcacao::Nenhum);
    b_InverterSelecao = botao("b_InverterSelecao", QStringLiteral("Inverter Seleção"), Marcacao::Inverte);
    linha->addWidget(pnlMultiplasSelecao);
    linha->addStretch(1);
    linha->addWidget(pnlAtivo);
    // Position 1 lies directly below Panel1, which the base constructor inserted at 0.
    layoutConteudo()->insertLayout(1, linha);

    // The build stops here if the two classes ever give PapelVermelho different numbers.
    static_assert(int(ResultadoPesquisa::PapelVermelho) == int(ListaSelecionavel::PapelVermelho));
    DBGrid1->setItemDelegate(new DelegateCores(DBGrid1));
    // The current row in white on dark blue.
    QPalette paleta = DBGrid1->palette();
    paleta.setColor(QPalette::Highlight, QColor(10, 36, 106));
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(paleta);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> escolhidos;
    InteracaoDialogos interacao(this);
    executaComando(interacao, [&] {
        // The destructor runs whenever the lambda is left, also by an exception, so the parameters
        // and the query never carry over to the next use. It runs after escolhidos has been
        // filled, which is why resultado can still read both. The reference p points at the member
        // being reset.
        struct Reinicia {
            TF_PesquisaGlobal5Report *f;
            ~Reinicia() {
                f->reiniciaParametros();
                f->Query.fecha();
            }
        } reinicia{this};
        const TParametrosPesquisa &p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        m_nomeCampoAtivo = p.nomeCampoAtivo;
        // Without a name from the caller, the active field is taken to be ATIVO when that word
        // occurs in the statement's text, in upper or lower case.
        if (m_nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            m_nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!m_nomeCampoAtivo.isEmpty());

        Query.abre(PesquisaGlobal::envolveRelatorio(p.Sql));
        ResultadoPesquisa &r = Query.resultado();
        const int campoAtivo = m_nomeCampoAtivo.isEmpty() ? -1 : r.indiceCampo(m_nomeCampoAtivo);
        r.defineCampoSelecao(multipla ? 0 : -1);
        r.defineCampoAtivo(campoAtivo);
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Localizar1->setEnabled(true);
        setProperty("tag", 1);

        QStringList campos = r.campos();
        // campoAtivo is an index into the full list, so it is removed before SEL shifts the
        // positions. SEL, CODIGO, NOME, ATIVO becomes SEL, CODIGO, NOME and then CODIGO, NOME;
        // DefaultField 2 then selects NOME at index 1.
        if (campoAtivo >= 0)
            campos.removeAt(campoAtivo);
        if (multipla)
            campos.removeAll(r.campos().value(0));
        ComboBox1->clear();
        ComboBox1->addItems(campos);
        ComboBox1->setCurrentIndex(p.DefaultField.toInt() - 1);
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);

        // On show: the search text selected, only active rows, and the search run once.
        chkInativos->setChecked(false);
        chkAtivos->setChecked(true);
        Word_Search->setFocus();
        Word_Search->selectAll();
        // The panel's visibility and the check boxes must be set by now, because the search reads
        // them. aposPesquisa may press B_OK here before exec has started, so the single row is
        // tested separately below and exec is skipped for it.
        B_LocalizaClick();
        const bool umaLinha = Query.resultado().rowCount() == 1;
        if (umaLinha || exec() == QDialog::Accepted)
            escolhidos = resultado();
    });
    return escolhidos;
}

QStringList TF_PesquisaGlobal5Report::resultado() const {
    const ResultadoPesquisa &r = Query.resultado();
    // SEL occupies column 0 when present, which moves the caller's fields by one: ResultField 1
    // gives 1 - 1 + 1 = column 1 with SEL and column 0 without it.
    const bool multipla = r.campoSelecao() >= 0;
    // ResultField does not count SEL.
    const int campo = parametrosPesquisa.ResultField.toInt() - 1 + (multipla ? 1 : 0);
    QStringList valores;
    if (!multipla) {
        if (linhaAtual() >= 0)
            valores << r.valor(linhaAtual(), campo).toString();
        return valores;
    }
    // A single row counts as chosen even when it is not ticked, since Open accepts it without
    // asking the user.
    if (r.rowCount() == 1)
        return {r.valor(0, campo).toString()};
    // With nothing ticked the list is empty, which differs from the missing value that Open
    // returns on cancel.
    for (int i = 0; i < r.rowCount(); ++i)
        if (r.selecionada(i))
            valores << r.valor(i, campo).toString();
    return valores;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // isVisibleTo is used because the first search runs before the dialog is on screen, when
    // isVisible would be false for the panel and this check would be skipped.
    if (pnlAtivo->isVisibleTo(this) && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        InteracaoDialogos(this).informacao(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        // Leaving before the query is opened again keeps the previous rows in the grid.
        return;
    }
    // The base statement again, then the search condition after its WHERE marker.
    Query.abre(PesquisaGlobal::envolveRelatorio(parametrosPesquisa.Sql));
    Query.pesquisa(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), modoCaixa(),
                   linhasExtraPesquisa());
    // The columns as the grid shows them: SEL as the tick box, the active flag hidden, nine data
    // columns at most.
    const ResultadoPesquisa &r = Query.resultado();
    const int campoAtivo = m_nomeCampoAtivo.isEmpty() ? -1 : r.indiceCampo(m_nomeCampoAtivo);
    int dados = 0;
    for (int c = 0; c < r.columnCount(); ++c) {
        const bool selecao = c == r.campoSelecao();
        // Neither the active column nor SEL reaches the counter. With SEL, eleven data fields and
        // the active flag, the first nine data fields are shown, the tenth and eleventh are
        // hidden, and dados ends at 11.
        const bool oculta = c == campoAtivo || (!selecao && ++dados > kColunasDados);
        DBGrid1->setColumnHidden(c, oculta);
    }
    // dados also counts the columns hidden by the limit. Up to three data columns stretch over the
    // grid's width; from four on, each gets the width of its contents.
    if (dados > 3)
        DBGrid1->resizeColumnsToContents();
    else
        DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The tick column takes the width of its box, the data the rest.
    if (r.campoSelecao() >= 0)
        DBGrid1->horizontalHeader()->setSectionResizeMode(r.campoSelecao(), QHeaderView::ResizeToContents);
    aposPesquisa();
}

QStringList TF_PesquisaGlobal5Report::linhasExtraPesquisa() const {
    // Equal boxes mean no status condition: both ticked asks for all rows, and B_LocalizaClick has
    // already turned away both unticked. Only chkAtivos ticked filters on 1, only chkInativos on
    // 0.
    if (!pnlAtivo->isVisibleTo(this) || chkAtivos->isChecked() == chkInativos->isChecked())
        return {};
    return {Query.condicaoAtivo(m_nomeCampoAtivo, chkAtivos->isChecked() ? 1 : 0)};
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    if (Query.resultado().rowCount() == 0)
        return;
    // The row is ticked before OK is pressed, so with multiple selection resultado returns it
    // together with the rows ticked earlier.
    Query.resultado().selecionaLinha(linhaAtual(), true);
    B_OK->click();
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject *objeto, QEvent *evento) {
    // The key is consumed even when there is no current row, so the grid does not act on it as
    // well. Without a selection column it goes on to the base class.
    if (objeto == DBGrid1 && teclaMarcaLinha(evento) && Query.resultado().campoSelecao() >= 0) {
        const int linha = linhaAtual();
        if (linha >= 0)
            Query.resultado().selecionaLinha(linha, !Query.resultado().selecionada(linha));
        return true;
    }
    return TF_PesquisaGlobal5::eventFilter(objeto, evento);
}

void TF_PesquisaGlobal5Report::marca(Marcacao marcacao) {
    ResultadoPesquisa &r = Query.resultado();
    // The current row is noted before the marks change and restored afterwards, so marking does
    // not lose the user's place. Only rows of the last search are in the result, so only those are
    // marked.
    const int atual = linhaAtual();
    for (int i = 0; i < r.rowCount(); ++i)
        r.selecionaLinha(i, marcacao == Marcacao::Todos    ? true
                            : marcacao == Marcacao::Nenhum ? false
                                                           : !r.selecionada(i));
    if (atual >= 0)
        vaiParaLinha(atual);
}

void TF_PesquisaGlobal5Report::reiniciaParametros() {
    // A fresh structure restores the defaults, so a caller that sets only Sql next time does not
    // inherit the field, operator or selection mode of the previous use.
    parametrosPesquisa = TParametrosPesquisa();
}

RelatorioGrade TF_PesquisaGlobal5Report::Relatorio() const {
    RelatorioGrade r;
    r.titulo = QStringLiteral("Pesquisa");
    const ResultadoPesquisa &q = Query.resultado();
    // The report follows the grid: columns hidden there are left out, and so is SEL, while c
    // remains the column's index in the result.
    for (int c = 0; c < q.columnCount(); ++c)
        if (!DBGrid1->isColumnHidden(c) && c != q.campoSelecao())
            r.colunas.push_back({c, q.headerData(c, Qt::Horizontal).toString(), 1, false});
    return r;
}

int TF_PesquisaGlobal5Report::imprime(QPrinter &impressora) const {
    configuraImpressoraGrade(impressora);
    return imprimeRelatorio(Query.resultado(), Relatorio(), impressora);
}
