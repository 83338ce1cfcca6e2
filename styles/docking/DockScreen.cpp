#include "styles/docking/DockScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Pelqa::GUI {

QRect availableScreenArea(const QPoint& globalPos, const QWidget* widget)
{
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen && widget && widget->window()->windowHandle())
        screen = widget->window()->windowHandle()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect fitInto(const QRect& rect, const QRect& area)
{
    if (!area.isValid())
        return rect;
    QRect fitted(rect.topLeft(), rect.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() - fitted.height() + 1));
    return fitted;
}

} // namespace Pelqa::GUI
