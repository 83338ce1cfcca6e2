#include "styles/docking/DockList.h"

#include "styles/docking/BaseDock.h"
#include "styles/docking/FloatingDock.h"

#include <algorithm>

namespace Pelqa::GUI {

DockList& DockList::instance()
{
    static DockList list;
    return list;
}

void DockList::registerDock(BaseDock* dock, const PDockOptions& options)
{
    if (!dock)
        return;
    for (Entry& entry : m_docks) {
        if (entry.dock == dock) {
            entry.options = options;
            return;
        }
    }
    m_docks.push_back({dock, options});
}

void DockList::unregisterDock(BaseDock* dock)
{
    m_docks.erase(std::remove_if(m_docks.begin(), m_docks.end(),
                                 [dock](const Entry& e) { return e.dock.isNull() || e.dock == dock; }),
                  m_docks.end());
}

int DockList::dockCount() const
{
    return int(
        std::count_if(m_docks.begin(), m_docks.end(), [](const Entry& e) { return !e.dock.isNull(); }));
}

void DockList::dropTarget()
{
    if (m_target)
        m_target->hideDropIndicator();
    m_target.clear();
}

void DockList::forgetDragged(QObject* dock)
{
    // The drop that would end this drag never comes: the indicator must not stay on screen.
    if (dock != m_dragged)
        return;
    m_dragged = nullptr;
    dropTarget();
}

void DockList::updateDockZone(QPoint cusorPos, fDockType dockType, fDockArea areas)
{
    dropTarget();
    unregisterDock(nullptr); // forget docks that were deleted
    m_dragged = sender();
    if (m_dragged)
        connect(sender(), &QObject::destroyed, this, &DockList::forgetDragged, Qt::UniqueConnection);
    const auto* dragged = qobject_cast<const QWidget*>(sender());
    const QWidget* draggedWindow = dragged ? dragged->window() : nullptr;
    BaseDock* best = nullptr;
    QRect bestZone;
    for (const Entry& entry : m_docks) {
        BaseDock* dock = entry.dock.data();
        if (!(entry.options.acceptedTypes & dockType) || !(entry.options.areas & areas))
            continue;
        const QWidget* window = dock->window();
        if (window == draggedWindow || window->isMinimized() || !dock->isVisible())
            continue;
        const QRect zone = dock->dropZone(cusorPos);
        if (zone.isEmpty())
            continue;
        // The most specific dock wins: a group goes before the line it sits in.
        if (!best || best->isAncestorOf(dock)) {
            best = dock;
            bestZone = zone;
        }
    }
    if (!best)
        return;
    m_target = best;
    m_cursor = cusorPos;
    best->showDropIndicator(bestZone);
}

void DockList::comeToMe()
{
    auto* floating = qobject_cast<FloatingDock*>(sender());
    if (!floating || !m_target)
        return;
    QPointer<BaseDock> target = m_target;
    m_dragged = nullptr;
    dropTarget();
    target->takeDock(floating, m_cursor);
}

} // namespace Pelqa::GUI
