#pragma once
// LineDockLayout: panel groups one after the other along a line (top to bottom, or left to
// right), each at its preferred extent; when they do not fit, the line scrolls, with a scroll
// bar at its far side. GUI thread only.

#include <QLayout>
#include <QList>
#include <QPointer>

class QScrollBar;

namespace Pelqa::GUI {

class DockPanelGroup;

class LineDockLayout : public QLayout {
    Q_OBJECT
public:
    LineDockLayout(Qt::Orientation orientation, QWidget* parent);
    ~LineDockLayout() override;

    Qt::Orientation orientation() const { return m_orientation; }
    // Adds the group at index (the end when out of range), reparented into the line's widget.
    void insertGroup(int index, DockPanelGroup* group);
    QList<DockPanelGroup*> groups() const;
    // Index at which a group dropped at the point (this widget's coordinates) would go.
    int insertionIndex(const QPoint& position) const;
    // The line's position of that insertion, as a thin rectangle across the line (this
    // widget's coordinates).
    QRect insertionMark(int index) const;
    QScrollBar* scrollBar() const;
    int scrollOffset() const { return m_offset; }
    void setParentWindowState(Qt::WindowStates state);

    // QLayout
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override;

signals:
    // The line's preferred size changed: a floating dock fits its window to it.
    void FloatingDockAdjustSize();
    // Delivered queued to onScrollToWidget, after the line has been laid out again.
    void scrollToWidget(const QWidget* widget);

public slots:
    void onValueChanged(int value);
    // From a group in this line (the sender) whose current panel changed.
    void onChildGroupTabChanged();
    // Scrolls by whole pages until the widget (in this line) is in view, or as far as it goes.
    void onScrollToWidget(const QWidget* widget);
    void onShowScrollBar();
    // From a group in this line (the sender) that wants to be seen.
    void onScrollGroup();

private:
    int along(const QSize& size) const;
    int across(const QSize& size) const;
    DockPanelGroup* senderGroup() const;

    Qt::Orientation m_orientation;
    QList<QLayoutItem*> m_items;
    QPointer<QScrollBar> m_scrollBar;
    int m_offset = 0;
    Qt::WindowStates m_parentState = Qt::WindowNoState;
};

} // namespace Pelqa::GUI
