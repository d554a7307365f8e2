/*
 * Exports a table view to a spreadsheet through scripted dialogs, then reads the result back to
 * compare it with what the view shows. InteracaoTeste supplies the file names and yes/no answers a
 * user would give and records titles, filters and messages. The fixture's grid is filtered, sorted
 * and rearranged, so an export that read the source model directly would fail. A separate table of
 * cases checks how a chosen filter completes a file name.
 */
#include "InteracaoTeste.h"
#include "LeitorPlanilha.h"
#include "common/Erros.h"
#include "common/ExportaGridExcel.h"
#include "common/InteracaoDialogos.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Tipo = InteracaoTeste::Tipo;

namespace {

// An order list as the screens show it: the list model under a filtering, sorting proxy, a column
// hidden, and a column the user dragged to another place.
struct Grade {
    // Members are destroyed in reverse order, so the view goes before the proxy and the proxy
    // before the model it reads.
    QStandardItemModel modelo{0, 6};
    QSortFilterProxyModel filtro;
    QTableView grid;

    Grade() {
        modelo.setHorizontalHeaderLabels(
            {u"Pedido"_s, u"Cliente"_s, u"Peso"_s, u"Entrega"_s, u"Interno"_s, u"Situação"_s});
        // Values are stored as QVariant under DisplayRole, not as text, so numbers and dates reach
        // the export with their own types. The model takes ownership of the items once the row is
        // appended.
        const auto linha = [&](int pedido, const QString &cliente, double peso, const QVariant &entrega,
                               const QString &situacao) {
            QList<QStandardItem *> itens;
            for (const QVariant &v : {QVariant(pedido), QVariant(cliente), QVariant(peso), entrega,
                                      QVariant(u"oculto"_s), QVariant(situacao)}) {
                auto *item = new QStandardItem;
                item->setData(v, Qt::DisplayRole);
                itens << item;
            }
            modelo.appendRow(itens);
        };
        linha(1001, u"Padaria Pão de Açúcar"_s, 12.5, QDate(2026, 12, 13), u"Liberado"_s);
        // The invalid QVariant makes an empty delivery date, which must come out as an empty cell.
        linha(1002, u"Mercado São Jorge"_s, 7.25, QVariant(), u"Liberado"_s);
        linha(1003, u"Bar do Zé"_s, 3, QDate(2026, 12, 14), u"Bloqueado"_s);
        // A QDateTime among QDate values, so one column has to carry two cell formats.
        linha(1004, u"Empório Ávila"_s, 1.5, QDateTime(QDate(2026, 12, 15), QTime(8, 30)), u"Liberado"_s);
        filtro.setSourceModel(&modelo);
        // Column 5 is the situation in the source model. Order 1003 is filtered out, and the
        // descending sort on the number leaves 1004, 1002, 1001.
        filtro.setFilterKeyColumn(5);
        filtro.setFilterFixedString(u"Liberado"_s);
        filtro.sort(0, Qt::DescendingOrder);
        grid.setModel(&filtro);
        // Hiding, moving and sizing follow setModel because the header has no sections before it.
        grid.setColumnHidden(4, true);
        // Moves by visual position: the situation goes from place 5 to place 1, right after the
        // order number, while its logical index stays 5.
        grid.horizontalHeader()->moveSection(5, 1);
        // Addressed by logical index, so this is still the customer column although it now shows
        // at place 2.
        grid.setColumnWidth(1, 200);
    }
};

class ExportaGrid : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Grade grade;
    InteracaoTeste interacao;
};

// Every row the grid shows, in its order, with the visible columns in the order the user sees them;
// the format follows the extension whatever its case.
TEST_F(ExportaGrid, EscreveOQueOGridMostra) {
    for (const auto &[nome, formato] :
         {std::pair{"grade.xlsx", "xlsx"}, {"GRADE.XLS", "xls"}, {"Grade.Xlsx", "xlsx"}}) {
        SCOPED_TRACE(nome);
        const QString arquivo = dir.filePath(QString::fromLatin1(nome));
        // A new object for each case, since messages accumulate and the check below expects
        // exactly one.
        InteracaoTeste i;
        i.arquivos = {arquivo};
        ExportaGridExcel(&grade.grid, i);
        EXPECT_EQ(i.ultimoTitulo, u"Exportar dados do grid"_s);
        EXPECT_EQ(i.ultimosFiltros, (QStringList{u"Excel XLSX (*.xlsx)"_s, u"Excel XLS (*.xls)"_s}));
        EXPECT_EQ(i.textos(Tipo::Informacao), QStringList{u"Exportação do grid concluída."_s});

        const PlanilhaLida l = lePlanilha(arquivo);
        EXPECT_EQ(l.formato, QString::fromLatin1(formato));
        EXPECT_EQ(l.avisos, QString());
        // The header plus the three rows that pass the filter.
        ASSERT_EQ(l.linhas, 4);
        EXPECT_EQ(l.textos(0),
                  (QStringList{u"Pedido"_s, u"Situação"_s, u"Cliente"_s, u"Peso"_s, u"Entrega"_s}));
        EXPECT_EQ(l.textos(1)[2], u"Empório Ávila"_s);
        EXPECT_EQ(l.textos(2)[2], u"Mercado São Jorge"_s);
        EXPECT_EQ(l.textos(3)[2], u"Padaria Pão de Açúcar"_s);
        // Cells are addressed by row and column in the written sheet, both from 0 with the header
        // as row 0. Column 4 is therefore the delivery date, not the hidden column 4 of the model.
        EXPECT_EQ(l.celula(1, 0), (QJsonObject{{"tipo", "numero"}, {"valor", 1004}, {"formato", "General"}}));
        EXPECT_EQ(l.celula(1, 1).value("valor"), u"Liberado"_s);
        EXPECT_EQ(l.celula(1, 3).value("valor").toDouble(), 1.5);
        EXPECT_EQ(l.celula(1, 4).value("valor"), "2026-12-15T08:30:00");
        EXPECT_EQ(l.celula(1, 4).value("formato"), "dd/mm/yyyy hh:mm:ss");
        EXPECT_EQ(l.celula(2, 4).value("tipo"), "vazia");
        // A date alone reads back as midnight, so only the format tells it from a date with a
        // time.
        EXPECT_EQ(l.celula(3, 4).value("valor"), "2026-12-13T00:00:00");
        EXPECT_EQ(l.celula(3, 4).value("formato"), "dd/mm/yyyy");
        // the width the user gave the customer column, more or less, in characters
        EXPECT_GT(l.larguras.value(2), 20);
        EXPECT_LT(l.larguras.value(0), l.larguras.value(2));
    }
}

TEST_F(ExportaGrid, ExtensaoNaoSuportadaNaoEscreveNada) {
    // Another format, a near match of a supported extension, and no extension at all.
    for (const char *nome : {"grade.csv", "grade.XLSM", "grade"}) {
        interacao.arquivos = {dir.filePath(QString::fromLatin1(nome))};
        try {
            ExportaGridExcel(&grade.grid, interacao);
            // Reached only when the export returns without throwing.
            ADD_FAILURE() << "no error for " << nome;
        } catch (const Erro &e) {
            EXPECT_EQ(e.mensagem(), u"Extensão de arquivo não suportada!"_s);
        }
    }
    // The refusal must come before any file is created, and it travels as an exception, not as a
    // dialog message.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(interacao.mensagens.empty());
}

// Cancelling the dialog, or declining to replace a file, ends quietly and leaves the file as it was;
// accepting replaces it.
TEST_F(ExportaGrid, CancelaOuSubstitui) {
    // An empty name is what a cancelled file dialog gives.
    interacao.arquivos = {QString()};
    ExportaGridExcel(&grade.grid, interacao);
    EXPECT_TRUE(interacao.mensagens.empty());

    const QString arquivo = dir.filePath(u"pedidos.xls"_s);
    {
        // The inner scope closes the file, so its content is on disk before the export looks at
        // it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    // One name and one answer for each of the two exports that follow: the first declines the
    // replacement, the second accepts it.
    interacao.arquivos = {arquivo, arquivo};
    interacao.respostas = {false, true};
    ExportaGridExcel(&grade.grid, interacao);
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "anterior");
    }
    EXPECT_TRUE(interacao.textos(Tipo::Informacao).isEmpty());

    ExportaGridExcel(&grade.grid, interacao);
    // Messages of both exports are kept, hence two questions but a single completion notice.
    EXPECT_EQ(interacao.textos(Tipo::Pergunta), (QStringList{u"Arquivo já existe. Deseja substituí-lo?"_s,
                                                             u"Arquivo já existe. Deseja substituí-lo?"_s}));
    EXPECT_EQ(interacao.textos(Tipo::Informacao), QStringList{u"Exportação do grid concluída."_s});
    // Four readable rows show that the old text was replaced, not appended to.
    EXPECT_EQ(lePlanilha(arquivo).linhas, 4);
}

} // namespace

// A name typed without an extension takes the chosen filter's; one typed with its own keeps it.
TEST(NomeDoArquivo, ExtensaoDoFiltroEscolhido) {
    // An empty name stays empty, so a cancelled dialog does not turn into a file called just
    // ".xlsx". Without a filter there is no extension to take, and the name is left alone.
    const struct {
        const char *nome, *filtro, *esperado;
    } casos[] = {
        {"/tmp/grade", "Excel XLSX (*.xlsx)", "/tmp/grade.xlsx"},
        {"/tmp/grade", "Excel XLS (*.xls)", "/tmp/grade.xls"},
        {"/tmp/grade.xls", "Excel XLSX (*.xlsx)", "/tmp/grade.xls"},
        {"", "Excel XLSX (*.xlsx)", ""},
        {"/tmp/grade", "", "/tmp/grade"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(
            InteracaoDialogos::comExtensaoDoFiltro(QString::fromUtf8(c.nome), QString::fromUtf8(c.filtro)),
            QString::fromUtf8(c.esperado))
            << c.nome << " " << c.filtro;
}
