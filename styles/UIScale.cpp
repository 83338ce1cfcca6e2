/*
 * Picks and applies the interface scale. createStyle builds a style by name, screenUIScale and
 * defaultUIScale derive a scale from the primary screen, and applyUIScale installs a style at a
 * scale and rescales every top-level widget tree. scaleWidget and scaleLayout store each unscaled
 * size, margin, spacing or grid line in a dynamic property the first time they change it and scale
 * from that stored value afterwards, so repeated changes never compound. Any object carrying
 * "IgnoreScale" keeps its own values, and only a PelqaStyle gets a scale other than 1.0.
 */
#include "styles/UIScale.h"

#include "styles/ApplicationLink.h"
#include "styles/FakeDisabled.h"
#include "styles/ModernStyle.h"
#include "styles/PelqaStyle.h"
#include "styles/oldstyle/PelqaOldStyle.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QPixmapCache>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Pelqa::Style {

namespace {

constexpr int qtSizeLimit = 16777215; // QWIDGETSIZE_MAX
// Requests outside this range are taken for a damaged setting rather than a wish: below it
// the interface would be unreadable, above it no screen could show it anyway.
constexpr double smallestScale = 0.25;
constexpr double largestScale = 8.0;

// The limit stays the limit, and the product is clamped in double before conversion: 10000000 at
// 2.0 gives 16777215, not an int overflow.
int scaledLimited(int value, double scale)
{
    if (value >= qtSizeLimit)
        return qtSizeLimit;
    return int(std::min<double>(value * scale, qtSizeLimit));
}

// Presence alone counts: "IgnoreScale" set to false still exempts the object.
bool carries(const QObject* object, const char* property)
{
    return object->property(property).isValid();
}

// A layout with this constraint sets its widget's minimum itself, so scaleWidget leaves that bound
// alone; fixesMaximum does the same for the maximum.
bool fixesMinimum(QLayout::SizeConstraint c)
{
    return c == QLayout::SetMinimumSize || c == QLayout::SetMinAndMaxSize;
}

bool fixesMaximum(QLayout::SizeConstraint c)
{
    return c == QLayout::SetMaximumSize || c == QLayout::SetMinAndMaxSize;
}

// One remembered integer (spacing): the stored value when present, else remember the current
// one when it is worth scaling.
template <typename Get, typename Set>
void scaleRemembered(QObject* object, const char* property, double scale, bool skipZero, Get get, Set set)
{
    // Example: spacing 6 at 1.5 stores 6 and sets the scaled value; a later change to 2.0 scales
    // that stored 6 again.
    const QVariant remembered = object->property(property);
    if (remembered.isValid()) {
        set(scaledInt(remembered.toInt(), scale));
        return;
    }
    const int current = get();
    // At 1.0 nothing is stored, since the live value is still the unscaled one; skipZero also
    // leaves a zero spacing unstored.
    if (scale == 1.0 || (skipZero && current == 0))
        return;
    object->setProperty(property, current);
    set(scaledInt(current, scale));
}

// Example: rows 12, 0 and 8 give "12,0,8".
QString joinInts(const QVector<int>& values)
{
    QStringList parts;
    for (const int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// Grid row heights or column widths through "MinRowScaled" / "MinColumnScaled".
template <typename Get, typename Set>
void scaleGridLines(QGridLayout* grid, const char* property, int count, double scale, Get get, Set set)
{
    // Example: "12,0,8" on a three-row grid scales each row's stored height; on a four-row grid
    // nothing changes.
    const QVariant remembered = grid->property(property);
    if (remembered.isValid()) {
        const QStringList parts = remembered.toString().split(QLatin1Char(','));
        // A grid that grew or shrank since then no longer matches the remembered list.
        if (parts.size() != count)
            return;
        for (int i = 0; i < count; ++i)
            set(i, scaledInt(parts[i].toInt(), scale));
        return;
    }
    if (scale == 1.0)
        return;
    QVector<int> values;
    for (int i = 0; i < count; ++i)
        values << get(i);
    grid->setProperty(property, joinInts(values));
    for (int i = 0; i < count; ++i)
        set(i, scaledInt(values[i], scale));
}

PelqaStyle* installedPelqaStyle()
{
    // Null when the installed style is not a PelqaStyle.
    return qobject_cast<PelqaStyle*>(QApplication::style());
}

bool usableRequest(double scale)
{
    // NaN and infinities fail isfinite; 0.2 and 9.0 fall outside the range.
    return std::isfinite(scale) && scale >= smallestScale && scale <= largestScale;
}

} // namespace

// Any unknown name gives a PelqaStyle; the caller owns the returned object.
QStyle* createStyle(const QString& name)
{
    if (name == QLatin1String("DarkStyle"))
        return new DarkStyle;
    if (name == QLatin1String("MidStyle"))
        return new MidStyle;
    if (name == QLatin1String("ModernStyle"))
        return new ModernStyle;
    if (name == QLatin1String("ModernGray"))
        return new ModernGray;
    if (name == QLatin1String("PelqaOldStyle"))
        return new PelqaOldStyle;
    return new PelqaStyle;
}

double roundToScaleGrid(double scale)
{
    // Quarter steps up to 2.0, half steps above: 1.3 → round(5.2)/4 = 1.25, and 2.3 → round(4.6)/2
    // = 2.5.
    const double factor = scale <= 2.0 ? 4.0 : 2.0;
    return std::round(scale * factor) / factor;
}

double screenUIScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    const QSize desktop = screen->virtualSize();
    // Example: 1920×1080 gives min(2.16, 2.133) = 2.133, inside the 1.0–3.0 clamp, then
    // round(4.27)/2 = 2.0.
    const double fit = std::min(desktop.height() / 500.0, desktop.width() / 900.0);
    return roundToScaleGrid(std::clamp(fit, 1.0, 3.0));
}

double defaultUIScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 1.0;
    // Logical DPI truncated to an integer over 72: 96 dpi gives 1.333, so with a screen scale of
    // 2.0 the result is round(5.33)/4 = 1.25. Caps below 1.0 are raised to 1.0.
    const double dpiCap = int(screen->logicalDotsPerInch()) / 72.0;
    return roundToScaleGrid(std::min(screenUIScale(), dpiCap < 1.0 ? 1.0 : dpiCap));
}

double currentUIScale()
{
    const PelqaStyle* style = installedPelqaStyle();
    // 1.0 under any style other than PelqaStyle.
    return style ? style->scale() : 1.0;
}

QStyle* applyUIScaleSetting(QStyle* style)
{
    // defaultUIScale() is passed to storedUIScale, and applyUIScale checks the result again.
    return applyUIScale(style, storedUIScale(defaultUIScale()));
}

QStyle* applyUIScale(QStyle* style, double requestedScale)
{
    // A rejected request falls back to the screen-derived default, not to the current scale.
    if (!usableRequest(requestedScale))
        requestedScale = defaultUIScale();

    // A null style becomes a new PelqaStyle. The requested scale is then capped by screenUIScale:
    // 3.0 asked on a screen giving 2.0 installs at 2.0.
    if (!style)
        style = createStyle(QStringLiteral("PelqaStyle"));
    // Only a PelqaStyle scales its metrics and skins; any other style is installed at 1.0, so
    // that widget sizes, fonts and currentUIScale() agree with what that style draws.
    const double scale =
        qobject_cast<PelqaStyle*>(style) ? std::min(requestedScale, screenUIScale()) : 1.0;
    // Qt does nothing when asked to install the style it already has: a new scale needs a new
    // style object, which replaces (and deletes) the old one.
    if (style == QApplication::style() && qobject_cast<PelqaStyle*>(style))
        style = createStyle(style->objectName());

    // Stops Qt from replacing the palette and font set here with the desktop's.
    QGuiApplication::setDesktopSettingsAware(false);
    if (auto* pelqa = qobject_cast<PelqaStyle*>(style))
        pelqa->setScale(scale);
    for (QWidget* widget : QApplication::allWidgets())
        setFakeDisabled(widget, -1, false);
    QApplication::setPalette(style->standardPalette());
    // Cached skins were made at the old scale.
    QPixmapCache::clear();
    QApplication::setStyle(style);
    // Top-level widgets only; scaleWidget recurses from each into children and layouts.
    for (QWidget* widget : QApplication::topLevelWidgets())
        scaleWidget(widget, true, scale);
    // A PelqaStyle sizes the application font when it polishes the application; under another
    // style a font scaled before goes back to its unscaled size.
    if (!qobject_cast<PelqaStyle*>(style) && qApp->property("FontSizeScaled").isValid())
        applyFontSizeScaled(qApp);
    announceStyleScale(scale);
    return style;
}

void scaleWidget(QWidget* widget, bool recursive, double scale)
{
    if (!widget)
        return;
    // An exempt widget keeps its own sizes, but its children and layouts are still visited below.
    if (!carries(widget, "IgnoreScale")) {
        const QLayout* layout = widget->layout();
        const QLayout::SizeConstraint constraint =
            layout ? layout->sizeConstraint() : QLayout::SetDefaultConstraint;

        if (!fixesMinimum(constraint)) {
            const QVariant remembered = widget->property("MinSizeScaled");
            if (remembered.isValid()) {
                const QSize s = remembered.toSize();
                widget->setMinimumSize(scaledInt(s.width(), scale), scaledInt(s.height(), scale));
            } else if (scale != 1.0 && widget->minimumSize() != QSize(0, 0)) {
                const QSize s = widget->minimumSize();
                widget->setProperty("MinSizeScaled", s);
                widget->setMinimumSize(scaledInt(s.width(), scale), scaledInt(s.height(), scale));
            }
        }
        if (!fixesMaximum(constraint)) {
            const QVariant remembered = widget->property("MaxSizeScaled");
            const QSize unlimited(qtSizeLimit, qtSizeLimit);
            if (remembered.isValid()) {
                const QSize s = remembered.toSize();
                widget->setMaximumSize(scaledLimited(s.width(), scale), scaledLimited(s.height(), scale));
            } else if (scale != 1.0 && widget->maximumSize() != unlimited) {
                const QSize s = widget->maximumSize();
                widget->setProperty("MaxSizeScaled", s);
                widget->setMaximumSize(scaledLimited(s.width(), scale), scaledLimited(s.height(), scale));
            }
        }
    }
    // Layouts are visited even when recursive is false, so a widget's own layout always follows
    // the scale.
    for (QObject* child : widget->children()) {
        if (auto* childWidget = qobject_cast<QWidget*>(child)) {
            if (recursive)
                scaleWidget(childWidget, true, scale);
        } else if (auto* layout = qobject_cast<QLayout*>(child)) {
            scaleLayout(layout, scale);
        }
    }
}

void scaleLayout(QLayout* layout, double scale)
{
    if (!layout)
        return;
    if (!carries(layout, "IgnoreScale")) {
        const QVariant remembered = layout->property("MarginsScaled");
        if (remembered.isValid()) {
            // Margins are stored in a QRect's fields as left, top, right, bottom, matching how
            // they are written below.
            const QRect m = remembered.toRect();
            layout->setContentsMargins(scaledInt(m.x(), scale), scaledInt(m.y(), scale),
                                       scaledInt(m.width(), scale), scaledInt(m.height(), scale));
        } else {
            const QMargins m = layout->contentsMargins();
            if (scale != 1.0 && !m.isNull()) {
                layout->setProperty("MarginsScaled", QRect(m.left(), m.top(), m.right(), m.bottom()));
                layout->setContentsMargins(scaledInt(m.left(), scale), scaledInt(m.top(), scale),
                                           scaledInt(m.right(), scale), scaledInt(m.bottom(), scale));
            }
        }

        // Grid and form layouts have separate vertical and horizontal spacing; other layouts use a
        // single spacing, with zero left unstored.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            scaleRemembered(grid, "VSpacingScaled", scale, false, [grid] { return grid->verticalSpacing(); },
                            [grid](int v) { grid->setVerticalSpacing(v); });
            scaleRemembered(grid, "HSpacingScaled", scale, false, [grid] { return grid->horizontalSpacing(); },
                            [grid](int v) { grid->setHorizontalSpacing(v); });
            scaleGridLines(grid, "MinRowScaled", grid->rowCount(), scale,
                           [grid](int i) { return grid->rowMinimumHeight(i); },
                           [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            scaleGridLines(grid, "MinColumnScaled", grid->columnCount(), scale,
                           [grid](int i) { return grid->columnMinimumWidth(i); },
                           [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            scaleRemembered(form, "VSpacingScaled", scale, false, [form] { return form->verticalSpacing(); },
                            [form](int v) { form->setVerticalSpacing(v); });
            scaleRemembered(form, "HSpacingScaled", scale, false, [form] { return form->horizontalSpacing(); },
                            [form](int v) { form->setHorizontalSpacing(v); });
        } else {
            scaleRemembered(layout, "SpacingScaled", scale, true, [layout] { return layout->spacing(); },
                            [layout](int v) { layout->setSpacing(v); });
        }
    }
    // Widgets managed by a layout are children of the parent widget, so only nested layouts are
    // reached here.
    for (QObject* child : layout->children())
        if (auto* childLayout = qobject_cast<QLayout*>(child))
            scaleLayout(childLayout, scale);
    // Makes the layout recompute its geometry from the new values.
    layout->invalidate();
}

void scaleWidgetForStyle(QWidget* widget, bool recursive)
{
    // Does nothing under a style other than PelqaStyle.
    if (const PelqaStyle* style = installedPelqaStyle())
        scaleWidget(widget, recursive, style->scale());
}

void applyFontSizeScaled(QApplication* application)
{
    if (!application)
        return;
    const double scale = currentUIScale();
    const QVariant remembered = application->property("FontSizeScaled");
    // The stored base pixel size, 12 when none is stored yet, which is then stored; at 1.5 the
    // font becomes 18 px, and under another style 12 px. max keeps the size at least 1.
    int size = 12;
    if (remembered.isValid())
        size = remembered.toInt();
    else
        application->setProperty("FontSizeScaled", size);
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, int(scale * size)));
    QApplication::setFont(font);
}

} // namespace Pelqa::Style
