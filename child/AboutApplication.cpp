/*
 * Passes the About box's language chooser filling and language switch on to the running
 * application object.
 */
#include "child/AboutApplication.h"

#include "appkit/PelqaApplication.h"

#include <QComboBox>
#include <QString>

namespace Pelqa::Child {

void fillLanguageChooser(QComboBox* combo)
{
    // Without an application object the chooser stays unchanged.
    if (PelqaApplication* app = PelqaApplication::instance())
        app->fillLanguageCombo(combo);
}

void switchToLanguage(const QString& code)
{
    // Without an application object the switch is silently skipped.
    if (PelqaApplication* app = PelqaApplication::instance())
        app->switchLanguage(code);
}

} // namespace Pelqa::Child
