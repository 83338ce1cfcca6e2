#pragma once
// MainWindowItem: a dock line as an item of a window's layout, taking no room while none of its
// groups is shown.

#include <QLayoutItem>

namespace Pelqa::GUI {

class LineDock;

class MainWindowItem : public QWidgetItem {
public:
    explicit MainWindowItem(LineDock* dock);
    bool isEmpty() const override;
};

} // namespace Pelqa::GUI
