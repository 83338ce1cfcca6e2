#include "styles/docking/DockPanelGroup.h"

#include "styles/docking/DockPanel.h"
#include "styles/docking/DockPanelGroupLayout.h"
#include "styles/docking/FloatingDock.h"

#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace Pelqa::GUI {

namespace {

constexpr int blinkMs = 600;
constexpr int blinkAlpha = 160;

} // namespace

DockPanelGroup::DockPanelGroup(QWidget* parent) : BaseDock(parent), m_layout(new DockPanelGroupLayout(this))
{
    connect(m_layout, &DockPanelGroupLayout::currentChanged, this, &DockPanelGroup::followOpenPanels);
    connect(m_layout->minimizeButton(), &QToolButton::toggled, this, &DockPanelGroup::forcePushing);
}

void DockPanelGroup::addPanel(DockPanel* panel, int index)
{
    m_layout->insertPanel(index, panel);
}

QList<DockPanel*> DockPanelGroup::panels() const
{
    return m_layout->panels();
}

void DockPanelGroup::followOpenPanels(int currentIndex)
{
    // In a line, a group with nothing open takes no room, and comes back with its first open
    // panel. A group without a parent is its owner's window to show or hide.
    if (parentWidget()) {
        if (currentIndex < 0 && !(isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))) {
            m_hiddenWhileEmpty = true;
            QWidget::hide();
        } else if (currentIndex >= 0 && m_hiddenWhileEmpty) {
            m_hiddenWhileEmpty = false;
            QWidget::show();
        }
    }
    emit currentChanged(currentIndex);
}

void DockPanelGroup::blink()
{
    auto* animation = new QVariantAnimation(this);
    QColor flash = palette().color(QPalette::Highlight);
    flash.setAlpha(blinkAlpha);
    QColor faded = flash;
    faded.setAlpha(0);
    animation->setStartValue(flash);
    animation->setEndValue(faded);
    animation->setDuration(blinkMs);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { On_BlickColorChanged(value.value<QColor>()); });
    connect(animation, &QAbstractAnimation::finished, this, &DockPanelGroup::On_BlickColorFinished);
    On_BlickColorChanged(flash);
    animation->start();
    emit scrollGroup();
}

void DockPanelGroup::On_BlickColorChanged(QColor value)
{
    m_blickColor = value;
    update(m_layout->headerRect());
}

void DockPanelGroup::On_BlickColorFinished()
{
    if (QObject* animation = sender()) {
        disconnect(animation, nullptr, this, nullptr);
        animation->deleteLater();
    }
    m_blickColor = QColor();
    update(m_layout->headerRect());
}

void DockPanelGroup::paintEvent(QPaintEvent*)
{
    if (!m_blickColor.isValid() || m_blickColor.alpha() == 0)
        return;
    QPainter painter(this);
    painter.fillRect(m_layout->headerRect(), m_blickColor);
}

QRect DockPanelGroup::dropZone(const QPoint& globalPos) const
{
    const QRect header = m_layout->headerRect();
    if (!isVisible() || !QRect(mapToGlobal(header.topLeft()), header.size()).contains(globalPos))
        return QRect();
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

void DockPanelGroup::takeDock(FloatingDock* dock, const QPoint&)
{
    if (!dock)
        return;
    for (DockPanelGroup* group : dock->groups())
        for (DockPanel* panel : group->panels())
            addPanel(panel);
    dock->deleteLater();
}

} // namespace Pelqa::GUI
