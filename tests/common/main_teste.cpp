/*
 * Runs the GoogleTest tests while a Qt application object exists, built after GoogleTest has
 * removed its own arguments.
 */
#include <gtest/gtest.h>

#ifdef ROTEIRIZACAO_TESTE_GUI
#include <QApplication>
using Aplicacao = QApplication;
#else
#include <QCoreApplication>
using Aplicacao = QCoreApplication;
#endif

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Aplicacao app(argc, argv);
    return RUN_ALL_TESTS();
}
