#include "child/standins/StandinApplication.h"

#include "appkit/ProductInfo.h"

#include <QApplication>
#include <QSettings>
#include <QStyleFactory>

#include <memory>

namespace Pelqa::Child::Standins {

namespace {
QString g_translationPrefix;
std::unique_ptr<QSettings> g_settings;
} // namespace

void setTranslationPrefix(const QString& prefix)
{
    g_translationPrefix = prefix;
}

QApplication* createApplicationObject(int& argc, char** argv)
{
    auto* app = new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("PELQA"));
    QCoreApplication::setApplicationName(QString::fromUtf8(Pelqa::productName));
    // The About box is the child's only window; closing it must not end the application.
    QApplication::setQuitOnLastWindowClosed(false);
    // The store lives as long as the application object and is written back when it goes.
    QObject::connect(app, &QObject::destroyed, [] { g_settings.reset(); });
    return app;
}

QSettings& userSettings()
{
    if (!g_settings)
        g_settings = std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("PELQA"),
                                                 QString::fromUtf8(Pelqa::productName));
    return *g_settings;
}

void installStyle()
{
    // Fusion looks the same on every desktop and without one; it is built into Qt.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
}

} // namespace Pelqa::Child::Standins
