#include "styles/docking/FloatingDock.h"

#include "styles/ExtendedColorRole.h"
#include "styles/PaletteFile.h"
#include "styles/docking/DockList.h"
#include "styles/docking/DockScreen.h"
#include "styles/docking/LineDockLayout.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Pelqa::GUI {

namespace {

constexpr int titleStrip = 10;
constexpr int frameWidth = 1;
constexpr int qtSizeLimit = 16777215; // QWIDGETSIZE_MAX

} // namespace

FloatingDock::FloatingDock(QWidget* parent, Qt::Orientation orientation)
    : LineDock(orientation, parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setContentsMargins(frameWidth, frameWidth + titleStrip, frameWidth, frameWidth);
    connect(this, &BaseDock::showDockZone, &DockList::instance(), &DockList::updateDockZone);
    connect(this, &BaseDock::takeMe, &DockList::instance(), &DockList::comeToMe);
    connect(lineLayout(), &LineDockLayout::FloatingDockAdjustSize, this, &FloatingDock::adjustSize);
    // The layout pauses while the window it belongs to is minimized.
    if (parent) {
        m_parentWindow = parent->window();
        m_parentWindow->installEventFilter(this);
    }
}

bool FloatingDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parentWindow && event->type() == QEvent::WindowStateChange)
        onParentStateChanged(m_parentWindow->windowState());
    return LineDock::eventFilter(watched, event);
}

void FloatingDock::adjustSize()
{
    const QMargins m = contentsMargins();
    const QSize frame(m.left() + m.right(), m.top() + m.bottom());
    const QSize limit(qtSizeLimit, qtSizeLimit);
    const QSize minimum = (lineLayout()->minimumSize() + frame).boundedTo(limit);
    const QSize maximum = (lineLayout()->maximumSize() + frame).boundedTo(limit).expandedTo(minimum);
    setMinimumSize(minimum);
    setMaximumSize(maximum);
    const QSize wanted = (lineLayout()->sizeHint() + frame).expandedTo(minimum).boundedTo(maximum);
    setGeometry(fitInto(QRect(pos(), wanted), availableScreenArea(pos(), this)));
}

void FloatingDock::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->pos().y() < contentsMargins().top()) {
        m_dragging = true;
        m_grab = event->globalPos() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    LineDock::mousePressEvent(event);
}

void FloatingDock::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        LineDock::mouseMoveEvent(event);
        return;
    }
    move(event->globalPos() - m_grab);
    emit showDockZone(event->globalPos(), FloatingDockType, m_areas);
}

void FloatingDock::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging || event->button() != Qt::LeftButton) {
        LineDock::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    emit takeMe();
}

void FloatingDock::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor frame =
        Style::styleExtendedColor(Style::FloatingDockFrameColor, palette().color(QPalette::Dark));
    painter.fillRect(QRect(0, 0, width(), contentsMargins().top()), frame);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace Pelqa::GUI
