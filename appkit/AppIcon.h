#pragma once
// The application's window icon, put together from the compiled-in square icon files.

#include <QIcon>
#include <QString>

namespace Pelqa {

// Adds every "<base>_<N>x<N>.png" of `directory` (base compared ignoring case) to an icon as
// its N x N image. Files that are not square, or whose name does not have that form, are
// skipped; no such file gives an empty icon.
QIcon buildAppIcon(const QString& directory, const QString& baseName);

// The icon of this product: ":/appicon/Resources" with the base name "GrafelVideo".
QIcon buildAppIcon();

} // namespace Pelqa
