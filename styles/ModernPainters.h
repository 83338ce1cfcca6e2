#pragma once
// Painting pieces of ModernStyle that several of its elements share: the focus colour and
// ring, antialiased rounded rectangles, the rounded frame fills, the arrow images. GUI thread
// only.

#include <QBrush>
#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QStyleOption;
class QWidget;

namespace Pelqa::Style {

class ModernStyle;

// The colour of keyboard focus (OnKeyBoardFocusColor of the style's palette).
QColor focusColour(const ModernStyle& style);

// r shrunk by half a pen width on every side, so a pen of that width stays inside r.
QRectF insetByPen(const QRect& r, double penWidth);

// A rounded rectangle with both radii `radius` (absolute), antialiased while it is drawn.
void drawRoundedRect(QPainter* painter, const QRectF& rect, double radius);

// The fill of a frame of the shapes "RoundedBox" (none: Qt::NoBrush), "RoundedFill"
// (Midlight) and "RoundedFillBack" (Window); nothing for any other shape (a square frame).
std::optional<QBrush> roundedFrameFill(const QStyleOption& option, const QWidget* widget);

// The installed style's combo-box arrow image for "normal", "checked" or "disabled", and the
// factor it is lightened by (the grey skin's arrows are drawn lighter).
QString arrowImagePath(const char* state);
int arrowFactor();

// The ring around a complex control that has keyboard focus; nothing without focus.
void drawFocusRing(const ModernStyle& style, const QStyleOption& option, QPainter* painter);

} // namespace Pelqa::Style
