#include "styles/docking/LineDockLayout.h"

#include "styles/docking/DockPanelGroup.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace Pelqa::GUI {

namespace {

constexpr int groupSpacing = 2;
constexpr int markThickness = 6;

} // namespace

LineDockLayout::LineDockLayout(Qt::Orientation orientation, QWidget* parent)
    : QLayout(parent), m_orientation(orientation)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(groupSpacing);
    m_scrollBar = new QScrollBar(orientation, parent);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    // Scrolling waits until the line has been laid out again (the widget's place may be about
    // to change), and forgets a widget that went in the meantime.
    connect(this, &LineDockLayout::scrollToWidget, this, [this](const QWidget* widget) {
        const QPointer<const QWidget> guarded(widget);
        QMetaObject::invokeMethod(
            this, [this, guarded] { onScrollToWidget(guarded.data()); }, Qt::QueuedConnection);
    });
}

LineDockLayout::~LineDockLayout()
{
    qDeleteAll(m_items);
}

QScrollBar* LineDockLayout::scrollBar() const
{
    return m_scrollBar.data();
}

int LineDockLayout::along(const QSize& size) const
{
    return m_orientation == Qt::Vertical ? size.height() : size.width();
}

int LineDockLayout::across(const QSize& size) const
{
    return m_orientation == Qt::Vertical ? size.width() : size.height();
}

void LineDockLayout::insertGroup(int index, DockPanelGroup* group)
{
    if (!group)
        return;
    addChildWidget(group);
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, new QWidgetItem(group));
    connect(group, &DockPanelGroup::currentChanged, this, &LineDockLayout::onChildGroupTabChanged);
    connect(group, &DockPanelGroup::scrollGroup, this, &LineDockLayout::onScrollGroup);
    connect(group, &DockPanelGroup::forcePushing, this, &LineDockLayout::onShowScrollBar);
    invalidate();
    emit FloatingDockAdjustSize();
}

QList<DockPanelGroup*> LineDockLayout::groups() const
{
    QList<DockPanelGroup*> result;
    for (QLayoutItem* item : m_items)
        if (auto* group = qobject_cast<DockPanelGroup*>(item->widget()))
            result << group;
    return result;
}

int LineDockLayout::insertionIndex(const QPoint& position) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty())
            continue;
        const QRect g = m_items[i]->geometry();
        const int middle = m_orientation == Qt::Vertical ? g.center().y() : g.center().x();
        if ((m_orientation == Qt::Vertical ? position.y() : position.x()) < middle)
            return i;
    }
    return m_items.size();
}

QRect LineDockLayout::insertionMark(int index) const
{
    const QRect area = contentsRect();
    int at = m_orientation == Qt::Vertical ? area.top() : area.left();
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->isEmpty())
            continue;
        const QRect g = m_items[i]->geometry();
        if (i >= index) {
            at = m_orientation == Qt::Vertical ? g.top() : g.left();
            break;
        }
        at = (m_orientation == Qt::Vertical ? g.bottom() : g.right()) + 1;
    }
    at -= markThickness / 2;
    return m_orientation == Qt::Vertical ? QRect(area.left(), at, area.width(), markThickness)
                                         : QRect(at, area.top(), markThickness, area.height());
}

void LineDockLayout::setParentWindowState(Qt::WindowStates state)
{
    m_parentState = state;
    // Nothing is laid out while the window is minimized; coming back, the line catches up.
    if (!(state & Qt::WindowMinimized))
        invalidate();
}

void LineDockLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* LineDockLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* LineDockLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    if (QWidget* widget = item->widget())
        disconnect(widget, nullptr, this, nullptr);
    invalidate();
    return item;
}

int LineDockLayout::count() const
{
    return m_items.size();
}

QSize LineDockLayout::sizeHint() const
{
    int total = 0, widest = 0, shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        total += along(item->sizeHint());
        widest = std::max(widest, across(item->sizeHint()));
        ++shown;
    }
    total += std::max(0, shown - 1) * spacing();
    const QMargins m = contentsMargins();
    const QSize inner = m_orientation == Qt::Vertical ? QSize(widest, total) : QSize(total, widest);
    return inner + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize LineDockLayout::minimumSize() const
{
    // The line scrolls, so along it only the largest group's minimum must fit.
    int longest = 0, widest = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        longest = std::max(longest, along(item->minimumSize()));
        widest = std::max(widest, across(item->minimumSize()));
    }
    const QMargins m = contentsMargins();
    const QSize inner = m_orientation == Qt::Vertical ? QSize(widest, longest) : QSize(longest, widest);
    return inner + QSize(m.left() + m.right(), m.top() + m.bottom());
}

Qt::Orientations LineDockLayout::expandingDirections() const
{
    return m_orientation;
}

void LineDockLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    if (m_parentState & Qt::WindowMinimized)
        return;
    const QRect area = contentsRect();
    int total = 0, shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        total += along(item->sizeHint());
        ++shown;
    }
    total += std::max(0, shown - 1) * spacing();
    const int extent = along(area.size());

    int barThickness = 0;
    if (total > extent) {
        barThickness = across(m_scrollBar->sizeHint());
        {
            // The offset is read back below; a clamped value needs no second layout pass.
            const QSignalBlocker quiet(m_scrollBar);
            m_scrollBar->setRange(0, total - extent);
            m_scrollBar->setPageStep(std::max(0, extent));
            m_scrollBar->setSingleStep(20);
        }
        m_offset = -m_scrollBar->value();
        m_scrollBar->setGeometry(
            m_orientation == Qt::Vertical
                ? QRect(area.right() - barThickness + 1, area.top(), barThickness, area.height())
                : QRect(area.left(), area.bottom() - barThickness + 1, area.width(), barThickness));
        m_scrollBar->show();
        m_scrollBar->raise();
    } else {
        const QSignalBlocker quiet(m_scrollBar);
        m_scrollBar->setRange(0, 0);
        m_scrollBar->hide();
        m_offset = 0;
    }

    const int width = std::max(0, across(area.size()) - barThickness);
    int position = m_offset;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const int length = along(item->sizeHint());
        // On the widget itself: a layout item keeps its widget inside the parent, which would
        // stack every group scrolled out at the start on top of each other.
        const QRect place = m_orientation == Qt::Vertical
            ? QRect(area.left(), area.top() + position, width, length)
            : QRect(area.left() + position, area.top(), length, width);
        if (QWidget* widget = item->widget())
            widget->setGeometry(place);
        else
            item->setGeometry(place);
        position += length + spacing();
    }
}

void LineDockLayout::onValueChanged(int value)
{
    m_offset = -value;
    invalidate();
}

DockPanelGroup* LineDockLayout::senderGroup() const
{
    auto* group = qobject_cast<DockPanelGroup*>(sender());
    return group && groups().contains(group) ? group : nullptr;
}

void LineDockLayout::onChildGroupTabChanged()
{
    DockPanelGroup* group = senderGroup();
    if (!group)
        return;
    invalidate();
    emit FloatingDockAdjustSize();
    emit scrollToWidget(group);
}

void LineDockLayout::onScrollToWidget(const QWidget* widget)
{
    QWidget* line = parentWidget();
    if (!widget || !line || !line->isAncestorOf(widget) || !m_scrollBar || m_scrollBar->isHidden())
        return;
    const QRect view = contentsRect();
    const QRect shown(widget->mapTo(line, QPoint(0, 0)), widget->size());
    const qint64 start =
        m_orientation == Qt::Vertical ? shown.top() - view.top() : shown.left() - view.left();
    const qint64 end = start + along(shown.size());
    const qint64 extent = along(view.size());
    qint64 delta = 0;
    if (start < 0)
        delta = start;
    else if (end > extent)
        delta = std::min(start, end - extent); // a widget longer than the view shows its start
    if (delta == 0)
        return;
    // Whole pages, as many as it takes; with no page to step by (an empty view) straight there.
    const qint64 page = m_scrollBar->pageStep();
    qint64 move = delta;
    if (page > 0) {
        const qint64 pages = (std::abs(delta) + page - 1) / page;
        move = delta < 0 ? -pages * page : pages * page;
    }
    const qint64 target =
        std::clamp<qint64>(m_scrollBar->value() + move, m_scrollBar->minimum(), m_scrollBar->maximum());
    m_scrollBar->setValue(int(target));
}

void LineDockLayout::onShowScrollBar()
{
    invalidate();
    emit FloatingDockAdjustSize();
}

void LineDockLayout::onScrollGroup()
{
    if (DockPanelGroup* group = senderGroup())
        emit scrollToWidget(group);
}

} // namespace Pelqa::GUI
