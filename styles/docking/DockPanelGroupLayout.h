#pragma once
// DockPanelGroupLayout: a header row (a tab per open panel, then the menu, pin, minimize and
// close buttons) over the current panel. Panels that are closed have no tab; their order is
// kept for when they open again. GUI thread only.

#include <QLayout>
#include <QList>
#include <QPointer>

class QMenu;
class QTabBar;
class QToolButton;

namespace Pelqa::GUI {

class DockPanel;

class DockPanelGroupLayout : public QLayout {
    Q_OBJECT
public:
    explicit DockPanelGroupLayout(QWidget* parent);
    ~DockPanelGroupLayout() override;

    // Adds the panel at index among all panels (the end when out of range), reparented into
    // the group's widget; an open panel gets its tab, and is current when no other is. A closed
    // panel stays closed (listed in the panel menu) unless no panel of the group is open: then
    // it opens, since such a group is hidden with its menu.
    void insertPanel(int index, DockPanel* panel);
    QList<DockPanel*> panels() const;
    QList<DockPanel*> openPanels() const;
    DockPanel* currentPanel() const;
    // Opens or closes a panel of this group (DockPanel::setVisible comes here); an opened panel
    // becomes the current one.
    void setPanelOpen(DockPanel* panel, bool open);
    // The panel's pinned state changed: the pin button follows the current panel.
    void panelPinChanged(DockPanel* panel);
    bool isMinimized() const { return m_minimized; }
    QRect headerRect() const;

    QTabBar* tabBar() const { return m_tabBar; }
    QToolButton* menuButton() const { return m_menuButton; }
    QToolButton* pinButton() const { return m_pinButton; }
    QToolButton* minimizeButton() const { return m_minimizeButton; }
    QToolButton* closeButton() const { return m_closeButton; }
    // The panel menu while it is up; null otherwise.
    QMenu* panelMenu() const;

    // QLayout
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

signals:
    // The current panel's index among all panels (-1 when none is open).
    void currentChanged(int index);

public slots:
    void currentTabChanged(int visibleIndex);
    void tabMoved(int from, int to);
    void onCloseTab(int index);
    void buttonCloseClick();
    void buttonMinimizeClick(bool checked);
    void buttonMenuClick();
    void buttonPinnedClick(bool checked);

private:
    QSize headerHint() const;
    // The current panel's item while it is shown (not minimized); null otherwise.
    QLayoutItem* shownItem() const;
    int panelIndex(const DockPanel* panel) const;
    // Tabs for the open panels; current (or, when it is not open, the first open panel)
    // becomes the current one.
    void rebuildTabs(DockPanel* current);
    void setCurrent(DockPanel* panel);
    void showCurrent();

    QTabBar* m_tabBar;
    QToolButton* m_menuButton;
    QToolButton* m_pinButton;
    QToolButton* m_minimizeButton;
    QToolButton* m_closeButton;
    QList<QLayoutItem*> m_panels;
    QPointer<DockPanel> m_current;
    QPointer<QMenu> m_menu;
    bool m_minimized = false;
};

} // namespace Pelqa::GUI
