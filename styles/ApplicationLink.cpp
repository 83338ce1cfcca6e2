#include "styles/ApplicationLink.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSettings>
#include <QVariant>

namespace Pelqa::Style {

double storedUIScale(double fallback)
{
    const QSettings settings(QSettings::UserScope, QStringLiteral("PELQA"),
                             QStringLiteral("Grafel Video"));
    return settings.value(QStringLiteral("UIScale"), fallback).toDouble();
}

void announceStyleScale(double scale)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // By name, so that any application object offering these members is told; a plain
    // QApplication (tests, tools) has neither and is left alone.
    const QMetaObject* meta = app->metaObject();
    if (meta->indexOfSlot("setStyleScale(double)") >= 0)
        QMetaObject::invokeMethod(app, "setStyleScale", Q_ARG(double, scale));
    if (meta->indexOfSignal("styleChanged()") >= 0)
        QMetaObject::invokeMethod(app, "styleChanged");
}

} // namespace Pelqa::Style
