#pragma once
// DockList: the process-wide registry of docks that take dragged floating docks. While a
// floating dock is dragged it asks the registry (showDockZone -> updateDockZone) for a target
// under the cursor, whose drop zone is then shown; when it is dropped (takeMe -> comeToMe) the
// target takes it over.
//
// Docks are held by guarded pointers: a dock deleted while registered (or while it is the
// target) is skipped, never touched. A dragged dock deleted before it is dropped takes the
// target and its indicator with it. GUI thread only.

#include "styles/docking/DockTypes.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QVector>

namespace Pelqa::GUI {

class BaseDock;

class DockList : public QObject {
    Q_OBJECT
public:
    // The one registry, made on first use and destroyed at exit.
    static DockList& instance();

    // A dock registered again keeps its place and takes the new options.
    void registerDock(BaseDock* dock, const PDockOptions& options);
    void unregisterDock(BaseDock* dock);
    int dockCount() const;
    // The dock a drop would go to now; null when none.
    BaseDock* target() const { return m_target.data(); }

public slots:
    // From the dragged dock (its signal's sender): hides the current target's indicator, then
    // takes as target a dock that takes this type and one of these areas and has a drop zone at
    // the cursor (a dock inside another before it; docks in minimized or hidden windows, and in
    // the dragged dock's own window, are skipped) and shows its indicator over that zone.
    void updateDockZone(QPoint cusorPos, fDockType dockType, fDockArea areas);
    // From the dropped floating dock (its signal's sender): the target takes it over; then the
    // indicator goes and the target is cleared. Without a floating dock as sender, or without
    // a target, nothing happens.
    void comeToMe();

private slots:
    void forgetDragged(QObject* dock);

private:
    DockList() = default;

    struct Entry {
        QPointer<BaseDock> dock;
        PDockOptions options;
    };
    void dropTarget();

    QVector<Entry> m_docks;
    QPointer<BaseDock> m_target;
    QPoint m_cursor;
    // The dock whose drag chose the target; compared, never dereferenced.
    const QObject* m_dragged = nullptr;
};

} // namespace Pelqa::GUI
