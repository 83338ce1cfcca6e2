#pragma once
// Painting helpers of PelqaStyle: the pieces several elements draw (arrows, line arrows, tiled
// grips, the text glow). They paint what they are told; deciding what to draw stays with the
// element families. GUI thread only.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStyle>

class QPainter;
class QPalette;
class QStyleOption;
class QWidget;

namespace Pelqa::Style {

class PelqaStyle;

// A colour of the style's own extended palette, fallback when it lacks the role.
QColor ownExtendedColor(const PelqaStyle& style, int role, const QColor& fallback);

// The highlight of hovered and checked tool buttons (and checked menu icons): the style's
// ToolButtonHighlight, the palette's Dark where the style lacks it.
QColor toolButtonHighlight(const PelqaStyle& style, const QPalette& palette);

// The square behind a checked tool button or a checked menu icon: a fill and an edge mixed
// from the window colour and toolButtonHighlight.
struct CheckedSquareColours {
    QColor fill;
    QColor edge;
};
CheckedSquareColours checkedSquareColours(const PelqaStyle& style, const QPalette& palette);

enum class ArrowDirection { Left, Right, Up, Down };

// The direction of a Qt arrow type; Up for Qt::UpArrow and Qt::NoArrow.
ArrowDirection arrowDirection(Qt::ArrowType type);

// A triangle of `count` straight lines in the current pen: the tip is the point `tip` pixels
// from the centre in the direction; each further line is one pixel further back and one pixel
// longer on each side.
void drawLineArrow(QPainter* painter, QPoint centre, int tip, int count, ArrowDirection direction);

// The filled arrow of PE_IndicatorArrow*, cached in the process-wide pixmap cache per state,
// element, size, palette and variant. Draws nothing for a rectangle under 2 pixels either way.
// cornerVariant: the tool buttons' corner arrow for PE_IndicatorArrowDown.
void drawIndicatorArrow(const PelqaStyle& style, QStyle::PrimitiveElement element,
                        const QStyleOption& option, QPainter* painter, bool cornerVariant);

// An indexed-colour tile of the application style's skin directory (":/Styles/PelqaStyle/"
// when missing) with its colour-table entries 1 to 3 set to the grip colours made from
// `corner` and `light`. Null when neither directory has it.
QImage gripTile(const char* name, const QColor& corner, const QColor& light);

// The soft halo behind a hovered text-only button's text: transparent where the text image is
// covered, `colour` fading out over `radius` pixels around it.
QImage textGlow(const QImage& text, int radius, const QColor& colour);

} // namespace Pelqa::Style
