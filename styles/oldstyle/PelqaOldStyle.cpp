#include "styles/oldstyle/PelqaOldStyle.h"

#include "styles/StyleResources.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOptionSlider>

#include <algorithm>

namespace Pelqa::Style {

namespace {

constexpr const char* handleSkin = "skin/slider_brush.png";
constexpr const char* filledSkin = "skin/slider_blue_brush.png"; // groove left of the handle
constexpr const char* emptySkin = "skin/slider_grey_brush.png";  // groove right of the handle
constexpr const char* leftCapSkin = "skin/slider_left_brush.png";
constexpr const char* rightCapSkin = "skin/slider_right_brush.png";

} // namespace

PelqaOldStyle::PelqaOldStyle()
{
    setObjectName(QStringLiteral("PelqaOldStyle"));
    setProperty("ResourcePath", QStringLiteral(":/OldStyle/"));
    initStyleResources();
}

PelqaOldStyle::~PelqaOldStyle() = default;

QString PelqaOldStyle::resourcePath() const
{
    return property("ResourcePath").toString();
}

bool PelqaOldStyle::loadPixmap(const char* name, QPixmap& out) const
{
    const QString relative = QString::fromUtf8(name);
    // Cached under the full path: the relative name alone would meet another style's skin of
    // the same name in the process-wide cache.
    QStringList files{resourcePath() + relative};
    const QString fromProperty = property("ResourcePath").toString() + relative;
    if (fromProperty != files.front())
        files << fromProperty;
    for (const QString& file : files) {
        if (QPixmapCache::find(file, &out))
            return true;
        if (out.load(file)) {
            QPixmapCache::insert(file, out);
            return true;
        }
    }
    return false;
}

QSize PelqaOldStyle::skinSize(const char* name) const
{
    QPixmap pixmap;
    return loadPixmap(name, pixmap) ? pixmap.size() : QSize();
}

void PelqaOldStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    // Only the horizontal look was ever drawn; vertical sliders get their tick marks alone.
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QPixmap pixmap;

    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && horizontal) {
        // Filled from the groove's left edge to the handle, empty from the handle to the groove's
        // right edge; both clamped, so a handle at either end (or a groove that does not start
        // at 0) never gives a negative or overlong piece.
        const int handleLeft = std::clamp(handle.left(), groove.left(), groove.right() + 1);
        if (handleLeft > groove.left() && loadPixmap(filledSkin, pixmap))
            painter->drawPixmap(
                QRect(groove.left(), groove.top(), handleLeft - groove.left(), groove.height()), pixmap);
        if (handleLeft <= groove.right() && loadPixmap(emptySkin, pixmap))
            painter->drawPixmap(
                QRect(handleLeft, groove.top(), groove.right() - handleLeft + 1, groove.height()), pixmap);
        if (loadPixmap(leftCapSkin, pixmap))
            painter->drawPixmap(groove.topLeft(), pixmap);
        if (loadPixmap(rightCapSkin, pixmap))
            painter->drawPixmap(QPoint(groove.right() - 1, groove.top()), pixmap);
    }
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) {
        QStyleOptionSlider ticks(*slider);
        ticks.subControls = SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(CC_Slider, &ticks, painter, widget);
    }
    if ((slider->subControls & SC_SliderHandle) && handle.isValid() && horizontal &&
        loadPixmap(handleSkin, pixmap))
        painter->drawPixmap(handle.topLeft(), pixmap);
}

int PelqaOldStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    int value = -1;
    switch (metric) {
    case PM_SliderThickness: value = skinSize(handleSkin).height(); break;
    case PM_SliderControlThickness: value = skinSize(emptySkin).height(); break;
    case PM_SliderLength: value = skinSize(handleSkin).width(); break;
    case PM_SliderTickmarkOffset: return slider ? QProxyStyle::pixelMetric(metric, option, widget) : 0;
    case PM_SliderSpaceAvailable: {
        if (!slider)
            return 0;
        const int length = skinSize(handleSkin).width();
        if (length >= 0)
            value = (slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height()) -
                length;
        break;
    }
    default: break;
    }
    // A missing skin (and any metric the old look does not set) is the base style's.
    return value == -1 ? QProxyStyle::pixelMetric(metric, option, widget) : value;
}

QSize PelqaOldStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contentsSize, const QWidget* widget) const
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (type != CT_Slider || !slider)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const int offset = proxy()->pixelMetric(PM_SliderTickmarkOffset, option, widget);
    int thickness = proxy()->pixelMetric(PM_SliderThickness, option, widget);
    if (slider->tickPosition & QSlider::TicksAbove)
        thickness += offset;
    if (slider->tickPosition & QSlider::TicksBelow)
        thickness += offset;
    QSize size = contentsSize;
    if (slider->orientation == Qt::Horizontal)
        size.setHeight(thickness);
    else
        size.setWidth(thickness);
    return size;
}

int PelqaOldStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const
{
    // A click on the groove puts the handle there.
    if (hint == SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace Pelqa::Style
