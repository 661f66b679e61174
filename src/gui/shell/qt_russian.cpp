#include "gui/shell/qt_russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tsk::gui {

bool InstallQtRussian(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_ru" gathers qtbase_ru and the other modules' catalogues the program might show.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace tsk::gui
