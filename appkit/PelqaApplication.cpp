#include "appkit/PelqaApplication.h"

#include "appkit/AppIcon.h"
#include "appkit/Languages.h"
#include "appkit/Logger.h"
#include "appkit/ProductInfo.h"
#include "appkit/SettingsFiles.h"
#include "resources/AppResources.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLibraryInfo>
#include <QThread>

#include <cmath>

namespace Pelqa {

namespace {

const QString kOrganisation = QStringLiteral("PELQA");
const QString kLangKey = QStringLiteral("LangNo");
const QString kForceLangKey = QStringLiteral("ForceLang");
const QString kTranslations = QStringLiteral(":/translate/Translations/");

QString& translationPrefixStore()
{
    static QString prefix;
    return prefix;
}

QString productNameText()
{
    return QString::fromUtf8(productName);
}

// The user scope, once its files and the system's have been checked: the first QSettings of the
// program reads them whole.
QSettings::Scope checkedUserScope()
{
    avoidUnreadableSettingsFiles(kOrganisation, productNameText());
    return QSettings::UserScope;
}

// Loads one catalogue into `translator` (emptied when the file is missing) and says so in
// "lib.kernel". A missing English catalogue is normal: the texts are English already.
void loadCatalogue(QTranslator& translator, const QString& path, bool missingIsNormal)
{
    if (translator.load(path) || missingIsNormal)
        qCDebug(lcKernel, "Loaded translation: %s\n", qUtf8Printable(path));
    else
        qCWarning(lcKernel, "Error loading translation: %s\n", qUtf8Printable(path));
}

} // namespace

PelqaApplication::PelqaApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      supportedLanguages_(Languages::parseCodes(QLatin1String(Languages::builtinSupported))),
      settingsBackend_(checkedUserScope(), kOrganisation, productNameText()),
      settings_(&settingsBackend_)
{
    qCDebug(lcKernel, "PelqaApplication ctor\n");

    qCDebug(lcKernel, "PelqaApplication ctor: init logger\n");
    initLogger();
    qCDebug(lcKernel, "PelqaApplication ctor: logger done\n");

    qCDebug(lcKernel, "PelqaApplication ctor: init qrc\n");
    Resources::initKit();
    Resources::initLibraryTranslations();
    Resources::initProgram();
    qCDebug(lcKernel, "PelqaApplication ctor: qrc done\n");

    qCDebug(lcKernel, "PelqaApplication ctor: init translations\n");
    installTranslators(std::make_unique<QTranslator>(), std::make_unique<QTranslator>(),
                       std::make_unique<QTranslator>());
    qCDebug(lcKernel, "PelqaApplication ctor: translations done\n");

    qCDebug(lcKernel, "PelqaApplication ctor: set lang\n");
    loadLanguageRestrictions();
    QString language = settingsBackend_.value(kLangKey, QString()).toString();
    if (language.isEmpty())
        language = Languages::systemLanguage();
    switchLanguage(language.toLower());
    qCDebug(lcKernel, "PelqaApplication ctor: lang done\n");

    setOrganizationName(kOrganisation);
    setOrganizationDomain(QStringLiteral("pelqa.example"));
    setApplicationName(productNameText());
    // The About box is the only window; closing it must not end the program.
    setQuitOnLastWindowClosed(false);
    windowIcon_ = buildAppIcon();
    setWindowIcon(windowIcon_);
    qCDebug(lcKernel, "PelqaApplication ctor: icon done\n");

    arguments_.clear();
    for (int i = 0; i < argc; ++i)
        arguments_.append(QString::fromUtf8(argv[i]));
    qCDebug(lcKernel, "PelqaApplication ctor: params done\n");

    qCDebug(lcKernel, "PelqaApplication ctor: done\n");
}

PelqaApplication::~PelqaApplication()
{
    qCDebug(lcKernel, "PelqaApplication dtor.0\n");
    removeTranslator(productTranslator_.get());
    removeTranslator(libraryTranslator_.get());
    removeTranslator(qtTranslator_.get());
    settingsBackend_.sync();
    Resources::cleanupLibraryTranslations();
    Resources::cleanupKit();
    qCDebug(lcKernel, "PelqaApplication dtor.+\n");
}

PelqaApplication* PelqaApplication::instance()
{
    return qobject_cast<PelqaApplication*>(QCoreApplication::instance());
}

void PelqaApplication::setTranslationPrefix(const QString& prefix)
{
    translationPrefixStore() = prefix;
}

QString PelqaApplication::translationPrefix()
{
    const QString& prefix = translationPrefixStore();
    if (!prefix.isEmpty())
        return prefix;
    return productNameText().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// "ForceLang" comes from the system scope, where an administrator may write one code or a
// list; only known codes count, and a value without any is ignored (a typo there must not
// leave the program without a usable language).
void PelqaApplication::loadLanguageRestrictions()
{
    const QSettings system(QSettings::SystemScope, kOrganisation, productNameText());
    const QString forced = system.value(kForceLangKey, QString()).toString().toLower();
    const QStringList forcedCodes = Languages::parseCodes(forced);
    if (!forcedCodes.isEmpty()) {
        forcedLanguage_ = forcedCodes.first();
        supportedLanguages_ = forcedCodes;
        return;
    }
    if (!forced.trimmed().isEmpty())
        qCWarning(lcKernel, "ForceLang \"%s\" names no known language; ignored\n", qUtf8Printable(forced));

    QFile list(kTranslations + QStringLiteral("lang.txt"));
    if (!list.exists() || !list.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = list.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QStringList codes = Languages::parseCodes(QString::fromLatin1(bytes));
    if (!codes.isEmpty())
        supportedLanguages_ = codes;
}

// The working code is the forced language when there is one, else the requested one, mapped
// by Languages::resolve. Asking for the language already loaded does nothing.
void PelqaApplication::switchLanguage(QString code)
{
    if (code == currentLanguage_)
        return;
    const QString working =
        Languages::resolve(forcedLanguage_.isEmpty() ? code : forcedLanguage_, supportedLanguages_);
    if (working == currentLanguage_)
        return;

    const QString qtFile = QStringLiteral("qt_") + Languages::qtCatalogueCode(working) + QStringLiteral(".qm");
    const QString qtPath = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + qtFile;
    const bool english = working == QLatin1String("en");
    auto qt = std::make_unique<QTranslator>();
    auto library = std::make_unique<QTranslator>();
    auto product = std::make_unique<QTranslator>();
    loadCatalogue(*qt, qtPath, english);
    loadCatalogue(*library, kTranslations + QStringLiteral("pelqalib_") + working + QStringLiteral(".qm"), false);
    loadCatalogue(*product, kTranslations + translationPrefix() + QLatin1Char('_') + working + QStringLiteral(".qm"),
                  false);
    installTranslators(std::move(qt), std::move(library), std::move(product));

    settings_.setValue(kLangKey, working);
    currentLanguage_ = working;
    emit languageChanged(working);
}

// The last installed translator is asked first: product texts win over the library's, and both
// over Qt's own.
void PelqaApplication::installTranslators(std::unique_ptr<QTranslator> qt, std::unique_ptr<QTranslator> library,
                                          std::unique_ptr<QTranslator> product)
{
    for (QTranslator* old : {productTranslator_.get(), libraryTranslator_.get(), qtTranslator_.get()})
        if (old)
            removeTranslator(old);
    qtTranslator_ = std::move(qt);
    libraryTranslator_ = std::move(library);
    productTranslator_ = std::move(product);
    installTranslator(qtTranslator_.get());
    installTranslator(libraryTranslator_.get());
    installTranslator(productTranslator_.get());
}

void PelqaApplication::setStyleScale(double scale)
{
    if (scale == styleScale_ && !std::isnan(scale))
        return;
    styleScale_ = scale;
    emit styleScaleChanged(scale);
}

void PelqaApplication::quit()
{
    emit quitting();
    QCoreApplication::quit();
}

void PelqaApplication::show_dialog(QString title, QString msg, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon ico, int* pRes)
{
    if (QThread::currentThread() != thread()) {
        if (pRes)
            *pRes = QMessageBox::NoButton;
        QMetaObject::invokeMethod(
            this, [this, title, msg, buttons, ico] { show_dialog(title, msg, buttons, ico, nullptr); },
            Qt::QueuedConnection);
        return;
    }
    QMessageBox box(ico, title, msg, buttons);
    const int pressed = box.exec();
    if (pRes)
        *pRes = pressed;
}

void PelqaApplication::translateUi()
{
}

SettingsGroupRW PelqaApplication::settingsGroup(const QString& name)
{
    QString path = settingsBaseGroup_;
    if (!name.isEmpty())
        path = path.isEmpty() ? name : path + QLatin1Char('/') + name;
    return SettingsGroupRW(&settings_, path);
}

void PelqaApplication::fillLanguageCombo(QComboBox* combo) const
{
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    for (const Languages::Language& language : Languages::table()) {
        const QString code = QLatin1String(language.code);
        if (supportedLanguages_.contains(code))
            combo->addItem(QString::fromUtf8(language.nativeName), code);
    }
    const int current = combo->findData(currentLanguage_, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(current >= 0 ? current : 0);
    combo->setEnabled(forcedLanguage_.isEmpty());
}

bool PelqaApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        const bool exists = QFileInfo::exists(file);
        if (fileOpenReceiver_ && exists) {
            QCoreApplication::postEvent(fileOpenReceiver_, new QFileOpenEvent(file));
            return true;
        }
        if (!fileOpenReceiver_ && exists)
            pendingFiles_.append(file);
    }
    return QApplication::event(e);
}

} // namespace Pelqa
