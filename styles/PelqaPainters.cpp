/*
 * Paints the pieces PelqaStyle's elements share, taking colours from the style's extended palette
 * and falling back to plain palette roles. The colour helpers chain: checkedSquareColours mixes
 * the window colour with toolButtonHighlight, which reads ownExtendedColor. drawLineArrow strokes
 * an arrow line by line in the painter's current pen. drawIndicatorArrow renders a filled triangle
 * once into the process-wide QPixmapCache and blits it centred. gripTile recolours an indexed skin
 * tile, and textGlow turns a text image's coverage into a translucent halo of the same size.
 */
#include "styles/PelqaPainters.h"

#include "styles/ExtendedColorRole.h"
#include "styles/PaintHelpers.h"
#include "styles/PaletteFile.h"
#include "styles/PelqaStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QPolygon>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Pelqa::Style {

QColor ownExtendedColor(const PelqaStyle& style, int role, const QColor& fallback)
{
    return extendedColor(*style.extendedPalette(), role, fallback);
}

QColor toolButtonHighlight(const PelqaStyle& style, const QPalette& palette)
{
    return ownExtendedColor(style, ToolButtonHighlight, palette.color(QPalette::Dark));
}

CheckedSquareColours checkedSquareColours(const PelqaStyle& style, const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = toolButtonHighlight(style, palette);
    // Both colours mix the same two inputs in the same order and differ only in weight: 85 for the
    // fill, 40 for the edge.
    return {mixColors(window, highlight, 85), mixColors(window, highlight, 40)};
}

ArrowDirection arrowDirection(Qt::ArrowType type)
{
    switch (type) {
    case Qt::DownArrow: return ArrowDirection::Down;
    case Qt::LeftArrow: return ArrowDirection::Left;
    case Qt::RightArrow: return ArrowDirection::Right;
    default: return ArrowDirection::Up;
    }
}

void drawLineArrow(QPainter* painter, QPoint centre, int tip, int count, ArrowDirection direction)
{
    int dx = 0;
    int dy = 0;
    switch (direction) {
    case ArrowDirection::Left: dx = -1; break;
    case ArrowDirection::Right: dx = 1; break;
    case ArrowDirection::Up: dy = -1; break;
    case ArrowDirection::Down: dy = 1; break;
    }
    for (int k = 0; k < count; ++k) {
        // Line k stands k pixels back from the tip and spans 2k + 1 pixels across.
        const int along = tip - k;
        const QPoint mid(centre.x() + along * dx, centre.y() + along * dy);
        // The offset is perpendicular to the direction: horizontal for Up and Down, vertical for
        // Left and Right.
        const QPoint across(dy != 0 ? k : 0, dx != 0 ? k : 0);
        painter->drawLine(mid - across, mid + across);
    }
}

void drawIndicatorArrow(const PelqaStyle& style, QStyle::PrimitiveElement element,
                        const QStyleOption& option, QPainter* painter, bool cornerVariant)
{
    const QRect& r = option.rect;
    if (r.width() < 2 || r.height() < 2)
        return;
    const int size = std::min(r.width(), r.height());
    // The key holds everything the pixels depend on, including the style's class name, so
    // subclasses with other colours keep their own entries.
    const QString key = QString::asprintf(
        "%s-%s-%d-%d-%d-%lld%d", "$pelqa_ia", style.metaObject()->className(),
        static_cast<int>(option.state), static_cast<int>(element), size,
        static_cast<long long>(option.palette.cacheKey()), cornerVariant ? 1 : 0);
    QPixmap arrow;
    if (!QPixmapCache::find(key, &arrow)) {
        // Example: size 15 gives half 7, a 14 by 14 image and an inset b of 3. Odd sizes lose a
        // pixel. The Up triangle (3,7), (7,3), (11,7) has bounding-box centre (7,5), so it moves
        // by (−1,1) and centres on (6,6).
        const int half = size / 2;
        const int q = 2 * half;
        const int b = size / 5;
        QImage image(q, q, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPolygon triangle;
        switch (element) {
        case QStyle::PE_IndicatorArrowUp:
            triangle << QPoint(b, half) << QPoint(half, b) << QPoint(q - b, half);
            break;
        case QStyle::PE_IndicatorArrowLeft:
            triangle << QPoint(b, half) << QPoint(half, b) << QPoint(half, q - b);
            break;
        case QStyle::PE_IndicatorArrowRight:
            triangle << QPoint(q - b, half) << QPoint(half, b) << QPoint(half, q - b);
            break;
        default:
            // The corner variant is a right-angled triangle filling the lower-right corner instead
            // of a centred down-pointing one.
            if (cornerVariant)
                triangle << QPoint(b, q - b) << QPoint(q - b, b) << QPoint(q - b, q - b);
            else
                triangle << QPoint(b, half) << QPoint(half, q - b) << QPoint(q - b, half);
            break;
        }
        const QPoint c = triangle.boundingRect().center();
        triangle.translate(half - c.x() - 1, half - c.y() - 1);

        const bool enabled = option.state & QStyle::State_Enabled;
        const bool lit = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
        const QColor highlighted = option.palette.color(QPalette::HighlightedText);
        QColor colour = lit ? ownExtendedColor(style, IndicatorArrowHidhlight, highlighted)
                            : ownExtendedColor(style, IndicatorArrowBase, option.palette.color(QPalette::Dark));
        if (!enabled)
            colour = ownExtendedColor(style, IndicatorArrowDisabled, highlighted);
        {
            QPainter p(&image);
            p.setPen(colour);
            p.setBrush(colour);
            p.drawPolygon(triangle);
            // Only an enabled, unlit corner arrow gets a shadow. It runs along the edge from the
            // triangle's first point to its second, which on the Down corner triangle is the
            // slanted side.
            if (enabled && !lit && cornerVariant) {
                p.setPen(ownExtendedColor(style, IndicatorArrowShadow, option.palette.color(QPalette::Dark)));
                p.drawLine(triangle.point(0), triangle.point(1));
            }
        }
        arrow = QPixmap::fromImage(image);
        QPixmapCache::insert(key, arrow);
    }
    // The image is 2·half wide, so with an odd size it is one pixel short of size. The offsets
    // centre size, not the image, in the rectangle.
    painter->drawPixmap(r.x() + (r.width() - size) / 2, r.y() + (r.height() - size) / 2, arrow);
}

QImage gripTile(const char* name, const QColor& corner, const QColor& light)
{
    // Only an application style that is a PelqaStyle supplies a resource path; with any other
    // style, just the built-in resource is tried.
    const auto* appStyle = qobject_cast<const PelqaStyle*>(QApplication::style());
    QImage tile;
    if (appStyle)
        tile.load(appStyle->resourcePath() + QLatin1String(name));
    if (tile.isNull())
        tile.load(QStringLiteral(":/Styles/PelqaStyle/") + QLatin1String(name));
    if (tile.isNull())
        return tile;
    // The indexed format makes the colour table the tile's palette, so rewriting entries 1 to 3
    // recolours every pixel that uses them. Entry 0 and any entries past 3 keep the file's
    // colours, and setColorCount makes sure entry 3 exists.
    if (tile.format() != QImage::Format_Indexed8)
        tile = tile.convertToFormat(QImage::Format_Indexed8);
    if (tile.colorCount() < 4)
        tile.setColorCount(4);
    QColor first = corner;
    first.setAlpha(170);
    tile.setColor(1, first.rgba());
    tile.setColor(2, mixColors(first, light, 50).rgba());
    tile.setColor(3, light.rgba());
    return tile;
}

QImage textGlow(const QImage& text, int radius, const QColor& colour)
{
    const int w = text.width();
    const int h = text.height();
    QImage glow(w, h, QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    // A non-positive radius or an empty image yields the fully transparent image, with no glow.
    if (radius <= 0 || w <= 0 || h <= 0)
        return glow;
    const QImage source = text.convertToFormat(QImage::Format_ARGB32);
    // Squared distance to the nearest covered pixel, taken in two passes: per row the horizontal
    // distance to the nearest covered pixel (at most radius away), then per pixel the smallest
    // dy² + dx² over the rows within radius. Exact, and linear in the radius rather than square.
    const int none = radius + 1;
    // `none` means no covered pixel within reach. The starting values of `last` lie far enough
    // outside the row that x − last and last − x clamp to `none` until a covered pixel (alpha
    // above 20) is met.
    std::vector<int> across(static_cast<size_t>(w) * h, none);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        int* row = &across[static_cast<size_t>(y) * w];
        int last = -none - 1;
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) > 20)
                last = x;
            row[x] = std::min(none, x - last);
        }
        last = w + none + 1;
        for (int x = w - 1; x >= 0; --x) {
            if (qAlpha(line[x]) > 20)
                last = x;
            row[x] = std::min(row[x], std::min(none, last - x));
        }
    }
    const int limit = (radius + 1) * (radius + 1);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A covered pixel has distance 0 and stays transparent, so the glow never tints the
            // text itself.
            if (across[static_cast<size_t>(y) * w + x] == 0)
                continue; // on the text itself
            int best = limit;
            for (int yy = std::max(0, y - radius); yy <= std::min(h - 1, y + radius); ++yy) {
                const int dx = across[static_cast<size_t>(yy) * w + x];
                if (dx <= radius)
                    best = std::min(best, dx * dx + (yy - y) * (yy - y));
            }
            if (best >= limit)
                continue;
            // The glow is a ring that is strongest halfway out. With radius 3, limit is 16. best 1
            // gives sqrt 0.25, t 0.5 and alpha 32; best 2 gives about 64; best 4 gives t 0 and
            // alpha 128; best 9 gives 32 again; 16 or more is skipped.
            const double t = std::abs(0.5 - std::sqrt(double(best) / limit)) * 2.0;
            const int alpha = qRound((1.0 - t) * (1.0 - t) * 128.0);
            out[x] = qRgba(colour.red(), colour.green(), colour.blue(), alpha);
        }
    }
    return glow;
}

} // namespace Pelqa::Style
