#pragma once
// DockPanel: one panel of a docking group, shown as a tab of its group while it is open. Its
// menu action (checkable, named after the panel's window title) opens and closes it; the
// group's panel menu lists these actions.
//
// show, hide and setVisible open and close the panel in its group rather than showing the
// widget itself: the group shows only its current panel. A panel outside any group is an
// ordinary widget. GUI thread only.

#include <QWidget>

class QAction;

namespace Pelqa::GUI {

class DockPanelGroup;
class DockPanelGroupLayout;

class DockPanel : public QWidget {
    Q_OBJECT
public:
    explicit DockPanel(const QString& title, QWidget* parent = nullptr);

    QAction* menuAction() const { return m_action; }
    // The group the panel is in; null outside a group.
    DockPanelGroup* group() const;
    bool isOpen() const { return m_open; }
    // A pinned panel stays open when its group is closed.
    bool isPinned() const { return m_pinned; }

signals:
    void hidden_by_close();

public slots:
    // Opens the panel, makes it its group's current one and lets the group flash.
    void show();
    void hide();
    // Closing by the user (the group's close button): a pinned panel stays open.
    void hide_by_close();
    void setVisible(bool visible) override;
    void setPinned(bool pinned);

private:
    DockPanelGroupLayout* groupLayout() const;

    QAction* m_action;
    bool m_open = true;
    bool m_pinned = false;
};

} // namespace Pelqa::GUI
