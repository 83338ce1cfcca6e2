#pragma once
// FloatingDock: a line of panel groups in a tool window of its own, dragged by its title strip.
// While dragged it asks the registry (DockList) for a drop zone under the cursor; released over
// one, it hands itself over to that dock. Its window follows its layout's sizes, within the
// screen it is on. GUI thread only.

#include "styles/docking/LineDock.h"

#include <QPointer>

namespace Pelqa::GUI {

class FloatingDock : public LineDock {
    Q_OBJECT
public:
    explicit FloatingDock(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

    // The areas it may be dropped into (all by default).
    fDockArea dockAreas() const { return m_areas; }
    void setDockAreas(fDockArea areas) { m_areas = areas; }

public slots:
    // Minimum and maximum sizes from the layout's plus the title strip and frame; the window
    // resized to its preferred size and moved, both within the screen at its position.
    void adjustSize() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_parentWindow;
    fDockArea m_areas = AllDockAreas;
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace Pelqa::GUI
