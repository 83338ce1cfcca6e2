#pragma once
// The child program's application object: Qt's application with the program's resources,
// translations, settings store, window icon and interface scale.
//
// Exactly one exists, created on the main thread after the logger has started and the
// translation prefix has been set, and deleted at teardown. Everything here runs on that
// thread, apart from show_dialog, which may be called from any thread.

#include "appkit/Settings.h"
#include "appkit/SettingsGroup.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

class QComboBox;
class QEvent;

namespace Pelqa {

class PelqaApplication : public QApplication {
    Q_OBJECT

public:
    // Qt keeps argc by reference and argv by pointer: both must outlive the object.
    PelqaApplication(int& argc, char** argv);
    ~PelqaApplication() override;

    // The application object, or null when none exists or it is not a PelqaApplication.
    static PelqaApplication* instance();

    // Catalogues of the product are ":/translate/Translations/<prefix>_<code>.qm". Set before
    // the object is created; empty means the application name, lower-cased, blanks as '_'.
    static void setTranslationPrefix(const QString& prefix);
    static QString translationPrefix();

    // A read-write view of the group `name` (under the settings base group) of the user store.
    SettingsGroupRW settingsGroup(const QString& name);
    TSettings<QSettings>& settings() { return settings_; }

    // Clears the combo and fills it with the supported languages by native name, with the
    // code as item data; selects the current language (else the first item); enabled only
    // when no language is forced.
    void fillLanguageCombo(QComboBox* combo) const;

    const QString& currentLanguage() const { return currentLanguage_; }
    const QStringList& supportedLanguages() const { return supportedLanguages_; }
    // Empty unless the system setting "ForceLang" names a known language.
    const QString& forcedLanguage() const { return forcedLanguage_; }

    double styleScale() const { return styleScale_; }
    // Tells listeners that a style or scale has been applied.
    void emitStyleChanged() { emit styleChanged(); }

    // argv as given to the constructor, decoded as UTF-8.
    const QStringList& programArguments() const { return arguments_; }
    const QIcon& appIcon() const { return windowIcon_; }

    // Files announced by FileOpen events while no receiver was set. The receiver gets those
    // events from now on.
    const QStringList& pendingFiles() const { return pendingFiles_; }
    void setFileOpenReceiver(QObject* receiver) { fileOpenReceiver_ = receiver; }

signals:
    void languageChanged(QString code);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();

public slots:
    // Chooses, loads and stores the interface language (see the .cpp for the rules).
    void switchLanguage(QString code);
    // Stores a different scale and announces it; the same scale does nothing.
    void setStyleScale(double scale);
    void quit();
    // On this object's thread: a modal message box, the pressed button stored in *pRes. From
    // any other thread the box is queued for this thread and the call returns at once with
    // QMessageBox::NoButton in *pRes: waiting for it could deadlock a thread that the GUI
    // thread itself waits for, and this thread runs no event loop of its own.
    void show_dialog(QString title, QString msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico = QMessageBox::NoIcon, int* pRes = nullptr);
    void translateUi();

protected:
    bool event(QEvent* e) override;

private:
    void loadLanguageRestrictions();
    void installTranslators(std::unique_ptr<QTranslator> qt, std::unique_ptr<QTranslator> library,
                            std::unique_ptr<QTranslator> product);

    QStringList supportedLanguages_;
    QString forcedLanguage_;
    // Replaced as a whole on each language switch, never reloaded in place: render and
    // receiver threads may be translating at that moment, and only installing and removing a
    // translator is guarded against them by Qt.
    std::unique_ptr<QTranslator> productTranslator_;
    std::unique_ptr<QTranslator> libraryTranslator_;
    std::unique_ptr<QTranslator> qtTranslator_;
    QString settingsBaseGroup_;
    QSettings settingsBackend_;
    TSettings<QSettings> settings_;
    QString currentLanguage_;
    QStringList arguments_;
    QIcon windowIcon_;
    QStringList pendingFiles_;
    double styleScale_ = 1.0;
    QPointer<QObject> fileOpenReceiver_;
};

} // namespace Pelqa
