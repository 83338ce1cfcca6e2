#include "styles/docking/BaseDock.h"

#include "styles/docking/LineDockLayout.h"

#include <QRubberBand>

namespace Pelqa::GUI {

BaseDock::BaseDock(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
}

BaseDock::~BaseDock()
{
    // The indicator lives in the window, which may outlive this dock.
    delete m_indicator.data();
}

QRect BaseDock::dropZone(const QPoint&) const
{
    return QRect();
}

void BaseDock::takeDock(FloatingDock*, const QPoint&)
{
}

void BaseDock::showDropIndicator(const QRect& globalZone)
{
    QWidget* host = window();
    if (!m_indicator)
        m_indicator = new QRubberBand(QRubberBand::Rectangle, host);
    m_indicator->setGeometry(QRect(host->mapFromGlobal(globalZone.topLeft()), globalZone.size()));
    m_indicator->show();
    m_indicator->raise();
    m_indicator->update();
}

void BaseDock::hideDropIndicator()
{
    if (m_indicator)
        m_indicator->hide();
}

bool BaseDock::isDropIndicatorShown() const
{
    return m_indicator && m_indicator->isVisible();
}

void BaseDock::adjustSize()
{
    QWidget::adjustSize();
}

void BaseDock::onParentStateChanged(Qt::WindowStates state)
{
    if (auto* line = qobject_cast<LineDockLayout*>(layout()))
        line->setParentWindowState(state);
}

} // namespace Pelqa::GUI
