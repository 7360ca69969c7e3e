#pragma once
// The pending-change table of the run and the calls that fill and empty it.
// Saving windows record their changes with NotifyDataChanged; list windows
// take the changes of their kinds with TakePendingChange when they refresh
// and when they are created, so a window opened after a change does not
// refresh for it again.

#include "client/ModuleServices.h"

#include <QList>

#include <functional>

namespace tvrx {

class TPendingChangeTable : public IPendingChangeTable {
public:
    struct Entry {
        bool pending = false;
        double lowDate = 0;
        double highDate = 0;
        quint32 subKinds = 0; // mask of sub-kind bits
        quint32 flags = 0;
    };

    TPendingChangeTable() { Reset(); }

    void Reset() override;
    void MergePendingChange(quint8 kind, qint16 subKind, quint32 flags, double lowDate, double highDate) override;
    bool TakePendingChange(quint8 kind, qint16 subKind, double &lowDate, double &highDate, quint32 &flags) override;
    bool IsChangePending(quint8 kind) const override;
    void ClearPendingChange(quint8 kind) override;
    bool AnyChangePending() const override;
    quint64 MergeCount() const override { return m_merges; }

    const Entry &entry(quint8 kind) const;

private:
    Entry &at(quint8 kind);

    std::array<Entry, KindCount> m_entries;
    quint64 m_merges = 0;
};

// The run's table (PendingChangeTable()) under the routines' own names.
void MergePendingChange(quint8 kind, qint16 subKind, quint32 flags, double lowDate, double highDate);
bool TakePendingChange(quint8 kind, qint16 subKind, double &lowDate, double &highDate, quint32 &flags);
bool IsChangePending(quint8 kind);
void ClearPendingChange(quint8 kind);
bool AnyChangePending();

// Sends a change of this workstation to the others (the main window's
// BroadcastChange). Arguments as NotifyDataChanged's.
using TBroadcastChangeHandler =
    std::function<void(quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate, double highDate,
                       quint32 flags)>;
// Installed by the main window while it exists; empty removes it.
void SetBroadcastChangeHandler(TBroadcastChangeHandler handler);

// Records a change of this workstation: merges it into the run's table,
// then hands it to the broadcast handler (when one is installed). Ids are
// the warehouses of the change (the first 32 are sent); dates are OLE dates
// (ToOleDate), 0 for none.
void NotifyDataChanged(quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate, double highDate,
                       quint32 flags);

} // namespace tvrx
