#include "styles/ApplicationLink.h"

#include "appkit/PelqaApplication.h"

#include <QVariant>

namespace Pelqa::Style {

double storedUIScale(double fallback)
{
    // Without the program's application object (tools, tests) there is no store to ask.
    PelqaApplication* app = PelqaApplication::instance();
    if (!app)
        return fallback;
    return app->settingsGroup(QString()).value(QStringLiteral("UIScale"), fallback).toDouble();
}

void announceStyleScale(double scale)
{
    if (PelqaApplication* app = PelqaApplication::instance()) {
        app->setStyleScale(scale);
        app->emitStyleChanged();
    }
}

} // namespace Pelqa::Style
