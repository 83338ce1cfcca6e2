#pragma once
// Painting helpers shared by the styles' drawing code.

#include <QBrush>
#include <QColor>
#include <QPen>
#include <QRegion>
#include <QStyleOption>

class QPainter;
class QWidget;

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

// ---- Derived colours: each is named here once and computed in one place. ----

// The outline colour of most frames: Midlight of the Active group, whatever the option's group.
inline QColor activeMidlight(const QStyleOption& option)
{
    return option.palette.color(QPalette::Active, QPalette::Midlight);
}

// The dark outline of status-bar items, header sections, lit menu-bar items and tool-box tabs:
// the window colour 78 % darker.
inline QColor windowOutline(const QPalette& palette)
{
    return palette.color(QPalette::Window).darker(178);
}

// The shade of grips, tool-bar edges and separators: halfway between the widget's own
// background (the window colour without a widget) and windowOutline.
QColor gripShade(const QStyleOption& option, const QWidget* widget);

// How much a hovered part is lightened: more while it is also pressed or on.
inline int hoverLighterFactor(QStyle::State state)
{
    return (state & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110;
}

// Qt::TextShowMnemonic or Qt::TextHideMnemonic, as the proxy's SH_UnderlineShortcut says.
int mnemonicFlag(const QStyle& style, const QStyleOption* option, const QWidget* widget);

// Channel-wise (a × percent + b × (100 − percent)) / 100 in integers; alpha from a; the result is an RGB colour.
QColor mixColors(const QColor& a, const QColor& b, int percent);

} // namespace Pelqa::Style
