#pragma once
// Stand-ins for the application object, its settings store and the widget style: the smallest
// forms that let the child program run. Each function is the single call site that the real
// component replaces.

#include <QString>

class QApplication;
class QSettings;

namespace Pelqa::Child::Standins {

// Translation catalogues are looked up under this prefix; the stand-in loads none.
void setTranslationPrefix(const QString& prefix);

// Creates the process's application object. argc and argv must live as long as it does.
QApplication* createApplicationObject(int& argc, char** argv);

// The user-scope settings store of organisation "PELQA", application "Grafel Video".
QSettings& userSettings();

// Installs the widget style at the stored interface scale.
void installStyle();

} // namespace Pelqa::Child::Standins
