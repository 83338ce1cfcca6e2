#pragma once
// Geometry both style families share: tab shapes, option kinds, the scroll-bar slider length,
// the tool-button shape lookup. Pure functions of their arguments; GUI thread only where they
// read a widget.

#include <QString>
#include <QTabBar>

class QStyleOption;
class QWidget;

namespace Pelqa::Style {

bool isTriangularTab(QTabBar::Shape shape);
// West and east tabs are laid out turned on their side.
bool isVerticalTab(QTabBar::Shape shape);
bool isSouthTab(QTabBar::Shape shape);

// A complex option (QStyleOptionComplex or any type after it) of version 1 or more.
bool isComplexOption(const QStyleOption* option);

// Length of a scroll bar's slider along a track of `length` pixels: the page's share of the
// range plus page, at least minLength, at most the track. Computed in 64 bits, so the widest
// int range and the largest page step neither overflow nor divide by zero; a range wider than
// 2^30 - 1 (where the share means nothing on screen) and a range that is empty or inverted
// against its page give minLength. An equal minimum and maximum fill the whole track.
int scrollBarSliderLength(int minimum, int maximum, int pageStep, int length, int minLength);

// A title bar's text height: the widget's (else the option's) font line spacing, at least
// `minimum`.
int titleBarTextHeight(const QStyleOption* option, const QWidget* widget, int minimum);

// A tool button's "pelqaShape", or its parent's when its own is empty (tool buttons inside a
// shaped tool bar take the bar's look).
QString toolButtonShape(const QWidget* widget);

} // namespace Pelqa::Style
