/*
 * Painting helpers that ModernStyle's elements share. The focus colour comes from the style's
 * extended colours, with black when the style does not set one. Rounded drawing switches
 * antialiasing on only for the call and then puts back the caller's setting. Frame fills and arrow
 * images are chosen from the widget's shape and from the object name of the application's
 * installed style, which may differ from the style passed in.
 */
#include "styles/ModernPainters.h"

#include "styles/ExtendedColorRole.h"
#include "styles/ModernStyle.h"
#include "styles/PaintHelpers.h"
#include "styles/PelqaPainters.h"
#include "styles/StyleShapes.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace Pelqa::Style {

QColor focusColour(const ModernStyle& style)
{
    return ownExtendedColor(style, OnKeyBoardFocusColor, Qt::black);
}

QRectF insetByPen(const QRect& r, double penWidth)
{
    // A 10 x 10 rect at the origin with pen width 2 becomes (1, 1, 8, 8).
    return QRectF(r.x() + penWidth / 2, r.y() + penWidth / 2, r.width() - penWidth, r.height() - penWidth);
}

void drawRoundedRect(QPainter* painter, const QRectF& rect, double radius)
{
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawRoundedRect(rect, radius, radius);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

std::optional<QBrush> roundedFrameFill(const QStyleOption& option, const QWidget* widget)
{
    // Checked in this order, so a widget with several of these shapes takes the first match.
    if (hasShape(widget, Shape::RoundedBox))
        return QBrush(Qt::NoBrush);
    if (hasShape(widget, Shape::RoundedFill))
        return option.palette.brush(QPalette::Midlight);
    if (hasShape(widget, Shape::RoundedFillBack))
        return option.palette.brush(QPalette::Window);
    return std::nullopt;
}

namespace {

QString installedStyleName()
{
    // Without an application style the name is empty, which leaves an empty directory segment in
    // the arrow path.
    return QApplication::style() ? QApplication::style()->objectName() : QString();
}

} // namespace

QString arrowImagePath(const char* state)
{
    return QStringLiteral(":/Styles/") + installedStyleName() + QStringLiteral("/components/arrow_down-")
        + QLatin1String(state) + QStringLiteral(".svg");
}

int arrowFactor()
{
    // Any other style name, or none at all, gives 100.
    return installedStyleName() == QLatin1String("ModernGray") ? 150 : 100;
}

void drawFocusRing(const ModernStyle& style, const QStyleOption& option, QPainter* painter)
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const PainterStateSaver saver(painter, false);
    const double opacity = painter->opacity();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    // Opacity and antialiasing are saved by hand and restored at the end, so the caller's settings
    // survive.
    painter->setOpacity(0.7);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(focusColour(style), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    const QRect& r = option.rect;
    // The 2-pixel pen, centred on a rect inset by 1, keeps the ring inside option.rect.
    painter->drawRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), 4 * style.scale(),
                             4 * style.scale());
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    painter->setOpacity(opacity);
}

} // namespace Pelqa::Style
