#include "styles/docking/MainWindowItem.h"

#include "styles/docking/LineDock.h"

namespace Pelqa::GUI {

MainWindowItem::MainWindowItem(LineDock* dock) : QWidgetItem(dock)
{
}

bool MainWindowItem::isEmpty() const
{
    const auto* dock = static_cast<const LineDock*>(wid);
    return QWidgetItem::isEmpty() || !dock->hasShownGroups();
}

} // namespace Pelqa::GUI
