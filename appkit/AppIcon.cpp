/*
 * Builds a window icon from the PNG files of one directory named "<base>_<N>x<N>.png", adding each
 * square one as the image for its own size. squareSize checks and reads the size part of each
 * name. The overload without arguments reads the compiled-in resource folder, with the product
 * name minus spaces as the base.
 */
#include "appkit/AppIcon.h"

#include "appkit/ProductInfo.h"

#include <QDir>
#include <QFileInfo>

namespace Pelqa {

namespace {

// The N of "<N>x<N>", or 0 for anything else (not square, not decimal, not positive).
int squareSize(const QString& sizePart)
{
    const int x = sizePart.indexOf(QLatin1Char('x'));
    if (x < 0)
        return 0;
    bool wideOk = false;
    bool highOk = false;
    const int wide = sizePart.left(x).toInt(&wideOk, 10);
    const int high = sizePart.mid(x + 1).toInt(&highOk, 10);
    // "32x32" gives 32; "32x16", "0x0", "x32" or "ax32" give 0, so that file is skipped.
    return wideOk && highOk && wide == high && wide > 0 ? wide : 0;
}

} // namespace

QIcon buildAppIcon(const QString& directory, const QString& baseName)
{
    QIcon icon;
    const QDir dir(directory);
    const QStringList names = dir.entryList({QStringLiteral("*_*x*.png")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const int underscore = name.indexOf(QLatin1Char('_'));
        // Only the text before the first underscore is compared, so a base name that itself holds
        // an underscore never matches.
        if (name.left(underscore).compare(baseName, Qt::CaseInsensitive) != 0)
            continue;
        // The size part runs from after the first underscore to before the last four characters,
        // the ".png" the filter asks for: "App_32x32.png" gives "32x32".
        const QString sizePart = name.mid(underscore + 1, name.size() - underscore - 1 - 4);
        if (const int n = squareSize(sizePart))
            icon.addFile(dir.filePath(name), QSize(n, n), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

QIcon buildAppIcon()
{
    return buildAppIcon(QStringLiteral(":/appicon/Resources"),
                        QString::fromUtf8(productName).remove(QLatin1Char(' ')));
}

} // namespace Pelqa
