#pragma once
// Painting helpers shared by the styles' drawing code.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRegion>
#include <QStyleOption>

class QPainter;

namespace Pelqa::Style {

// Puts the painter back as it was when the scope ends. The full form saves and restores the
// whole painter state (for drawing that changes the transformation, font or render hints);
// the light form only pen, brush and clip, which is all most elements touch and far cheaper.
class PainterStateSaver {
public:
    PainterStateSaver(QPainter* painter, bool fullState);
    ~PainterStateSaver();
    PainterStateSaver(const PainterStateSaver&) = delete;
    PainterStateSaver& operator=(const PainterStateSaver&) = delete;

private:
    QPainter* m_painter;
    bool m_fullState;
    QPen m_pen;
    QBrush m_brush;
    bool m_clipping = false;
    QRegion m_clipRegion;
};

// The outline colour of most frames: Midlight of the Active group, whatever the option's group.
inline QColor activeMidlight(const QStyleOption& option)
{
    return option.palette.color(QPalette::Active, QPalette::Midlight);
}

// Channel-wise (a × percent + b × (100 − percent)) / 100 in integers; alpha from a; the result is an RGB colour.
QColor mixColors(const QColor& a, const QColor& b, int percent);

} // namespace Pelqa::Style
