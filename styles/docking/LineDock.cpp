#include "styles/docking/LineDock.h"

#include "styles/docking/DockPanelGroup.h"
#include "styles/docking/FloatingDock.h"
#include "styles/docking/LineDockLayout.h"

namespace Pelqa::GUI {

namespace {

// How far beside a line a drop still counts: an empty line is thin or nothing.
constexpr int catchMargin = 16;

} // namespace

LineDock::LineDock(Qt::Orientation orientation, QWidget* parent) : LineDock(orientation, parent, {})
{
}

LineDock::LineDock(Qt::Orientation orientation, QWidget* parent, Qt::WindowFlags flags)
    : BaseDock(parent, flags), m_layout(new LineDockLayout(orientation, this))
{
}

void LineDock::addGroup(DockPanelGroup* group, int index)
{
    m_layout->insertGroup(index, group);
}

QList<DockPanelGroup*> LineDock::groups() const
{
    return m_layout->groups();
}

bool LineDock::hasShownGroups() const
{
    for (const DockPanelGroup* group : groups())
        if (!group->isHidden())
            return true;
    return false;
}

QRect LineDock::dropZone(const QPoint& globalPos) const
{
    const bool vertical = m_layout->orientation() == Qt::Vertical;
    const QRect line(mapToGlobal(QPoint(0, 0)), size());
    const QRect catchArea = vertical ? line.adjusted(-catchMargin, 0, catchMargin, 0)
                                     : line.adjusted(0, -catchMargin, 0, catchMargin);
    if (!isVisible() || !catchArea.contains(globalPos))
        return QRect();
    QRect mark = m_layout->insertionMark(m_layout->insertionIndex(mapFromGlobal(globalPos)));
    mark.translate(mapToGlobal(QPoint(0, 0)));
    if (vertical && mark.width() < catchMargin)
        mark = QRect(line.center().x() - catchMargin / 2, mark.top(), catchMargin, mark.height());
    if (!vertical && mark.height() < catchMargin)
        mark = QRect(mark.left(), line.center().y() - catchMargin / 2, mark.width(), catchMargin);
    return mark;
}

void LineDock::takeDock(FloatingDock* dock, const QPoint& globalPos)
{
    if (!dock)
        return;
    int index = m_layout->insertionIndex(mapFromGlobal(globalPos));
    for (DockPanelGroup* group : dock->groups())
        m_layout->insertGroup(index++, group);
    dock->deleteLater();
}

} // namespace Pelqa::GUI
