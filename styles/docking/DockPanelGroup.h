#pragma once
// DockPanelGroup: panels under a header of tabs and buttons (DockPanelGroupLayout). It hides
// itself while none of its panels is open, flashes its header when a panel is opened from its
// menu, and takes a dropped floating dock's panels as further tabs. GUI thread only.

#include "styles/docking/BaseDock.h"

#include <QColor>
#include <QList>

namespace Pelqa::GUI {

class DockPanel;
class DockPanelGroupLayout;

class DockPanelGroup : public BaseDock {
    Q_OBJECT
public:
    explicit DockPanelGroup(QWidget* parent = nullptr);

    DockPanelGroupLayout* groupLayout() const { return m_layout; }
    // Adds the panel at index among the group's panels (the end when out of range).
    void addPanel(DockPanel* panel, int index = -1);
    QList<DockPanel*> panels() const;
    // Flashes the header and asks to be scrolled into view.
    void blink();
    QColor blickColor() const { return m_blickColor; }

    // Over the header: the whole group, to take the dropped panels as tabs.
    QRect dropZone(const QPoint& globalPos) const override;
    void takeDock(FloatingDock* dock, const QPoint& globalPos) override;

signals:
    void currentChanged(int index);
    void scrollGroup();
    // The group's extent changed (minimized or restored): the line it is in lays out again.
    void forcePushing();

public slots:
    // From the flash animation (the sender): it is dropped and deleted later.
    void On_BlickColorFinished();
    void On_BlickColorChanged(QColor value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followOpenPanels(int currentIndex);

    DockPanelGroupLayout* m_layout;
    QColor m_blickColor;
    bool m_hiddenWhileEmpty = false;
};

} // namespace Pelqa::GUI
