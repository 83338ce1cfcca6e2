// The docking kit: a floating line dropped on a dock, the registry's guards (deleted docks, no
// sender, no target, minimized windows), floating windows and panel menus kept on a screen,
// scrolling a line that has no page to step by, and a group's tabs, buttons and flash.

#include "styles/docking/DockList.h"
#include "styles/docking/DockPanel.h"
#include "styles/docking/DockPanelGroup.h"
#include "styles/docking/DockPanelGroupLayout.h"
#include "styles/docking/FloatingDock.h"
#include "styles/docking/LineDock.h"
#include "styles/docking/LineDockLayout.h"
#include "styles/docking/MainWindowItem.h"

#include "styles/tests/TestApplication.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QRubberBand>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <memory>

namespace Pelqa::GUI {
namespace {

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

DockPanelGroup* groupOf(const QStringList& titles)
{
    auto* group = new DockPanelGroup;
    for (const QString& title : titles) {
        auto* panel = new DockPanel(title);
        panel->setMinimumSize(120, 80);
        group->addPanel(panel);
    }
    return group;
}

// A window with a line along its left side holding one group, and a floating line with one
// group of its own.
class DockingTest : public testing::Test {
protected:
    void SetUp() override
    {
        Style::TestApplication::ensure();
        window = std::make_unique<QWidget>();
        window->resize(640, 420);
        line = new LineDock(Qt::Vertical, window.get());
        line->setGeometry(0, 0, 220, 420);
        group = groupOf({QStringLiteral("Layers"), QStringLiteral("Brushes"), QStringLiteral("History")});
        line->addGroup(group);
        floating = new FloatingDock(window.get());
        floating->addGroup(groupOf({QStringLiteral("Colours")}));
        DockList::instance().registerDock(line, {FloatingDockType, LeftDockArea});
        window->show();
        floating->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }
    void TearDown() override
    {
        window.reset();
        settle();
        EXPECT_EQ(DockList::instance().dockCount(), 0) << "deleted docks leave the registry";
    }

    QPoint belowTheGroup() const { return line->mapToGlobal(QPoint(100, line->height() - 5)); }

    std::unique_ptr<QWidget> window;
    QPointer<LineDock> line;
    QPointer<DockPanelGroup> group;
    QPointer<FloatingDock> floating;
};

TEST_F(DockingTest, DroppedFloatingLineMovesItsGroupsIntoTheTarget)
{
    emit floating->showDockZone(belowTheGroup(), FloatingDockType, RightDockArea);
    EXPECT_FALSE(DockList::instance().target()) << "the line stands only for the left side";

    emit floating->showDockZone(belowTheGroup(), FloatingDockType, LeftDockArea | RightDockArea);
    ASSERT_EQ(DockList::instance().target(), line.data());
    EXPECT_TRUE(line->isDropIndicatorShown());

    emit floating->takeMe();
    settle();
    EXPECT_FALSE(DockList::instance().target());
    EXPECT_FALSE(line->isDropIndicatorShown());
    EXPECT_TRUE(floating.isNull()) << "the emptied floating line goes";
    ASSERT_EQ(line->groups().size(), 2);
    EXPECT_EQ(line->groups().at(0), group.data());
    EXPECT_EQ(line->groups().at(1)->panels().at(0)->windowTitle(), QLatin1String("Colours"));
}

TEST_F(DockingTest, DropOnAGroupHeaderAddsThePanelsAsTabs)
{
    DockList::instance().registerDock(group, {FloatingDockType, CenterDockArea});
    const QRect header = group->groupLayout()->headerRect();
    const QPoint overHeader = group->mapToGlobal(header.center());
    emit floating->showDockZone(overHeader, FloatingDockType, AllDockAreas);
    ASSERT_EQ(DockList::instance().target(), group.data()) << "the group is more specific than its line";
    emit floating->takeMe();
    settle();
    EXPECT_EQ(group->panels().size(), 4);
    EXPECT_EQ(group->groupLayout()->tabBar()->count(), 4);
    EXPECT_TRUE(floating.isNull());
}

// Calls that find nothing to act on do nothing, whatever went away in between.
TEST_F(DockingTest, RegistryIgnoresMissingSendersTargetsAndDocks)
{
    DockList& list = DockList::instance();
    const auto floatingGroups = [this] { return floating ? floating->groups().size() : -1; };

    list.comeToMe(); // no sender, no target
    emit floating->showDockZone(belowTheGroup(), FloatingDockType, LeftDockArea);
    ASSERT_TRUE(list.target());
    list.comeToMe(); // a target, but called directly
    EXPECT_EQ(floatingGroups(), 1);
    EXPECT_EQ(line->groups().size(), 1);

    emit floating->showDockZone(QPoint(-30000, -30000), FloatingDockType, LeftDockArea);
    EXPECT_FALSE(list.target());
    emit floating->takeMe(); // dropped over nothing
    settle();
    EXPECT_EQ(floatingGroups(), 1);

    // The target goes between the drag and the drop.
    emit floating->showDockZone(belowTheGroup(), FloatingDockType, LeftDockArea);
    ASSERT_TRUE(list.target());
    delete line.data();
    emit floating->takeMe();
    settle();
    EXPECT_EQ(floatingGroups(), 1);
    EXPECT_EQ(list.dockCount(), 0);
    emit floating->showDockZone(QPoint(10, 10), FloatingDockType, AllDockAreas);
    EXPECT_FALSE(list.target());
}

// A drag that never ends in a drop: whichever dock goes, the target and its drop line go too.
TEST_F(DockingTest, DropLineGoesWithTheDraggedOrTheTargetDock)
{
    DockList& list = DockList::instance();
    const auto shownLines = [this] {
        int shown = 0;
        for (const QRubberBand* band : window->findChildren<QRubberBand*>())
            shown += band->isVisible() ? 1 : 0;
        return shown;
    };
    for (const bool draggedGoes : {true, false}) {
        SCOPED_TRACE(draggedGoes ? "the dragged dock goes" : "the target goes");
        auto* dragged = new FloatingDock(window.get());
        dragged->addGroup(groupOf({QStringLiteral("Swatches")}));
        dragged->show();
        emit dragged->showDockZone(belowTheGroup(), FloatingDockType, LeftDockArea);
        ASSERT_EQ(list.target(), line.data());
        ASSERT_EQ(shownLines(), 1);

        QWidget* goes = draggedGoes ? static_cast<QWidget*>(dragged) : line.data();
        delete goes;
        EXPECT_FALSE(list.target());
        EXPECT_EQ(shownLines(), 0);
        if (!draggedGoes) {
            emit dragged->takeMe(); // dropped after its target went: nothing happens
            settle();
            EXPECT_EQ(dragged->groups().size(), 1);
        }
    }
}

TEST_F(DockingTest, DocksInMinimizedWindowsAreSkipped)
{
    window->showMinimized();
    settle();
    emit floating->showDockZone(belowTheGroup(), FloatingDockType, LeftDockArea);
    EXPECT_FALSE(DockList::instance().target());
}

TEST_F(DockingTest, FloatingWindowStaysWithinAScreenEvenWhereThereIsNone)
{
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint places[] = {{40, 40}, {-30000, -30000}, {primary.right() - 20, primary.bottom() - 20}};
    for (const QPoint& place : places) {
        SCOPED_TRACE(testing::Message() << place.x() << "," << place.y());
        floating->move(place);
        floating->adjustSize();
        EXPECT_TRUE(primary.contains(floating->geometry())) << "geometry outside the screen";
        EXPECT_GE(floating->width(), floating->minimumWidth());
        const QMargins m = floating->contentsMargins();
        EXPECT_EQ(floating->minimumSize(),
                  floating->lineLayout()->minimumSize() + QSize(m.left() + m.right(), m.top() + m.bottom()));
    }
}

TEST_F(DockingTest, PanelMenuIsMadeOnScreenAndFreedAfterEachUse)
{
    DockPanelGroupLayout* layout = group->groupLayout();
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint places[] = {{20, 20}, {-30000, -30000}, {20, 20}};
    for (const QPoint& place : places) {
        window->move(place);
        settle();
        layout->menuButton()->click();
        QPointer<QMenu> menu = layout->panelMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->actions().size(), 3);
        EXPECT_TRUE(primary.intersects(menu->geometry())) << "placed on a screen";
        menu->hide();
        settle();
        EXPECT_TRUE(menu.isNull());
        EXPECT_TRUE(group->findChildren<QMenu*>().isEmpty());
    }
    // A second click while a menu is up replaces it.
    layout->menuButton()->click();
    layout->menuButton()->click();
    settle();
    EXPECT_EQ(group->findChildren<QMenu*>().size(), 1);
    layout->panelMenu()->hide();
    settle();
    EXPECT_TRUE(group->findChildren<QMenu*>().isEmpty());
}

// Scrolling to a group ends whatever the view's length, a length of nothing (no page to step
// by) included, and leaves the group as far in view as the line allows.
TEST_F(DockingTest, ScrollingToAGroupEndsWithOrWithoutAPage)
{
    for (int i = 0; i < 4; ++i)
        line->addGroup(groupOf({QStringLiteral("More %1").arg(i)}));
    settle();
    DockPanelGroup* last = line->groups().back();
    LineDockLayout* layout = line->lineLayout();
    for (const int height : {0, 1, 150, 300}) {
        SCOPED_TRACE(height);
        line->resize(220, height);
        layout->activate();
        layout->setGeometry(line->rect());
        QScrollBar* bar = layout->scrollBar();
        ASSERT_FALSE(bar->isHidden()) << "the groups do not fit";
        bar->setValue(0);
        layout->setGeometry(line->rect());
        layout->onScrollToWidget(last);
        layout->setGeometry(line->rect());
        EXPECT_GE(bar->value(), bar->minimum());
        EXPECT_LE(bar->value(), bar->maximum());
        if (height > 0 && last->height() <= height) {
            EXPECT_GE(last->y(), 0);
            EXPECT_LE(last->geometry().bottom(), height - 1);
        }
        layout->onScrollToWidget(group);
        layout->setGeometry(line->rect());
        EXPECT_EQ(bar->value(), 0) << "back to the first group";
    }
    layout->onScrollToWidget(nullptr);
    layout->onScrollToWidget(window.get()); // not in the line
}

TEST_F(DockingTest, TabsFollowTheOpenPanelsAndTheGroupHidesWhenNoneIsOpen)
{
    DockPanelGroupLayout* layout = group->groupLayout();
    QTabBar* tabs = layout->tabBar();
    const QList<DockPanel*> panels = group->panels();
    QSignalSpy closedByUser(panels[1], &DockPanel::hidden_by_close);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(layout->currentPanel(), panels[0]);

    tabs->tabCloseRequested(1);
    EXPECT_FALSE(panels[1]->isOpen());
    EXPECT_FALSE(panels[1]->menuAction()->isChecked());
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(closedByUser.count(), 0) << "closing a tab is no close of the group";

    panels[1]->menuAction()->trigger();
    EXPECT_TRUE(panels[1]->isOpen());
    EXPECT_EQ(layout->currentPanel(), panels[1]);
    EXPECT_TRUE(panels[1]->isVisible());
    EXPECT_FALSE(panels[0]->isVisible()) << "only the current panel is shown";

    tabs->moveTab(0, 2);
    EXPECT_EQ(group->panels(), (QList<DockPanel*>{panels[1], panels[2], panels[0]}));

    MainWindowItem item(line);
    EXPECT_FALSE(item.isEmpty());
    for (DockPanel* panel : panels)
        panel->hide();
    settle();
    EXPECT_TRUE(group->isHidden());
    EXPECT_TRUE(item.isEmpty()) << "a line with nothing open takes no room";
    panels[2]->show();
    settle();
    EXPECT_FALSE(group->isHidden());
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(item.isEmpty());
}

// Qt hides a widget it reparents, which closes a shown panel; added to a group again, the panel
// is within the user's reach: shown, or listed in the menu of a group that is itself shown.
TEST_F(DockingTest, PanelMovedWithSetParentStaysReachable)
{
    DockPanelGroup* lone = groupOf({QStringLiteral("Navigator")});
    line->addGroup(lone);
    settle();
    DockPanel* only = lone->panels().at(0);
    ASSERT_FALSE(only->isHidden());
    only->setParent(window.get());
    settle();
    lone->addPanel(only);
    settle();
    EXPECT_TRUE(only->isOpen()) << "its group has nothing else open: it opens";
    EXPECT_FALSE(only->isHidden());
    EXPECT_FALSE(lone->isHidden());
    EXPECT_EQ(lone->groupLayout()->tabBar()->count(), 1);

    DockPanelGroupLayout* layout = group->groupLayout();
    DockPanel* current = layout->currentPanel();
    current->setParent(window.get());
    group->addPanel(current);
    settle();
    EXPECT_FALSE(current->isOpen()) << "the group has other panels open: it waits in the menu";
    EXPECT_FALSE(group->isHidden());
    layout->menuButton()->click();
    ASSERT_TRUE(layout->panelMenu());
    EXPECT_TRUE(layout->panelMenu()->actions().contains(current->menuAction()));
    layout->panelMenu()->hide();
    settle();
}

TEST_F(DockingTest, GroupButtonsCloseMinimizePinAndTheFlashCleansUp)
{
    DockPanelGroupLayout* layout = group->groupLayout();
    const QList<DockPanel*> panels = group->panels();
    QSignalSpy pushes(group.data(), &DockPanelGroup::forcePushing);

    layout->minimizeButton()->click();
    layout->activate();
    EXPECT_EQ(pushes.count(), 1);
    EXPECT_EQ(group->sizeHint().height(), layout->headerRect().height());
    EXPECT_FALSE(layout->currentPanel()->isVisible());
    layout->minimizeButton()->click();
    EXPECT_TRUE(layout->currentPanel()->isVisible());

    layout->tabBar()->setCurrentIndex(1);
    layout->pinButton()->click();
    EXPECT_TRUE(panels[1]->isPinned());
    QSignalSpy closed0(panels[0], &DockPanel::hidden_by_close),
        closed2(panels[2], &DockPanel::hidden_by_close);
    layout->closeButton()->click();
    EXPECT_EQ(closed0.count() + closed2.count(), 2);
    EXPECT_FALSE(panels[0]->isOpen());
    EXPECT_TRUE(panels[1]->isOpen()) << "a pinned panel stays";
    EXPECT_EQ(layout->tabBar()->count(), 1);

    group->On_BlickColorFinished(); // no animation as sender: only the colour goes
    EXPECT_FALSE(group->blickColor().isValid());
    QSignalSpy scrolls(group.data(), &DockPanelGroup::scrollGroup);
    panels[0]->show();
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_TRUE(group->blickColor().isValid());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !group->findChild<QVariantAnimation*>(); }, 5000))
        << "the finished flash is deleted";
    EXPECT_FALSE(group->blickColor().isValid());
}

} // namespace
} // namespace Pelqa::GUI
