/*
 * Drives the two base windows by keyboard and clicks, then the Qt translation switch. Each form
 * test builds its own window, puts the focus on one widget, sends it a key and reads back where
 * the focus went, what the grid or text holds and whether the window is still visible. An active
 * window is a condition for this: QApplication::focusWidget() gives null while no window of the
 * application is active. The translation test changes the whole application, so it ends by
 * removing what it installed.
 */
#include "common/TF_Single_Form5.h"
#include "common/TFilter.h"
#include "common/TraducaoQt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Tela {
    TF_Single_Form5 form;
    QLineEdit *campo1 = new QLineEdit(&form);
    QLineEdit *campo2 = new QLineEdit(&form);
    QPlainTextEdit *texto = new QPlainTextEdit(&form);
    QTableView *grade = new QTableView(&form);
    QStandardItemModel modelo{2, 3};

    // form is declared first because the widgets take its address as their parent; it also deletes
    // them, so nothing here does. The line edits are created and laid out in the order Enter is
    // expected to follow.
    Tela() {
        form.layoutConteudo()->addWidget(campo1);
        form.layoutConteudo()->addWidget(campo2);
        form.layoutConteudo()->addWidget(texto);
        form.layoutConteudo()->addWidget(grade);
        grade->setModel(&modelo);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
    }
};

TEST(FormulariosBase, EnterPassaParaOProximoCampo) {
    Tela t;
    t.campo1->setFocus();
    QTest::keyClick(t.campo1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), t.campo2);
    EXPECT_TRUE(t.form.isVisible()); // Enter never closes nor presses a default button
}

TEST(FormulariosBase, EnterNaGradeAndaUmaColunaEVoltaAPrimeira) {
    Tela t;
    t.grade->setFocus();
    // Starting in the middle of three columns lets two presses cover both cases: column 1 goes to
    // 2, then the last column wraps to 0 in the same row.
    t.grade->setCurrentIndex(t.modelo.index(1, 1));
    QTest::keyClick(t.grade, Qt::Key_Enter);
    EXPECT_EQ(t.grade->currentIndex(), t.modelo.index(1, 2));
    QTest::keyClick(t.grade, Qt::Key_Enter);
    EXPECT_EQ(t.grade->currentIndex(), t.modelo.index(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), t.grade);
    // hidden columns are skipped
    t.grade->setColumnHidden(1, true);
    QTest::keyClick(t.grade, Qt::Key_Enter);
    EXPECT_EQ(t.grade->currentIndex(), t.modelo.index(1, 2));
}

TEST(FormulariosBase, EnterNoTextoDeVariasLinhasQuebraALinha) {
    Tela t;
    t.texto->setFocus();
    QTest::keyClicks(t.texto, u"a"_s);
    QTest::keyClick(t.texto, Qt::Key_Return);
    QTest::keyClicks(t.texto, u"b"_s);
    EXPECT_EQ(t.texto->toPlainText(), u"a\nb"_s);
    EXPECT_EQ(QApplication::focusWidget(), t.texto);
}

TEST(FormulariosBase, EscapeFechaPeloAtalhoDeSair) {
    Tela t;
    bool sairClicado = false;
    QObject::connect(t.form.B_Sair, &QToolButton::clicked, [&] { sairClicado = true; });
    t.campo1->setFocus();
    QTest::keyClick(t.campo1, Qt::Key_Escape);
    EXPECT_TRUE(sairClicado);
    EXPECT_FALSE(t.form.isVisible());
    EXPECT_EQ(t.form.B_Sair->text(), u"&Sair"_s);
    EXPECT_EQ(t.form.B_Sair->toolTip(), u"Fechar a tela"_s);
    EXPECT_EQ(t.form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST(FormulariosBase, TFilterOkECancela) {
    TFilter filtro;
    auto *campo1 = new QLineEdit(&filtro);
    auto *campo2 = new QLineEdit(&filtro);
    filtro.layoutConteudo()->addWidget(campo1);
    filtro.layoutConteudo()->addWidget(campo2);
    filtro.show();
    QApplication::setActiveWindow(&filtro);
    campo1->setFocus();
    QTest::keyClick(campo1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), campo2);
    EXPECT_TRUE(filtro.isVisible());
    filtro.B_OK->click();
    EXPECT_EQ(filtro.result(), QDialog::Accepted);
    // B_OK has closed the dialog with Accepted, so the Rejected expected below can only come from
    // B_Cancela.
    filtro.show();
    filtro.B_Cancela->click();
    EXPECT_EQ(filtro.result(), QDialog::Rejected);
    EXPECT_EQ(filtro.B_OK->text(), u"&OK"_s);
    EXPECT_EQ(filtro.B_Cancela->text(), u"&Cancela"_s);
}

} // namespace

// Qt's own buttons speak Portuguese while the plug-in is loaded, and English again once it is gone.
TEST(TraducaoQt, BotoesPadraoEmPortugues) {
    const auto sim = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    // Stops here if a translator is already active, because the return to English at the end would
    // then prove nothing.
    ASSERT_EQ(sim(), QStringLiteral("&Yes"));
    ASSERT_TRUE(instalaTraducaoQt());
    EXPECT_EQ(sim(), QStringLiteral("&Sim"));
    EXPECT_TRUE(instalaTraducaoQt()); // once
    // One removal undoes both calls above, so installs are not counted.
    removeTraducaoQt();
    EXPECT_EQ(sim(), QStringLiteral("&Yes"));
}
