/*
 * Builds QIcons from image files named by a prefix plus a state suffix, picking a simple PNG set,
 * an SVG state set or a PNG state set by which files exist. Absolute names are loaded once through
 * iconByPrefixAbs. A relative name is wrapped in a StyleIconEngine, which resolves it against the
 * installed style's "ResourcePath" property and then the fallback directories. The engine reloads
 * on a paint, size or pixmap request when that path or currentUIScale() has changed since its last
 * load. Every pixmap is rendered at the current UI scale, and a missing state image falls back to
 * the state before it (hover from normal, clicked from hover).
 */
#include "styles/StyleIcons.h"

#include "styles/PixmapLoading.h"
#include "styles/UIScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QVariant>

#include <cmath>

namespace Pelqa::Style {

namespace {

// Empty when no style is installed or it lacks the "ResourcePath" property, since an invalid
// QVariant converts to an empty string.
QString applicationResourcePath()
{
    const QStyle* style = QApplication::style();
    return style ? style->property("ResourcePath").toString() : QString();
}

// The installed style's object name, which fallbackDirectories keys on.
QString applicationStyleName()
{
    const QStyle* style = QApplication::style();
    return style ? style->objectName() : QString();
}

// The directories tried after the installed style's own, by the installed style's name: the
// grey and mid looks are drawn from the dark one, and everything ends at PelqaStyle's.
QStringList fallbackDirectories(const QString& styleName)
{
    // Examples: "ModernGray" gives dark then PelqaStyle; "ModernStyle" gives PelqaStyle once,
    // because the contains check skips the second add; "PelqaStyle" gives an empty list; any other
    // name gives PelqaStyle alone.
    const QString dark = QStringLiteral(":/Styles/DarkStyle/");
    const QString pelqa = QStringLiteral(":/Styles/PelqaStyle/");
    QStringList dirs;
    if (styleName == QLatin1String("ModernGray") || styleName == QLatin1String("MidStyle"))
        dirs << dark;
    if (styleName == QLatin1String("ModernStyle"))
        dirs << pelqa;
    if (styleName != QLatin1String("PelqaStyle") && !dirs.contains(pelqa))
        dirs << pelqa;
    return dirs;
}

// A null pixmap when the file does not load as SVG; otherwise renderSvgPixmap sizes it from size
// and scale.
QPixmap loadSvg(const QString& file, const QSize& size, double scale)
{
    QSvgRenderer renderer;
    if (!renderer.load(file))
        return QPixmap();
    return renderSvgPixmap(renderer, size, scale);
}

// The SVG at path when the file exists and renders; else the given fallback.
QPixmap svgOr(const QString& path, const QSize& size, double scale, const QPixmap& fallback)
{
    // The existence check lets an absent optional state file be skipped without a load attempt.
    if (QFile::exists(path)) {
        const QPixmap pixmap = loadSvg(path, size, scale);
        if (!pixmap.isNull())
            return pixmap;
    }
    return fallback;
}

// Gives the fallback whenever loadScaledPixmap returns a null pixmap.
QPixmap pngOr(const QString& path, const QSize& size, double scale, const QPixmap& fallback)
{
    const QPixmap pixmap = loadScaledPixmap(path, size, scale);
    return pixmap.isNull() ? fallback : pixmap;
}

// Prints only when warn is set; loadIconForEngine passes false for each candidate directory and
// warns once itself if all fail.
void warnFailed(bool warn, const char* function, const QString& file)
{
    if (warn)
        qWarning("Style::%s('%s') is failed\n", function, file.toUtf8().constData());
}

// Hover falls back to normal and clicked falls back to whatever hover became, so one P.png alone
// fills three slots. Clicked goes to Active/On, the hovered-while-checked state. Disabled is added
// only when its file loads; otherwise QIcon derives a disabled look itself.
QIcon simplePngSet(const QString& prefix, const QPixmap& normal, const QSize& size, double scale)
{
    const QPixmap hover = pngOr(prefix + QLatin1String("-hover.png"), size, scale, normal);
    const QPixmap clicked = pngOr(prefix + QLatin1String("-clicked.png"), size, scale, hover);
    const QPixmap disabled = loadScaledPixmap(prefix + QLatin1String("-disabled.png"), size, scale);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(hover, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Active, QIcon::On);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

// Without P-normal.svg it returns a null icon, which callers treat as "not found". Clicked goes to
// the Selected mode here, unlike the simple set.
QIcon svgStateSet(const QString& prefix, const QSize& size, double scale, bool warn)
{
    const QString normalFile = prefix + QLatin1String("-normal.svg");
    const QPixmap normal = loadSvg(normalFile, size, scale);
    if (normal.isNull()) {
        warnFailed(warn, "iconByPrefixAbsSvg", normalFile);
        return QIcon();
    }
    const auto svg = [&](const char* suffix, const QPixmap& fallback) {
        return svgOr(prefix + QLatin1String(suffix), size, scale, fallback);
    };
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    const QPixmap hover = svg("-normal-hovered.svg", normal);
    icon.addPixmap(hover, QIcon::Active, QIcon::Off);
    const QPixmap clicked = svg("-normal-clicked.svg", hover);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    // With no disabled SVG, the normal pixmap passed through fadedPixmap at 0.25 stands in.
    icon.addPixmap(svg("-normal-disabled.svg", fadedPixmap(normal, 0.25)), QIcon::Disabled, QIcon::Off);

    const QString checkedFile = prefix + QLatin1String("-checked.svg");
    // With no checked file, the clicked image serves the hovered-while-checked state, as in the
    // simple set.
    if (!QFile::exists(checkedFile)) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    const QPixmap checked = loadSvg(checkedFile, size, scale);
    // A checked file that exists but fails to render is warned about (when warn is set); a missing
    // one is not.
    if (checked.isNull()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        warnFailed(warn, "iconByPrefixAbsSvg", checkedFile);
        return icon;
    }
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    const QPixmap checkedHover = svg("-checked-hovered.svg", checked);
    icon.addPixmap(checkedHover, QIcon::Active, QIcon::On);
    icon.addPixmap(svg("-checked-clicked.svg", checkedHover), QIcon::Selected, QIcon::On);
    icon.addPixmap(svg("-checked-disabled.svg", fadedPixmap(checked, 0.25)), QIcon::Disabled, QIcon::On);
    return icon;
}

QIcon pngStateSet(const QString& prefix, const QSize& size, double scale, bool warn)
{
    const QString normalFile = prefix + QLatin1String("-normal.png");
    const QPixmap normal = loadScaledPixmap(normalFile, size, scale);
    if (normal.isNull()) {
        warnFailed(warn, "iconByPrefixAbs", normalFile);
        return QIcon();
    }
    const auto png = [&](const char* suffix, const QPixmap& fallback) {
        return pngOr(prefix + QLatin1String(suffix), size, scale, fallback);
    };
    QIcon icon;
    const QPixmap hover = png("-normal-hovered.png", normal);
    const QPixmap clicked = png("-normal-clicked.png", hover);
    const QPixmap disabled = png("-normal-disabled.png", QPixmap());
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    icon.addPixmap(hover, QIcon::Active, QIcon::Off);
    icon.addPixmap(clicked, QIcon::Selected, QIcon::Off);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);

    const QPixmap checked = png("-checked.png", QPixmap());
    if (checked.isNull()) {
        icon.addPixmap(clicked, QIcon::Active, QIcon::On);
        return icon;
    }
    const QPixmap checkedHover = png("-checked-hovered.png", checked);
    const QPixmap checkedClicked = png("-checked-clicked.png", checkedHover);
    const QPixmap checkedDisabled = png("-checked-disabled.png", QPixmap());
    icon.addPixmap(checked, QIcon::Normal, QIcon::On);
    icon.addPixmap(checkedHover, QIcon::Active, QIcon::On);
    icon.addPixmap(checkedClicked, QIcon::Selected, QIcon::On);
    if (!checkedDisabled.isNull())
        icon.addPixmap(checkedDisabled, QIcon::Disabled, QIcon::On);
    return icon;
}

// True only for two equal numbers; NaN never compares equal, so a NaN scale makes every refresh
// reload.
bool sameScale(double a, double b)
{
    return a == b && !std::isnan(a);
}

} // namespace

bool isAbsoluteIconName(const QString& name)
{
    // An empty name is treated as absolute, so iconByName never wraps it in a StyleIconEngine.
    if (name.isEmpty())
        return true;
    // Examples: "C:/icons/x" is absolute through its second character, ":/x" through its first;
    // "tools/x" is relative.
    const QChar first = name.at(0);
    return first == QLatin1Char('$') || first == QLatin1Char('/') || first == QLatin1Char(':') ||
           first == QLatin1Char('\\') || (name.size() > 1 && name.at(1) == QLatin1Char(':'));
}

QIcon iconByName(const QString& name, const QSize& size)
{
    if (isAbsoluteIconName(name))
        return iconByPrefixAbs(name, size, true);
    // The engine loads in its constructor. When no directory has the name it is deleted here;
    // otherwise QIcon takes ownership of it.
    auto* engine = new StyleIconEngine(name, size);
    if (engine->isNull()) {
        delete engine;
        return QIcon();
    }
    return QIcon(engine);
}

QIcon loadIconForEngine(const QString& name, const QSize& size)
{
    QIcon icon = iconByPrefixAbs(applicationResourcePath() + name, size, false);
    const QStringList fallbacks = fallbackDirectories(applicationStyleName());
    // Stops at the first directory that yields a non-null icon.
    for (int i = 0; icon.isNull() && i < fallbacks.size(); ++i)
        icon = iconByPrefixAbs(fallbacks[i] + name, size, false);
    if (icon.isNull())
        qWarning("Style::loadIconForEngine('%s') is failed\n", name.toUtf8().constData());
    return icon;
}

QIcon iconByPrefixAbs(const QString& prefix, const QSize& size, bool warn)
{
    // Read once, so every state of the icon renders at the same scale.
    const double scale = currentUIScale();
    // P.png selects the simple set. Otherwise P-normal.svg selects the SVG set, and anything else
    // falls to the PNG state set, which warns and returns null when P-normal.png is missing too.
    const QPixmap simple = loadScaledPixmap(prefix + QLatin1String(".png"), size, scale);
    if (!simple.isNull())
        return simplePngSet(prefix, simple, size, scale);
    if (QFile::exists(prefix + QLatin1String("-normal.svg")))
        return svgStateSet(prefix, size, scale, warn);
    return pngStateSet(prefix, size, scale, warn);
}

QString styleFilePath(const QString& name)
{
    return isAbsoluteIconName(name) ? name : applicationResourcePath() + name;
}

void setupStyledButton(QAbstractButton* button, const QByteArray& iconPrefix,
                       const QByteArray& shape, const QSize& iconSize)
{
    // These properties are read back by widgetShape and polishButtonIcon, which can rebuild the
    // icon from "pelqaIcon" and "pelqaIconSize".
    button->setProperty("pelqaShape", QString::fromUtf8(shape));
    button->setProperty("pelqaIcon", QString::fromUtf8(iconPrefix));
    button->setProperty("pelqaIconSize", iconSize);
    button->setIcon(iconByName(QString::fromUtf8(iconPrefix), iconSize));
}

// Path and scale are captured before load(), so the first refresh() finds nothing changed and does
// not reload.
StyleIconEngine::StyleIconEngine(const QString& name, const QSize& size)
    : m_resourcePath(applicationResourcePath()), m_name(name), m_scale(currentUIScale()), m_size(size)
{
    load();
}

void StyleIconEngine::load()
{
    m_icon = loadIconForEngine(m_name, m_size);
    ++m_loadCount;
}

// Example: after applyUIScale moves from 1.0 to 1.5, the next paint reloads once and loadCount
// rises by one; later calls return early until path or scale changes again.
void StyleIconEngine::refresh()
{
    const QString path = applicationResourcePath();
    const double scale = currentUIScale();
    if (path == m_resourcePath && sameScale(scale, m_scale))
        return;
    m_resourcePath = path;
    m_scale = scale;
    load();
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.pixmap(size, mode, state);
}

QIconEngine* StyleIconEngine::clone() const
{
    // The copy carries the loaded icon, the captured path and scale, and the load count.
    return new StyleIconEngine(*this);
}

} // namespace Pelqa::Style
