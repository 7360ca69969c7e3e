#pragma once
// The poll object of the main window: at every idle moment it reads the
// change records waiting in the transport, merges those meant for this
// workstation into the run's pending-change table and, at most once per
// refresh interval, asks the child windows to refresh when changes were
// merged since their last refresh. Also: the sending of a change and the
// notification settings of variraze.ini.

#include "client/ChangeRecord.h"
#include "client/MailSlot.h"
#include "client/ModuleServices.h"
#include "client/TcpSlot.h"

#include <functional>
#include <memory>

namespace tvrx {

// Section NotifySrv of variraze.ini.
struct TNotifySettings {
    QString remoteHost;                           // remotehost: the relay; empty: datagrams
    quint16 remotePort = TCPSlotImpl::DefaultPort; // remoteport
    quint16 udpPort = TMailSlotImpl::DefaultPort; // udpport
    QString udpHosts;                             // udphosts: "host[:port]" items
};

TNotifySettings ReadNotifySettings();
// The implementation the settings ask for: the relay client when
// remoteHost is set, else the datagram slot on udpPort with the host list.
std::unique_ptr<TAMailSlotImpl> CreateNotifyImplementation(const TNotifySettings &settings);

// Sends a change of this workstation through Slot when it is on; nothing
// when it is off. The first 32 ids are sent, each cut to its low 16 bits.
// A kind out of range is mrl::InternalError.
void BroadcastChange(TMailSlot &slot, quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate,
                     double highDate, quint32 flags, const QByteArray &sender = ChangeSenderName());

class TMailSlotThread {
public:
    using TRefresh = std::function<void()>;
    using TClock = std::function<qint64()>; // milliseconds, never decreasing

    // Last refresh 0, interval one second. Sender is the name of this
    // process's own records, which it drops; Clock defaults to the
    // system's monotonic clock; Table to the run's (PendingChangeTable()).
    explicit TMailSlotThread(TMailSlot &slot, TRefresh refreshChildWindows = {},
                             QByteArray sender = ChangeSenderName(), TClock clock = {},
                             IPendingChangeTable *table = nullptr);

    void SetRefresh(TRefresh refreshChildWindows) { m_refresh = std::move(refreshChildWindows); }
    // The interval in whole seconds.
    int GetInterval() const { return int(m_intervalMs / 1000); }
    void SetInterval(quint16 seconds) { m_intervalMs = qint64(seconds) * 1000; }

    // Called at every idle moment. Reads what waits (never raises for a bad
    // record or a failed read: those are logged and skipped), then
    // refreshes the windows when due. An exception of the refresh leaves
    // that pass undone, so the next interval tries again, and goes on to
    // the caller (the application's handler).
    void Poll();

    // Checks one received message and merges it when it is a record of
    // another process for a warehouse of this session (or of a kind not
    // tied to warehouses). True when merged.
    bool Accept(const QByteArray &message);

private:
    bool forChosenWarehouse(const TChangeRecord &record) const;
    IPendingChangeTable &table() const { return m_table ? *m_table : PendingChangeTable(); }

    TMailSlot &m_slot;
    TRefresh m_refresh;
    QByteArray m_sender;
    TClock m_clock;
    IPendingChangeTable *m_table;
    qint64 m_lastRefresh = 0;
    qint64 m_intervalMs = 1000;
    quint64 m_refreshedMerges = 0; // the table's merge count at the last refresh
};

} // namespace tvrx
