#pragma once
// Qt's own texts (the standard buttons, the print and file dialogs, the context menus of the edit fields)
// in Russian like the rest of the program.
class QCoreApplication;

namespace tsk::gui {

// Loads Qt's Russian catalogue from Qt's translations folder and installs it on the application, which
// owns it from then on. False when the catalogue is not there: Qt's texts then stay English.
bool InstallQtRussian(QCoreApplication& app);

}  // namespace tsk::gui
