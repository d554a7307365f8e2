/*
 * Loads Qt's Brazilian Portuguese texts into a single translator, whose holder also tells whether
 * it is installed.
 */
#include "common/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
std::unique_ptr<QTranslator> &traducao() {
    static std::unique_ptr<QTranslator> t;
    return t;
}
} // namespace

bool instalaTraducaoQt() {
    if (traducao())
        return true;
    auto t = std::make_unique<QTranslator>();
    if (!QCoreApplication::instance() ||
        !t->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(t.get());
    // Reached only after a successful load, so a failed call leaves the holder empty and a later
    // one can try again.
    traducao() = std::move(t);
    return true;
}

void removeTraducaoQt() {
    if (!traducao())
        return;
    QCoreApplication::removeTranslator(traducao().get());
    traducao().reset();
}
