#include "child/AboutApplication.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMetaObject>
#include <QSettings>
#include <QString>

namespace Pelqa::Child {

namespace {

struct Language {
    const char* code;
    const char* name;
};

// Native names, in the order the chooser lists them.
constexpr Language languages[] = {
    {"en", "English"}, {"de", "Deutsch"}, {"fr", "Français"}, {"es", "Español"},
    {"it", "Italiano"}, {"pt", "Português"}, {"jp", "日本語"}, {"cn", "简体中文"}, {"ru", "Русский"},
};

} // namespace

void fillLanguageChooser(QComboBox* combo)
{
    const QSettings settings(QSettings::UserScope, QStringLiteral("PELQA"), QStringLiteral("Grafel Video"));
    const QString current = settings.value(QStringLiteral("LangNo")).toString().toLower();
    combo->clear();
    for (const Language& language : languages)
        combo->addItem(QString::fromUtf8(language.name), QString::fromLatin1(language.code));
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
}

void switchToLanguage(const QString& code)
{
    // By name until the application object's class is at hand; a plain QApplication (tools,
    // tests) has no languages to switch.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSlot("switchLanguage(QString)") >= 0)
        QMetaObject::invokeMethod(app, "switchLanguage", Q_ARG(QString, code));
}

} // namespace Pelqa::Child
