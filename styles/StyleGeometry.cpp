#include "styles/StyleGeometry.h"

#include "styles/StyleShapes.h"

#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace Pelqa::Style {

bool isTriangularTab(QTabBar::Shape shape)
{
    return shape == QTabBar::TriangularNorth || shape == QTabBar::TriangularSouth
        || shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast
        || shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
}

bool isSouthTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

bool isComplexOption(const QStyleOption* option)
{
    return option && option->version >= 1 && option->type >= QStyleOption::SO_Complex;
}

int titleBarTextHeight(const QStyleOption* option, const QWidget* widget, int minimum)
{
    int spacing = minimum;
    if (widget)
        spacing = widget->fontMetrics().lineSpacing();
    else if (option)
        spacing = option->fontMetrics.lineSpacing();
    return std::max(spacing, minimum);
}

int scrollBarSliderLength(int minimum, int maximum, int pageStep, int length, int minLength)
{
    length = std::max(0, length);
    if (minimum == maximum)
        return length;
    const std::int64_t span = std::int64_t(maximum) - minimum;
    const std::int64_t page = std::max<std::int64_t>(0, pageStep);
    std::int64_t proportional = minLength;
    if (span > 0 && span <= (std::int64_t(1) << 30) - 1)
        proportional = page * length / (span + page);
    return static_cast<int>(std::min<std::int64_t>(length, std::max<std::int64_t>(minLength, proportional)));
}

QString toolButtonShape(const QWidget* widget)
{
    QString shape = widgetShape(widget);
    if (shape.isEmpty() && widget)
        shape = widgetShape(widget->parentWidget());
    return shape;
}

} // namespace Pelqa::Style
