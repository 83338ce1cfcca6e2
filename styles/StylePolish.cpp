/*
 * Polish steps shared by the style families: tracksHover picks the widget kinds whose look follows
 * the mouse, inToolBar tests the direct parent, polishTopBar recolours a "TopBar" widget from the
 * style's extended palette, and polishButtonIcon turns the properties set by setupStyledButton
 * into an icon. Each takes a non-null widget.
 */
#include "styles/StylePolish.h"

#include "styles/ExtendedColorRole.h"
#include "styles/PelqaStyle.h"
#include "styles/StyleIcons.h"
#include "styles/StyleShapes.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSplitterHandle>
#include <QTabBar>
#include <QToolBar>

namespace Pelqa::Style {

bool tracksHover(const QWidget* w)
{
    // Classes not included here are matched by class name through inherits(); w is dereferenced,
    // so it must not be null.
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w) ||
           qobject_cast<const QSplitterHandle*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QScrollBar*>(w) || qobject_cast<const QSlider*>(w) ||
           qobject_cast<const QSizeGrip*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || w->inherits("QWorkspaceTitleBar") ||
           w->inherits("QDockSeparator") || w->inherits("QDockWidgetSeparator") ||
           w->inherits("Q3DockWindowResizeHandle");
}

bool inToolBar(const QWidget* w)
{
    // Only the direct parent counts; a widget without a parent gives false.
    return qobject_cast<const QToolBar*>(w->parentWidget()) != nullptr;
}

void polishTopBar(QWidget* w, const PelqaStyle& style)
{
    w->setContentsMargins(0, 0, 0, 0);
    if (auto* frame = qobject_cast<QFrame*>(w)) {
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
    }
    QPalette palette = w->palette();
    // extendedColor gets the widget's current Window colour together with the TopBarBackground
    // role; the result becomes the Window colour.
    const QColor background = extendedColor(*style.extendedPalette(), TopBarBackground,
                                            palette.color(QPalette::Window));
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(palette);
    // Without auto-fill the new Window colour would not be painted behind the widget.
    w->setAutoFillBackground(true);
}

void polishButtonIcon(QAbstractButton* button)
{
    const QString iconName = button->property("pelqaIcon").toString();
    if (iconName.isEmpty())
        return;
    // An icon already set on the button is kept; only an empty one is rebuilt from "pelqaIcon".
    if (button->icon().isNull())
        button->setIcon(iconByName(iconName, button->property("pelqaIconSize").toSize()));
    // Shaped buttons show their icon at its own size, whatever the button's default.
    if (!button->icon().isNull() && !widgetShape(button).isEmpty())
        button->setIconSize(button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
}

} // namespace Pelqa::Style
