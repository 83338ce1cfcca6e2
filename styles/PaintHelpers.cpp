/*
 * Implements the painter scope guard and the colour helpers declared in the header. The guard
 * chooses its mode once, in the constructor: either QPainter's save/restore stack or a copy of
 * pen, brush and clip. The destructor undoes exactly that set. gripShade is built from
 * windowOutline and mixColors.
 */
#include "styles/PaintHelpers.h"

#include <QPainter>
#include <QWidget>

namespace Pelqa::Style {

PainterStateSaver::PainterStateSaver(QPainter* painter, bool fullState)
    : m_painter(painter), m_fullState(fullState)
{
    if (m_fullState) {
        m_painter->save();
        return;
    }
    m_pen = m_painter->pen();
    m_brush = m_painter->brush();
    // The flag is kept because a painter without clipping reports an empty region, and restoring
    // that region with clipping on would hide everything drawn afterwards.
    m_clipping = m_painter->hasClipping();
    if (m_clipping)
        m_clipRegion = m_painter->clipRegion();
}

PainterStateSaver::~PainterStateSaver()
{
    if (m_fullState) {
        m_painter->restore();
        return;
    }
    m_painter->setPen(m_pen);
    m_painter->setBrush(m_brush);
    if (m_clipping)
        m_painter->setClipRegion(m_clipRegion);
    else
        m_painter->setClipping(false);
}

QColor gripShade(const QStyleOption& option, const QWidget* widget)
{
    const QPalette& pal = option.palette;
    const QColor background = widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window);
    // Example: a background of 200,200,200 gives an outline of 112 per channel (200 × 100 / 178),
    // and mixing at 50 gives 156,156,156, with the background's alpha.
    return mixColors(background, windowOutline(pal), 50);
}

int mnemonicFlag(const QStyle& style, const QStyleOption* option, const QWidget* widget)
{
    return style.proxy()->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                                   : Qt::TextHideMnemonic;
}

QColor mixColors(const QColor& a, const QColor& b, int percent)
{
    const auto mix = [percent](int x, int y) { return (x * percent + y * (100 - percent)) / 100; };
    const QColor rgbA = a.toRgb();
    const QColor rgbB = b.toRgb();
    QColor mixed;
    mixed.setRgb(mix(rgbA.red(), rgbB.red()), mix(rgbA.green(), rgbB.green()),
                 mix(rgbA.blue(), rgbB.blue()), rgbA.alpha());
    return mixed;
}

} // namespace Pelqa::Style
