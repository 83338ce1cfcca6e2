#include "styles/fonts/RobotoFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QStringList>

namespace Pelqa::GUI {

namespace {

Q_LOGGING_CATEGORY(lcGui, "lib.gui")

const char* const regularFace = ":/fonts/Roboto-Regular.ttf";

struct FamilyChoice {
    QString family = QStringLiteral("Roboto");
    // Set by the first add: adding the same file again would register another copy of it, and
    // a family that stays unknown (a fallback that is not installed either) would add one on
    // every call.
    bool added = false;
};

FamilyChoice& choice()
{
    static FamilyChoice c;
    return c;
}

} // namespace

QFont getRobotoFont()
{
    FamilyChoice& c = choice();
    qCDebug(lcGui) << "getRobotoFont()";
    if (!c.added && QFontDatabase().styles(c.family).isEmpty()) {
        c.added = true;
        const QString file = QString::fromLatin1(regularFace);
        qCDebug(lcGui) << "getRobotoFont():" << c.family << "not found" << QFile::exists(file);
        const int id = QFontDatabase::addApplicationFont(file);
        qCDebug(lcGui) << "getRobotoFont(): add font, id0" << id;
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (id >= 0)
            qCDebug(lcGui) << "getRobotoFont(): family" << families;
        if (families.isEmpty()) {
            c.family = QFontDatabase().font(QStringLiteral("Verdana"), QString(), 10).family();
            qCDebug(lcGui) << "getRobotoFont(): fallback, str_Robot set to" << c.family;
        } else {
            c.family = families.front();
            qCDebug(lcGui) << "getRobotoFont(): str_Robot set to" << c.family;
        }
    }
    return QFont(c.family, -1, -1, false);
}

} // namespace Pelqa::GUI
