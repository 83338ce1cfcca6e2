#include "styles/docking/DockPanel.h"

#include "styles/docking/DockPanelGroup.h"
#include "styles/docking/DockPanelGroupLayout.h"

#include <QAction>
#include <QSignalBlocker>

namespace Pelqa::GUI {

DockPanel::DockPanel(const QString& title, QWidget* parent)
    : QWidget(parent), m_action(new QAction(title, this))
{
    setWindowTitle(title);
    m_action->setCheckable(true);
    m_action->setChecked(true);
    connect(m_action, &QAction::toggled, this, [this](bool on) { on ? show() : hide(); });
}

DockPanelGroup* DockPanel::group() const
{
    return qobject_cast<DockPanelGroup*>(parentWidget());
}

DockPanelGroupLayout* DockPanel::groupLayout() const
{
    const DockPanelGroup* g = group();
    return g ? g->groupLayout() : nullptr;
}

void DockPanel::show()
{
    setVisible(true);
    if (DockPanelGroup* g = group())
        g->blink();
}

void DockPanel::hide()
{
    setVisible(false);
}

void DockPanel::hide_by_close()
{
    if (m_pinned)
        return;
    setVisible(false);
    emit hidden_by_close();
}

void DockPanel::setVisible(bool visible)
{
    m_open = visible;
    {
        const QSignalBlocker quiet(m_action);
        m_action->setChecked(visible);
    }
    if (DockPanelGroupLayout* layout = groupLayout())
        layout->setPanelOpen(this, visible);
    else
        QWidget::setVisible(visible);
}

void DockPanel::setPinned(bool pinned)
{
    m_pinned = pinned;
    if (DockPanelGroupLayout* layout = groupLayout())
        layout->panelPinChanged(this);
}

} // namespace Pelqa::GUI
