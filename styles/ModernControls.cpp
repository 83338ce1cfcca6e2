// ModernStyle's control elements: push-button labels, rounded tabs, menu and menu-bar items,
// header sections, the scroll-bar slider, combo-box labels and shaped frames.

#include "styles/ExtendedColorRole.h"
#include "styles/ModernDrawing.h"
#include "styles/ModernPainters.h"
#include "styles/ModernStyle.h"
#include "styles/PaintHelpers.h"
#include "styles/PanelPainters.h"
#include "styles/PelqaPainters.h"
#include "styles/StyleGeometry.h"
#include "styles/StyleShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QTextOption>
#include <qdrawutil.h>

namespace Pelqa::Style {
namespace {

// Centres the icon and the text as one group inside the label rectangle, then narrows the text
// rectangle to the part beyond the icon. For example, a 100-pixel-wide rectangle with a 16-pixel
// icon and 40 pixels of text gives a group of 16 + 4 + 40 = 60, an offset of 20, the icon at left
// + 20 and the text starting at left + 41.
void drawPushButtonLabel(const ModernStyle& style, const QStyleOptionButton& button, QPainter* painter,
                         const QWidget* widget)
{
    const QStyle::State s = button.state;
    const bool enabled = s & QStyle::State_Enabled;
    // The label area is raised by one pixel relative to the button rectangle.
    QRect text = button.rect.adjusted(0, -1, 0, 0);
    // Buttons with a menu give up the indicator's width on the right, so the label never runs
    // under the arrow.
    if (button.features & QStyleOptionButton::HasMenu)
        text.setRight(text.right() - style.pixelMetric(QStyle::PM_MenuButtonIndicator, &button, widget));
    // The flags are built before the text is measured so that a word-wrapped label is measured the
    // same way it will be drawn.
    int flags = Qt::AlignVCenter | mnemonicFlag(style, &button, widget);
    if (hasShape(widget, Shape::PushWrapText))
        flags |= Qt::TextWordWrap;
    if (!button.icon.isNull()) {
        // A disabled button always gets the Disabled icon; otherwise focus selects Active, and the
        // checked state picks the On or Off variant.
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : (s & QStyle::State_HasFocus) ? QIcon::Active : QIcon::Normal;
        const QPixmap pixmap = button.icon.pixmap(button.iconSize, mode, (s & QStyle::State_On) ? QIcon::On : QIcon::Off);
        // Dividing by the device pixel ratio gives the icon's size in logical pixels; the floor of
        // 1.0 keeps ratios below one from enlarging the icon.
        const double ratio = std::max(1.0, pixmap.devicePixelRatio());
        const int iconWidth = static_cast<int>(pixmap.width() / ratio);
        const int iconHeight = static_cast<int>(pixmap.height() / ratio);
        const int textWidth = button.text.isEmpty() ? 0 : button.fontMetrics.boundingRect(text, flags, button.text).width();
        // The 4-pixel gap counts only when there is text, so an icon-only button centres the icon
        // alone.
        const int total = iconWidth + (button.text.isEmpty() ? 0 : 4 + textWidth);
        const int offset = (text.width() - total) / 2;
        const bool rtl = button.direction == Qt::RightToLeft;
        // In right-to-left layouts the group is mirrored: the icon sits at the right end of the
        // centred group and the text lies to its left.
        const int iconLeft = rtl ? text.right() - offset - iconWidth + 1 : text.left() + offset;
        painter->drawPixmap(iconLeft, text.top() + (text.height() - iconHeight) / 2, pixmap);
        // The text is aligned towards the icon so the pair stays together, leaving the centring
        // done above intact.
        if (rtl) {
            text.setRight(iconLeft - 4);
            flags |= Qt::AlignRight;
        } else {
            text.setLeft(iconLeft + iconWidth + 5);
            flags |= Qt::AlignLeft;
        }
    } else {
        // Without an icon, centring is left entirely to the text alignment.
        flags |= Qt::AlignHCenter;
    }
    // Hovered, checked or pressed buttons switch to the HighlightedText role, but only while
    // enabled; disabled buttons always use ButtonText.
    const bool lit = enabled && (s & (QStyle::State_MouseOver | QStyle::State_On | QStyle::State_Sunken));
    style.proxy()->drawItemText(painter, text, flags, button.palette, enabled, button.text,
                                lit ? QPalette::HighlightedText : QPalette::ButtonText);
}

// Unselected tabs are passed through to the shape and label elements unchanged; the selected tab
// is drawn in a heavier font with its text elided again to that font's wider metrics.
void drawTab(const ModernStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    if (!(tab.state & QStyle::State_Selected)) {
        style.drawControl(QStyle::CE_TabBarTabShape, &tab, painter, widget);
        style.drawControl(QStyle::CE_TabBarTabLabel, &tab, painter, widget);
        return;
    }
    // The saver brackets the font change so the heavier weight stays inside this tab.
    const PainterStateSaver saver(painter, true);
    QFont font = painter->font();
    font.setWeight(75);
    painter->setFont(font);
    QStyleOptionTab copy = tab;
    // Only a real QTabBar supplies the text to elide, taken from the bar's current index; without
    // one the option's text is drawn as given.
    if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
        // The elision width is the text sub-rectangle of the unmodified option.
        const QRect textRect = style.subElementRect(QStyle::SE_TabBarTabText, &tab, widget);
        copy.text = QFontMetrics(font).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                  textRect.width());
    }
    style.drawControl(QStyle::CE_TabBarTabShape, &copy, painter, widget);
    style.drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
}

// Draws a tab body rounded on its outer side with a line along the edge facing the bar; colours
// come from extended roles with palette fallbacks.
void drawTabShape(const ModernStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const QPalette& pal = tab.palette;
    const QColor line = ownExtendedColor(style, TabLineHighlight, pal.color(QPalette::Dark));
    const QColor shadow = ownExtendedColor(style, TabLineShadow, pal.color(QPalette::Light));
    const QColor fill = ownExtendedColor(style, TabShadow, pal.color(QPalette::Mid));
    // A valid QColor in the widget's ActiveTabColor property overrides the extended colour used
    // for the selected tab.
    const QVariant own = widget ? widget->property("ActiveTabColor") : QVariant();
    const QColor active = own.isValid() && own.value<QColor>().isValid()
                              ? own.value<QColor>()
                              : ownExtendedColor(style, ActiveTabHeaderColor, pal.color(QPalette::Dark));
    const bool selected = tab.state & QStyle::State_Selected;

    const PainterStateSaver saver(painter, false);
    // Clipping to the tab's own rectangle keeps the widened body from painting into the neighbour.
    painter->setClipRect(tab.rect);
    // Every tab but the last reaches one pixel under its neighbour, so the rounded corners of
    // neighbours meet without a gap.
    const int e = tab.position == QStyleOptionTab::End ? 0 : 1;
    // For each orientation, the edge facing the bar is pulled in by one pixel and the far end
    // grows by the overlap amount.
    QRect r = tab.rect;
    enum class Side { North, South, West, East } side = Side::North;
    switch (tab.shape) {
    case QTabBar::RoundedSouth: case QTabBar::TriangularSouth:
        side = Side::South; r.adjust(0, 1, e, 0); break;
    case QTabBar::RoundedWest: case QTabBar::TriangularWest:
        side = Side::West; r.adjust(0, 0, -1, e); break;
    case QTabBar::RoundedEast: case QTabBar::TriangularEast:
        side = Side::East; r.adjust(1, 0, 0, e); break;
    default:
        r.adjust(0, 0, e, -1); break;
    }
    // The selected tab is outlined in the highlight line colour and filled with the active colour;
    // the others use the shadow outline and the plain tab fill.
    painter->setPen(selected ? line : shadow);
    painter->setBrush(selected ? active : fill);
    // The antialiasing hint is saved and restored by hand, because the base line below must be
    // drawn without it.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts a one-pixel outline on pixel centres so it renders crisp; the
    // width and height shrink by one to match.
    const QRectF body(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1);
    // For example, at a style scale of 1.5 the corners get a radius of 6 pixels.
    const double radius = 4 * style.scale();
    // Rounded on the outer side only: the half towards the bar is squared off.
    QPainterPath path;
    // Winding fill unions the rounded rectangle with the square half, and simplified() merges them
    // into one outline, so no seam is stroked across the middle.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(body, radius, radius);
    const double x = body.x(), y = body.y(), w = body.width(), h = body.height();
    switch (side) {
    case Side::North: path.addRect(x, y + h / 2, w, h - h / 2); break;
    case Side::South: path.addRect(x, y, w, h / 2); break;
    case Side::West: path.addRect(x + w / 2, y, w - w / 2, h); break;
    case Side::East: path.addRect(x, y, w / 2, h); break;
    }
    painter->drawPath(path.simplified());
    painter->setRenderHint(QPainter::Antialiasing, antialiased);

    // The base line runs along the edge that faces the bar, on the adjusted rectangle.
    QLine base;
    switch (side) {
    case Side::North: base = QLine(r.left(), r.bottom(), r.right(), r.bottom()); break;
    case Side::South: base = QLine(r.left(), r.top(), r.right(), r.top()); break;
    case Side::West: base = QLine(r.right(), r.top(), r.right(), r.bottom()); break;
    case Side::East: base = QLine(r.left(), r.top(), r.left(), r.bottom()); break;
    }
    // On the selected tab the base line is shortened by one pixel at each end and drawn in the
    // fill colour, so the tab appears open towards the pane.
    if (selected) {
        const bool horizontal = base.y1() == base.y2();
        base = horizontal ? QLine(base.x1() + 1, base.y1(), base.x2() - 1, base.y2())
                          : QLine(base.x1(), base.y1() + 1, base.x2(), base.y2() - 1);
    }
    // Width 0 makes a cosmetic one-pixel pen at any transform.
    painter->setPen(QPen(selected ? active : line, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->drawLine(base);
}

// Vertical tabs are drawn by rotating the painter: east tabs turn clockwise about the right edge
// and west tabs counter-clockwise about the bottom, and the saver undoes the transform afterwards.
void drawTabLabel(const ModernStyle& style, const QStyleOptionTab& tab, QPainter* painter, const QWidget* widget)
{
    const PainterStateSaver saver(painter, true);
    const QRect& r = tab.rect;
    if (tab.shape == QTabBar::RoundedEast || tab.shape == QTabBar::TriangularEast) {
        painter->translate(r.right() + 1, r.top());
        painter->rotate(90);
    } else if (tab.shape == QTabBar::RoundedWest || tab.shape == QTabBar::TriangularWest) {
        painter->translate(r.left(), r.bottom() + 1);
        painter->rotate(-90);
    }
    // The icon and text rectangles come from modernTabLayout, and the icon is drawn at the
    // top-left of its rectangle.
    const TabLayout layout = modernTabLayout(style, &tab, widget);
    const bool enabled = tab.state & QStyle::State_Enabled;
    const bool selected = tab.state & QStyle::State_Selected;
    if (!tab.icon.isNull())
        painter->drawPixmap(layout.icon.topLeft(), tab.icon.pixmap(tab.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                                   selected ? QIcon::On : QIcon::Off));
    // The text rectangle is raised 3 pixels. Selected tabs use HighlightedText and others
    // WindowText.
    style.drawItemText(painter, layout.text.adjusted(0, -3, 0, 0), Qt::AlignCenter | mnemonicFlag(style, &tab, widget),
                       tab.palette, enabled, tab.text, selected ? QPalette::HighlightedText : QPalette::WindowText);
}

// Paints the background for any option, but the label only when the option is a menu-item option.
void drawMenuBarItem(const ModernStyle& style, const QStyleOption& option, QPainter* painter)
{
    const QStyle::State s = option.state;
    const bool lit = (s & QStyle::State_Selected) && (s & QStyle::State_Enabled);
    const QRect& r = option.rect;
    const PainterStateSaver saver(painter, false);
    // A selected, enabled item gets a rounded highlight with a 4-pixel radius scaled by the style;
    // every other item is filled flat with the Window brush.
    if (lit) {
        painter->setPen(option.palette.color(QPalette::Highlight));
        painter->setBrush(option.palette.brush(QPalette::Highlight));
        drawRoundedRect(painter, QRectF(r), 4 * style.scale());
    } else {
        painter->fillRect(r, option.palette.brush(QPalette::Window));
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
    // Without a menu-item option there is no text to draw, so only the background is painted.
    if (!item)
        return;
    // Pressed, checked or hovered items also take the selected text colour. The NoRole role below
    // makes drawItemText keep this pen.
    const bool hot = lit || (s & (QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver));
    painter->setPen(hot ? ownExtendedColor(style, TabSelectedTextColor, Qt::black) : option.palette.color(QPalette::Text));
    // The 5-pixel side inset scales with the style, so text never touches the highlight's rounded
    // ends.
    const int inset = style.scaledInt(5);
    style.drawItemText(painter, r.adjusted(inset, 0, -inset, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                       option.palette, s & QStyle::State_Enabled, item->text, QPalette::NoRole);
}

// Draws each header section as two nested outlines in the window border colour over the window
// base fill, or as a flat cell when the parent sets noDownBorder.
void drawHeaderSection(const ModernStyle& style, const QStyleOptionHeader& header, QPainter* painter,
                       const QWidget* widget)
{
    const QColor line = ownExtendedColor(style, WindowBorder, Qt::black);
    const QColor fill = ownExtendedColor(style, WindowBase, Qt::black);
    const QRect& r = header.rect;
    const bool horizontal = header.orientation == Qt::Horizontal;
    // A horizontal section that has neighbours is pulled one pixel to the left so adjacent
    // sections share a border column; a lone section is not shifted.
    const int c = horizontal && header.position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
    // For example, a horizontal middle section at (10,0)–(59,19) gives a body of (9,0)–(58,18).
    // Vertical sections are raised one pixel instead.
    const QRect body(QPoint(r.left() - c, r.top() - (horizontal ? 0 : 1)), QPoint(r.right() - 1, r.bottom() - 1));
    const PainterStateSaver saver(painter, false);
    painter->setBrush(fill);
    // With noDownBorder on the parent, the body outline matches its fill and only a bottom line
    // below the body and a right-edge line are drawn.
    if (parentFlag(widget, "noDownBorder")) {
        painter->setPen(fill);
        painter->drawRect(body);
        painter->setPen(line);
        painter->drawLine(body.left(), body.bottom() + 1, body.right(), body.bottom() + 1);
        painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        return;
    }
    painter->setPen(line);
    painter->drawRect(body);
    // The inner outline sits one pixel inside the body on every side, giving a two-pixel border.
    painter->drawRect(QRect(QPoint(r.left() + 1 - c, r.top() + (horizontal ? 1 : 0)), QPoint(r.right() - 2, r.bottom() - 2)));
}

// Draws the slider as a pill inset from the groove, filled with the Shadow colour and lightened
// while hovered.
void drawScrollBarSlider(const ModernStyle& style, const QStyleOptionSlider& bar, QPainter* painter,
                         const QWidget* widget)
{
    const QStyle::State s = bar.state;
    QColor fill = bar.palette.color(QPalette::Shadow);
    if (s & QStyle::State_MouseOver)
        fill = fill.lighter(hoverLighterFactor(s));
    const PainterStateSaver saver(painter, false);
    painter->setPen(ownExtendedColor(style, SliderFrame, bar.palette.color(QPalette::Active, QPalette::Mid)));
    painter->setBrush(fill);
    const QRect& r = bar.rect;
    const double sc = style.scale();
    QRect body;
    double across = 0;
    double along = 0;
    if (bar.orientation == Qt::Horizontal) {
        // Horizontal sliders are inset 3 pixels at the ends and 2 at top and bottom; noDownBorder
        // on the widget reduces the bottom inset to 1.
        body = QRect(QPoint(r.left() + 3, r.top() + 2), QPoint(r.right() - 3, r.bottom() - (widgetFlag(widget, "noDownBorder") ? 1 : 2)));
        across = 2 * sc;
        along = 90 * sc;
    } else {
        // The noScrollLeftBorder and noScrollRightBorder flags each cut one side's inset from 2 to
        // 1.
        const bool noLeft = widgetFlag(widget, "noScrollLeftBorder");
        const bool noRight = widgetFlag(widget, "noScrollRightBorder");
        const int left = noLeft ? 1 : 2;
        const int right = noRight ? 1 : 2;
        body = QRect(QPoint(r.left() + left, r.top() + 3), QPoint(r.right() - right, r.bottom() - 3));
        across = 90 * sc;
        along = 2 * sc;
    }
    // Radii beyond half the side round the ends fully.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The horizontal slider takes a small x radius and a large y radius, and the vertical slider
    // the reverse, both scaled by the style.
    painter->drawRoundedRect(QRectF(body), across, along);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

// Draws the combo box's current icon and text, clipped to the edit field so nothing spills onto
// the arrow.
void drawComboBoxLabel(const ModernStyle& style, const QStyleOptionComboBox& combo, QPainter* painter,
                       const QWidget* widget)
{
    const PainterStateSaver saver(painter, false);
    QRect edit = style.proxy()->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, widget);
    painter->setClipRect(edit);
    const bool enabled = combo.state & QStyle::State_Enabled;
    if (!combo.currentIcon.isNull()) {
        const QPixmap pixmap = combo.currentIcon.pixmap(combo.iconSize, enabled ? QIcon::Normal : QIcon::Disabled);
        const int iconWidth = static_cast<int>(pixmap.width() / std::max(1.0, pixmap.devicePixelRatio()));
        const QRect iconRect = QStyle::alignedRect(combo.direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(iconWidth + 4, edit.height()), edit);
        // Editable combos paint the slot with the Window brush first, behind the icon.
        if (combo.editable)
            painter->fillRect(iconRect, combo.palette.brush(QPalette::Window));
        style.proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);
        const QRect before = edit;
        // The field moves past the icon slot and is intersected with its old extent. For example,
        // a field from x 0 to 99 with a 16-pixel icon keeps x 20 to 99.
        edit.translate(combo.direction == Qt::RightToLeft ? -(iconWidth + 4) : iconWidth + 4, 0);
        edit &= before;
    }
    // Editable combos and fields narrower than 9 pixels draw no text here.
    if (combo.editable || edit.width() < 9)
        return;
    if (combo.currentText.isEmpty()) {
        // Empty text shows the widget's PlaceholderText property, if set, centred in the disabled
        // WindowText colour.
        const QString placeholder = widget ? widget->property("PlaceholderText").toString() : QString();
        if (placeholder.isEmpty())
            return;
        painter->setPen(combo.palette.color(QPalette::Disabled, QPalette::WindowText));
        style.proxy()->drawItemText(painter, edit.translated(1, 0), QStyle::visualAlignment(combo.direction, Qt::AlignCenter),
                                    combo.palette, true, placeholder, QPalette::NoRole);
        return;
    }
    // Hover, press or an open popup on an enabled combo switches to the selected text colour;
    // otherwise the painter's current pen is used.
    if (enabled && (combo.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On)))
        painter->setPen(ownExtendedColor(style, TabSelectedTextColor, Qt::black));
    const bool left = widgetFlag(widget, "leftTextAlign");
    // The field is translated rather than shrunk, so its right end shifts too; the clip still
    // bounds what is drawn.
    edit.translate(left ? 5 : 1, 0);
    // Elision uses the widget's font metrics when a widget exists, so the text fits the font it is
    // drawn with.
    const QFontMetrics metrics = widget ? widget->fontMetrics() : combo.fontMetrics;
    const QString text = metrics.elidedText(combo.currentText, Qt::ElideRight, edit.width());
    style.proxy()->drawItemText(painter, edit,
                                QStyle::visualAlignment(combo.direction, left ? Qt::AlignLeft | Qt::AlignVCenter
                                                                              : Qt::AlignCenter),
                                combo.palette, enabled, text, QPalette::NoRole);
}

// Draws QFrame shapes with Qt's shade helpers, using widths scaled by the style unless the widget
// sets IgnoreScale.
void drawShapedFrame(const ModernStyle& style, const QStyleOptionFrame& frame, QPainter* painter,
                     const QWidget* widget)
{
    const double s = widgetFlag(widget, "IgnoreScale") ? 1.0 : style.scale();
    // qRound rounds half up, so a width of 1 at scale 1.5 becomes 2 pixels.
    const int lw = qRound(frame.lineWidth * s);
    const int mw = qRound(frame.midLineWidth * s);
    const QRect& r = frame.rect;
    // The shade helpers carry on with negative sizes and widths; a frame too small to hold its
    // lines draws nothing.
    if (r.width() <= 0 || r.height() <= 0 || lw < 0 || mw < 0)
        return;
    const QColor plain = activeMidlight(frame);
    const bool sunken = frame.state & QStyle::State_Sunken;
    // A frame counts as shaded when it is either sunken or raised; otherwise it is drawn plain in
    // the active midlight colour.
    const bool shaded = frame.state & (QStyle::State_Sunken | QStyle::State_Raised);
    const PainterStateSaver saver(painter, false);
    switch (frame.frameShape) {
    case QFrame::Box:
        if (shaded)
            qDrawShadeRect(painter, r, frame.palette, sunken, lw, mw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::Panel:
        // When roundedFrameFill yields a brush, the panel is drawn rounded with a 6-pixel radius
        // scaled by the style; a NoBrush fill is passed as null.
        if (const auto fill = roundedFrameFill(frame, widget)) {
            const int shadow = sunken ? QFrame::Sunken : (frame.state & QStyle::State_Raised) ? QFrame::Raised : QFrame::Plain;
            qDrawStylePanel(painter, r, frame.palette, shadow, lw, fill->style() == Qt::NoBrush ? nullptr : &*fill,
                            qRound(6 * style.scale()));
        } else if (shaded) {
            qDrawShadePanel(painter, r, frame.palette, sunken, lw);
        } else {
            qDrawPlainRect(painter, r, plain, lw);
        }
        break;
    case QFrame::WinPanel:
        if (shaded)
            qDrawWinPanel(painter, r, frame.palette, sunken);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::StyledPanel:
        // Styled panels go to the widget's own style when a widget exists, otherwise to the proxy.
        if (widget)
            widget->style()->drawPrimitive(QStyle::PE_Frame, &frame, painter, widget);
        else
            style.proxy()->drawPrimitive(QStyle::PE_Frame, &frame, painter, widget);
        break;
    case QFrame::HLine:
    case QFrame::VLine: {
        const bool horizontal = frame.frameShape == QFrame::HLine;
        // With the Crutch flag the line uses the unscaled width, one pixel in from the top or left
        // edge.
        if (widgetFlag(widget, "Crutch")) {
            painter->setPen(QPen(plain, frame.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            if (horizontal)
                painter->drawLine(r.left(), r.top() + 1, r.right() + 1, r.top() + 1);
            else
                painter->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom() + 1);
            break;
        }
        // Otherwise the line runs through the middle. For example, a rectangle 5 pixels high with
        // top 0 draws at y 2, spanning one pixel past the right end.
        const QPoint p1 = horizontal ? QPoint(r.left(), r.top() + r.height() / 2) : QPoint(r.left() + r.width() / 2, r.top());
        const QPoint p2 = horizontal ? QPoint(r.right() + 1, p1.y()) : QPoint(p1.x(), r.bottom() + 1);
        if (shaded) {
            qDrawShadeLine(painter, p1, p2, frame.palette, sunken, lw, mw);
        } else if (!widgetFlag(widget, "needToHide")) {
            painter->setPen(QPen(plain, lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawLine(p1, p2);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace

// Returns true when the element counts as handled here, even when the option's type does not match
// and nothing is painted. False means the element was not drawn here.
bool drawModernControl(const ModernStyle& style, QStyle::ControlElement element, const QStyleOption* option,
                       QPainter* painter, const QWidget* widget)
{
    // With no option or painter, only custom elements are reported as handled.
    if (!option || !painter)
        return element >= QStyle::CE_CustomBase;
    switch (element) {
    case QStyle::CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
            drawPushButtonLabel(style, *button, painter, widget);
        return true;
    case QStyle::CE_TabBarTab:
    case QStyle::CE_TabBarTabShape:
    case QStyle::CE_TabBarTabLabel: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // Tab options older than version 3 are declined rather than drawn.
        if (!tab || tab->version < 3)
            return false;
        if (element == QStyle::CE_TabBarTab)
            drawTab(style, *tab, painter, widget);
        else if (element == QStyle::CE_TabBarTabShape)
            drawTabShape(style, *tab, painter, widget);
        else
            drawTabLabel(style, *tab, painter, widget);
        return true;
    }
    case QStyle::CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option); item && item->version >= 1) {
            // The menu item's separators use the menu-and-combo splitter colour; the other look
            // values are passed as they stand.
            const MenuItemLook look{ownExtendedColor(style, MenuAndComboboxSplittersColor, Qt::black), 2, false, 4};
            drawMenuItem(style, *item, painter, widget, look);
        }
        return true;
    case QStyle::CE_MenuBarItem:
        // Menu-bar items accept any option, because the background needs only the state, rectangle
        // and palette.
        drawMenuBarItem(style, *option, painter);
        return true;
    case QStyle::CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option))
            drawHeaderSection(style, *header, painter, widget);
        return true;
    case QStyle::CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            const PainterStateSaver saver(painter, false);
            // The header label uses the painter's current pen and font. It is left-aligned when
            // the parent sets noDownBorder and centred otherwise.
            painter->drawText(QRectF(header->rect), header->text,
                              QTextOption(parentFlag(widget, "noDownBorder") ? Qt::AlignLeft : Qt::AlignCenter));
        }
        return true;
    // The scroll-bar arrow buttons are reported drawn but paint nothing.
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine:
        return true;
    case QStyle::CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option); bar && bar->version >= 1)
            drawScrollBarSlider(style, *bar, painter, widget);
        return true;
    case QStyle::CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option); combo && combo->version >= 1)
            drawComboBoxLabel(style, *combo, painter, widget);
        return true;
    case QStyle::CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->version >= 3)
            drawShapedFrame(style, *frame, painter, widget);
        return true;
    default:
        break;
    }
    // Custom elements are numbered from one above CE_CustomBase, so CE_CustomBase + 1 reaches case
    // 1; CE_CustomBase itself returns false.
    if (element > QStyle::CE_CustomBase)
        return drawModernCustomControl(style, element - QStyle::CE_CustomBase, option, painter, widget);
    return false;
}

} // namespace Pelqa::Style
