#include "styles/docking/DockPanelGroupLayout.h"

#include "styles/docking/DockPanel.h"
#include "styles/docking/DockScreen.h"

#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace Pelqa::GUI {

namespace {

QToolButton* headerButton(QWidget* parent, const QString& tip, QStyle::StandardPixmap icon, bool checkable)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setCheckable(checkable);
    button->setIcon(parent->style()->standardIcon(icon, nullptr, button));
    return button;
}

} // namespace

DockPanelGroupLayout::DockPanelGroupLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    m_tabBar = new QTabBar(parent);
    m_tabBar->setMovable(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(false);
    m_tabBar->setUsesScrollButtons(true);
    m_menuButton = headerButton(parent, tr("Panels"), QStyle::SP_TitleBarMenuButton, false);
    m_pinButton = headerButton(parent, tr("Keep open"), QStyle::SP_DialogApplyButton, true);
    m_minimizeButton = headerButton(parent, tr("Minimize"), QStyle::SP_TitleBarShadeButton, true);
    m_closeButton = headerButton(parent, tr("Close"), QStyle::SP_TitleBarCloseButton, false);

    connect(m_tabBar, &QTabBar::currentChanged, this, &DockPanelGroupLayout::currentTabChanged);
    connect(m_tabBar, &QTabBar::tabMoved, this, &DockPanelGroupLayout::tabMoved);
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, &DockPanelGroupLayout::onCloseTab);
    connect(m_closeButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonCloseClick);
    connect(m_minimizeButton, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonMinimizeClick);
    connect(m_menuButton, &QToolButton::clicked, this, &DockPanelGroupLayout::buttonMenuClick);
    connect(m_pinButton, &QToolButton::toggled, this, &DockPanelGroupLayout::buttonPinnedClick);
}

DockPanelGroupLayout::~DockPanelGroupLayout()
{
    qDeleteAll(m_panels);
}

int DockPanelGroupLayout::panelIndex(const DockPanel* panel) const
{
    for (int i = 0; i < m_panels.size(); ++i)
        if (panel && m_panels[i]->widget() == panel)
            return i;
    return -1;
}

QList<DockPanel*> DockPanelGroupLayout::panels() const
{
    QList<DockPanel*> result;
    for (QLayoutItem* item : m_panels)
        if (auto* panel = qobject_cast<DockPanel*>(item->widget()))
            result << panel;
    return result;
}

QList<DockPanel*> DockPanelGroupLayout::openPanels() const
{
    QList<DockPanel*> result;
    for (DockPanel* panel : panels())
        if (panel->isOpen())
            result << panel;
    return result;
}

DockPanel* DockPanelGroupLayout::currentPanel() const
{
    return m_current.data();
}

void DockPanelGroupLayout::insertPanel(int index, DockPanel* panel)
{
    if (!panel || panelIndex(panel) >= 0)
        return;
    // A shown widget is hidden on reparenting through its virtual setVisible, which for a panel
    // means closing it: hide it as a plain widget first. Taking it from its old group (which
    // addChildWidget does) updates that group.
    panel->QWidget::setVisible(false);
    addChildWidget(panel);
    if (index < 0 || index > m_panels.size())
        index = m_panels.size();
    m_panels.insert(index, new QWidgetItem(panel));
    // A group with nothing open hides itself, and its panel menu with it: a closed panel added
    // there would be out of the user's reach for good (a panel moved with setParent() arrives
    // closed by Qt's own hide), so it opens.
    if (!panel->isOpen() && openPanels().isEmpty()) {
        panel->setVisible(true);
        return;
    }
    rebuildTabs(m_current ? m_current.data() : panel);
}

void DockPanelGroupLayout::setPanelOpen(DockPanel* panel, bool open)
{
    if (panelIndex(panel) < 0)
        return;
    rebuildTabs(open ? panel : m_current.data());
}

void DockPanelGroupLayout::panelPinChanged(DockPanel* panel)
{
    if (panel && panel == m_current) {
        const QSignalBlocker quiet(m_pinButton);
        m_pinButton->setChecked(panel->isPinned());
    }
}

void DockPanelGroupLayout::rebuildTabs(DockPanel* current)
{
    const QList<DockPanel*> open = openPanels();
    if (!open.contains(current))
        current = open.isEmpty() ? nullptr : open.front();
    {
        // Rebuilding is no choice of the user's.
        const QSignalBlocker quiet(m_tabBar);
        while (m_tabBar->count() > 0)
            m_tabBar->removeTab(0);
        for (DockPanel* panel : open)
            m_tabBar->addTab(panel->windowTitle());
        m_tabBar->setCurrentIndex(int(open.indexOf(current)));
    }
    setCurrent(current);
}

void DockPanelGroupLayout::setCurrent(DockPanel* panel)
{
    const bool changed = m_current != panel;
    m_current = panel;
    panelPinChanged(panel);
    showCurrent();
    invalidate();
    if (changed)
        emit currentChanged(panelIndex(panel));
}

void DockPanelGroupLayout::showCurrent()
{
    for (DockPanel* panel : panels())
        panel->QWidget::setVisible(panel == m_current && !m_minimized);
}

void DockPanelGroupLayout::currentTabChanged(int visibleIndex)
{
    const QList<DockPanel*> open = openPanels();
    setCurrent(visibleIndex >= 0 && visibleIndex < open.size() ? open[visibleIndex] : nullptr);
}

void DockPanelGroupLayout::tabMoved(int from, int to)
{
    // The tab bar has moved the tab already; the panels follow, closed ones keeping their
    // places between the open ones.
    const QList<DockPanel*> open = openPanels();
    if (from < 0 || to < 0 || from >= open.size() || to >= open.size() || from == to)
        return;
    QLayoutItem* moved = m_panels.takeAt(panelIndex(open[from]));
    const int neighbour = panelIndex(open[to]);
    m_panels.insert(to > from ? neighbour + 1 : neighbour, moved);
    emit currentChanged(panelIndex(m_current));
}

void DockPanelGroupLayout::onCloseTab(int index)
{
    const QList<DockPanel*> open = openPanels();
    if (index >= 0 && index < open.size())
        open[index]->setVisible(false);
}

void DockPanelGroupLayout::buttonCloseClick()
{
    for (DockPanel* panel : openPanels())
        panel->hide_by_close();
}

void DockPanelGroupLayout::buttonMinimizeClick(bool checked)
{
    m_minimized = checked;
    {
        const QSignalBlocker quiet(m_minimizeButton);
        m_minimizeButton->setChecked(checked);
    }
    showCurrent();
    invalidate();
}

void DockPanelGroupLayout::buttonMenuClick()
{
    if (m_menu)
        m_menu->close();
    // One menu per click, deleted once it is gone from the screen; the actions stay the
    // panels'.
    auto* menu = new QMenu(parentWidget());
    for (DockPanel* panel : panels())
        menu->addAction(panel->menuAction());
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    const QPoint below = m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()));
    const QRect area = availableScreenArea(below, m_menuButton);
    menu->popup(fitInto(QRect(below, menu->sizeHint()), area).topLeft());
}

void DockPanelGroupLayout::buttonPinnedClick(bool checked)
{
    if (m_current)
        m_current->setPinned(checked);
}

QMenu* DockPanelGroupLayout::panelMenu() const
{
    return m_menu.data();
}

QRect DockPanelGroupLayout::headerRect() const
{
    const QRect area = contentsRect();
    return QRect(area.topLeft(), QSize(area.width(), headerHint().height()));
}

QSize DockPanelGroupLayout::headerHint() const
{
    QSize size = m_tabBar->sizeHint();
    for (const QToolButton* button : {m_menuButton, m_pinButton, m_minimizeButton, m_closeButton}) {
        const QSize hint = button->sizeHint();
        size = QSize(size.width() + hint.width(), std::max(size.height(), hint.height()));
    }
    return size;
}

void DockPanelGroupLayout::addItem(QLayoutItem* item)
{
    m_panels.append(item);
}

QLayoutItem* DockPanelGroupLayout::itemAt(int index) const
{
    return m_panels.value(index, nullptr);
}

QLayoutItem* DockPanelGroupLayout::takeAt(int index)
{
    if (index < 0 || index >= m_panels.size())
        return nullptr;
    QLayoutItem* item = m_panels.takeAt(index);
    rebuildTabs(m_current.data());
    return item;
}

int DockPanelGroupLayout::count() const
{
    return m_panels.size();
}

QLayoutItem* DockPanelGroupLayout::shownItem() const
{
    const int index = panelIndex(m_current.data());
    return index >= 0 && !m_minimized ? m_panels[index] : nullptr;
}

QSize DockPanelGroupLayout::sizeHint() const
{
    QSize size = headerHint();
    if (const QLayoutItem* item = shownItem()) {
        const QSize panel = item->sizeHint();
        size = QSize(std::max(size.width(), panel.width()), size.height() + panel.height());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize DockPanelGroupLayout::minimumSize() const
{
    int width = m_tabBar->minimumSizeHint().width();
    int height = m_tabBar->minimumSizeHint().height();
    for (const QToolButton* button : {m_menuButton, m_pinButton, m_minimizeButton, m_closeButton}) {
        width += button->sizeHint().width();
        height = std::max(height, button->sizeHint().height());
    }
    if (const QLayoutItem* item = shownItem()) {
        const QSize panel = item->minimumSize();
        width = std::max(width, panel.width());
        height += panel.height();
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void DockPanelGroupLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect header = headerRect();
    int right = header.right() + 1;
    for (QToolButton* button : {m_closeButton, m_minimizeButton, m_pinButton, m_menuButton}) {
        const int width = button->sizeHint().width();
        right -= width;
        button->setGeometry(right, header.top(), width, header.height());
    }
    m_tabBar->setGeometry(header.left(), header.top(), std::max(0, right - header.left()), header.height());
    if (QLayoutItem* item = shownItem()) {
        const QRect area = contentsRect();
        item->setGeometry(QRect(area.left(), header.bottom() + 1, area.width(),
                                std::max(0, area.bottom() - header.bottom())));
    }
}

} // namespace Pelqa::GUI
