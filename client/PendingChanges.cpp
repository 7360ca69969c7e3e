/*
 * Gathers data changes by kind until windows take them. A merge widens the kind's date range and
 * adds its sub-kind bit and flags; a take removes one sub-kind, and the last one taken closes the
 * entry. The free functions work on the run's shared table, and NotifyDataChanged also passes the
 * change to the handler held by the current session.
 */
#include "client/PendingChanges.h"

#include "client/ClientSession.h"
#include "platform/base/Errors.h"

namespace tvrx {

namespace {

quint32 subKindBit(qint16 subKind)
{
    // The mask keeps the shift below 32, so sub-kinds 32 apart share a bit: 1 and 33 both give 2.
    return quint32(1) << (quint16(subKind) & 31);
}

struct TBroadcastChangeHook {
    TBroadcastChangeHandler handler;
};

TBroadcastChangeHandler &broadcastHandler()
{
    return TClientSession::Current().Part<TBroadcastChangeHook>().handler;
}

} // namespace

void TPendingChangeTable::Reset()
{
    m_entries.fill(Entry{});
    m_merges = 0;
}

const TPendingChangeTable::Entry &TPendingChangeTable::entry(quint8 kind) const
{
    // Access by kind, at() included, comes through here, so a bad kind throws before the array is
    // indexed.
    if (kind >= KindCount)
        throw mrl::InternalError(QStringLiteral("Неверный вид изменений данных: %1").arg(kind));
    return m_entries[kind];
}

TPendingChangeTable::Entry &TPendingChangeTable::at(quint8 kind)
{
    return const_cast<Entry &>(std::as_const(*this).entry(kind));
}

void TPendingChangeTable::MergePendingChange(quint8 kind, qint16 subKind, quint32 flags, double lowDate,
                                             double highDate)
{
    Entry &e = at(kind);
    if (e.pending) {
        if (lowDate < e.lowDate)
            e.lowDate = lowDate;
        if (highDate > e.highDate)
            e.highDate = highDate;
    } else {
        // A closed entry keeps its old dates, so the first change sets the range instead of
        // widening it.
        e.lowDate = lowDate;
        e.highDate = highDate;
        e.pending = true;
    }
    e.subKinds |= subKindBit(subKind);
    e.flags |= flags;
    ++m_merges;
}

bool TPendingChangeTable::TakePendingChange(quint8 kind, qint16 subKind, double &lowDate, double &highDate,
                                            quint32 &flags)
{
    Entry &e = at(kind);
    const quint32 bit = subKindBit(subKind);
    // On false the output arguments stay as they were.
    if (!e.pending || !(e.subKinds & bit))
        return false;
    // Sub-kinds 1 and 2 make the mask 6: taking 1 leaves 4 and the entry open, taking 2 closes it.
    // Dates and flags are those merged for the whole kind.
    e.subKinds &= ~bit;
    lowDate = e.lowDate;
    highDate = e.highDate;
    flags = e.flags;
    if (e.subKinds == 0) {
        e.pending = false;
        e.flags = 0;
    }
    return true;
}

bool TPendingChangeTable::IsChangePending(quint8 kind) const
{
    return entry(kind).pending;
}

void TPendingChangeTable::ClearPendingChange(quint8 kind)
{
    Entry &e = at(kind);
    e.pending = false;
    e.subKinds = 0;
    e.flags = 0;
}

bool TPendingChangeTable::AnyChangePending() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry &e) { return e.pending; });
}

void MergePendingChange(quint8 kind, qint16 subKind, quint32 flags, double lowDate, double highDate)
{
    PendingChangeTable().MergePendingChange(kind, subKind, flags, lowDate, highDate);
}

bool TakePendingChange(quint8 kind, qint16 subKind, double &lowDate, double &highDate, quint32 &flags)
{
    return PendingChangeTable().TakePendingChange(kind, subKind, lowDate, highDate, flags);
}

bool IsChangePending(quint8 kind)
{
    return PendingChangeTable().IsChangePending(kind);
}

void ClearPendingChange(quint8 kind)
{
    PendingChangeTable().ClearPendingChange(kind);
}

bool AnyChangePending()
{
    return PendingChangeTable().AnyChangePending();
}

void SetBroadcastChangeHandler(TBroadcastChangeHandler handler)
{
    broadcastHandler() = std::move(handler);
}

void NotifyDataChanged(quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate, double highDate,
                       quint32 flags)
{
    // The table is filled first, so the handler already finds the change there. The ids go to the
    // handler alone.
    MergePendingChange(kind, subKind, flags, lowDate, highDate);
    if (const TBroadcastChangeHandler &send = broadcastHandler())
        send(kind, ids, subKind, lowDate, highDate, flags);
}

} // namespace tvrx
