#pragma once
// BaseDock: what every dock (a line of groups, a floating line, a tabbed group) shares: its
// part in dragging (the signals the registry listens to), its drop-zone indicator, and how it
// takes a dropped floating dock.

#include "styles/docking/DockTypes.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QRubberBand;

namespace Pelqa::GUI {

class FloatingDock;

class BaseDock : public QWidget {
    Q_OBJECT
public:
    explicit BaseDock(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~BaseDock() override;

    // Where a dragged dock would land with the cursor at globalPos, in global coordinates;
    // an empty rectangle when this dock does not take it there.
    virtual QRect dropZone(const QPoint& globalPos) const;
    // Takes over what the floating dock holds, as dropped at globalPos; the emptied floating
    // dock deletes itself later.
    virtual void takeDock(FloatingDock* dock, const QPoint& globalPos);

    // The indicator over a drop zone (global coordinates), above everything in this window.
    void showDropIndicator(const QRect& globalZone);
    void hideDropIndicator();
    bool isDropIndicatorShown() const;

signals:
    void showDockZone(QPoint cursorPos, fDockType dockType, fDockArea areas);
    void takeMe();

public slots:
    virtual void adjustSize();
    virtual void onParentStateChanged(Qt::WindowStates state);

private:
    QPointer<QRubberBand> m_indicator;
};

} // namespace Pelqa::GUI
