#pragma once
// LineDock: panel groups along one side of a window (LineDockLayout), scrolling when they do not
// fit. A dragged floating dock dropped on it puts its groups in the line where the cursor is.
// GUI thread only.

#include "styles/docking/BaseDock.h"

#include <QList>

namespace Pelqa::GUI {

class DockPanelGroup;
class LineDockLayout;

class LineDock : public BaseDock {
    Q_OBJECT
public:
    explicit LineDock(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    LineDockLayout* lineLayout() const { return m_layout; }
    // Adds the group at index (the end when out of range).
    void addGroup(DockPanelGroup* group, int index = -1);
    QList<DockPanelGroup*> groups() const;
    // Whether a group of the line is shown (one with an open panel).
    bool hasShownGroups() const;

    // Anywhere over the line or within a few pixels of it: the gap between groups nearest to
    // the cursor.
    QRect dropZone(const QPoint& globalPos) const override;
    void takeDock(FloatingDock* dock, const QPoint& globalPos) override;

protected:
    LineDock(Qt::Orientation orientation, QWidget* parent, Qt::WindowFlags flags);

private:
    LineDockLayout* m_layout;
};

} // namespace Pelqa::GUI
