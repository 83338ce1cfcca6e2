#pragma once
// Choosing and installing the widget style, and the interface scale.
//
// Every scaled size is reversible: before a widget's minimum or maximum size, or a layout's
// margins or spacing, is scaled for the first time its unscaled value is kept in a dynamic
// property ("MinSizeScaled", "MarginsScaled", ...), and every later scaling starts from that
// value. The scale can change any number of times without drift. An object carrying
// "IgnoreScale" keeps its own sizes (its children are still scaled). GUI thread only.

#include <QString>

class QApplication;
class QLayout;
class QStyle;
class QWidget;

namespace Pelqa::Style {

// A designed size in pixels at `scale`: value × scale, truncated. Every size the kit scales,
// a style's metric or a widget's remembered size, goes through this one rounding.
inline int scaledInt(double value, double scale)
{
    return static_cast<int>(value * scale);
}

// A new style by its exact name ("PelqaStyle", "DarkStyle", "MidStyle", "ModernStyle",
// "ModernGray", "PelqaOldStyle"; any other name gives PelqaStyle).
// The caller owns it until it is installed.
QStyle* createStyle(const QString& name);

// Installs the style at the stored "UIScale" setting (the default scale when unset).
// Returns the style that is installed afterwards (see applyUIScale).
QStyle* applyUIScaleSetting(QStyle* style);

// Installs the style at the requested scale, capped by what the primary screen can show; a
// style that is not a PelqaStyle does not scale and is installed at 1.0.
// A request that is 0, negative, not a number or absurd gives the default scale. Qt ignores
// setStyle with the style already installed, so for that style a fresh one of the same kind is
// made and installed in its place (the old one is deleted); the return value is the style that
// is installed afterwards (a null style means a new PelqaStyle). The application takes
// ownership of it.
QStyle* applyUIScale(QStyle* style, double requestedScale);

// The scale the screen suggests, capped by its logical DPI (72 per unit).
double defaultUIScale();
// What the primary screen can show: min(height / 500, width / 900) of its virtual desktop,
// clamped to 1..3 and rounded to quarter steps (half steps above 2); 1.0 without a screen.
double screenUIScale();
// Rounds to quarter steps up to 2 and to half steps above.
double roundToScaleGrid(double scale);

// The scale of the installed application style; 1.0 when it is not a PelqaStyle.
double currentUIScale();

void scaleWidget(QWidget* widget, bool recursive, double scale);
void scaleLayout(QLayout* layout, double scale);
// scaleWidget with the installed PelqaStyle's scale; nothing under another style.
void scaleWidgetForStyle(QWidget* widget, bool recursive);
// The application font's pixel size: the unscaled size (kept in "FontSizeScaled", 12 when
// absent) times the current scale.
void applyFontSizeScaled(QApplication* application);

} // namespace Pelqa::Style
