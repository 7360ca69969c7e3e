/*
 * Carries data-change notices out to other processes and turns incoming ones into window
 * refreshes. Outgoing changes are packed into a record and written to the slot. Incoming messages
 * are pulled by Poll, filtered by Accept and merged into the pending-change table, which is the
 * only link between receiving and refreshing. The refresh half looks at the table alone, so it
 * also works for changes merged in an earlier pass.
 */
#include "client/MailSlotThread.h"

#include "platform/base/Errors.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "client/PendingChanges.h"

#include <chrono>

namespace tvrx {

namespace {

// Messages read in one idle moment at most, so that a flood of datagrams
// cannot hold the window up.
constexpr int kMaxMessagesPerPoll = 256;

quint16 portOrDefault(int value, quint16 fallback, const char *key)
{
    // The range is checked before the narrowing cast, which would otherwise wrap: 70000 would turn
    // into port 4464 without notice.
    if (value > 0 && value <= 65535)
        return quint16(value);
    qWarning("notifications: [NotifySrv] %s=%d is no port; %u is used", key, value, fallback);
    return fallback;
}

} // namespace

TNotifySettings ReadNotifySettings()
{
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, QStringLiteral("NotifySrv"));
    TNotifySettings s;
    s.remoteHost = cfg.ReadString(QStringLiteral("remotehost"), QString()).trimmed();
    // The default port goes in both as the value for a missing key and as the fallback, so a
    // missing key passes the range check and logs nothing.
    s.remotePort = portOrDefault(cfg.ReadInteger(QStringLiteral("remoteport"), s.remotePort), s.remotePort,
                                 "remoteport");
    s.udpPort = portOrDefault(cfg.ReadInteger(QStringLiteral("udpport"), s.udpPort), s.udpPort, "udpport");
    s.udpHosts = cfg.ReadString(QStringLiteral("udphosts"), QString());
    return s;
}

std::unique_ptr<TAMailSlotImpl> CreateNotifyImplementation(const TNotifySettings &settings)
{
    if (!settings.remoteHost.isEmpty())
        return std::make_unique<TCPSlotImpl>(settings.remoteHost, settings.remotePort);
    return std::make_unique<TMailSlotImpl>(settings.udpPort, settings.udpHosts);
}

void BroadcastChange(TMailSlot &slot, quint8 kind, const QList<int> &ids, qint16 subKind, double lowDate,
                     double highDate, quint32 flags, const QByteArray &sender)
{
    // Checked before the slot's state, so a wrong kind raises even on a workstation whose
    // notifications are off.
    if (kind >= kChangeKindCount)
        throw mrl::InternalError(QStringLiteral("Неверный вид изменений данных: %1").arg(kind));
    if (!slot.Active())
        return;
    TChangeRecord record;
    record.sender = sender;
    record.setWarehouseIds(ids);
    record.kind = kind;
    record.lowDate = lowDate;
    record.highDate = highDate;
    record.subKind = subKind;
    record.flags = flags;
    slot.Write(PackChangeRecord(record));
}

TMailSlotThread::TMailSlotThread(TMailSlot &slot, TRefresh refreshChildWindows, QByteArray sender, TClock clock,
                                 IPendingChangeTable *table)
    : m_slot(slot), m_refresh(std::move(refreshChildWindows)), m_sender(std::move(sender)),
      m_clock(clock ? std::move(clock) : TClock([] {
          using namespace std::chrono;
          return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })),
      m_table(table)
{
}

bool TMailSlotThread::forChosenWarehouse(const TChangeRecord &record) const
{
    // Kinds below kFirstWarehouseKind concern every workstation, so the record's ids are not
    // looked at.
    if (record.kind < kFirstWarehouseKind)
        return true;
    const TConfigType &config = Config();
    const QList<int> ids = record.warehouseIds();
    for (int n = 0; n < config.WarehouseCount(); ++n) {
        int chosen;
        try {
            chosen = config.GetWarehouseId(n);
        } catch (const mrl::Error &e) {
            // One warehouse that cannot be resolved is logged and passed over; the remaining ones
            // can still match the record.
            qWarning("notifications: %s", qPrintable(e.message()));
            continue;
        }
        // Records carry the low 16 bits of an id.
        if (ids.contains(int(quint16(chosen))))
            return true;
    }
    return false;
}

bool TMailSlotThread::Accept(const QByteArray &message)
{
    if (message.isEmpty())
        return false;
    TRecordFault fault;
    const std::optional<TChangeRecord> record = UnpackChangeRecord(message, &fault);
    if (!record) {
        qWarning("notifications: a message of %lld bytes dropped: %s", qlonglong(message.size()),
                 qPrintable(DescribeRecordFault(fault)));
        return false;
    }
    // The sender is compared first, so a process's own record is dropped without a walk through
    // the configured warehouses.
    if (record->sender == m_sender || !forChosenWarehouse(*record))
        return false;
    table().MergePendingChange(record->kind, record->subKind, record->flags, record->lowDate,
                                            record->highDate);
    return true;
}

void TMailSlotThread::Poll()
{
    // Only reading depends on the slot being active; the refresh check below runs either way.
    if (m_slot.Active())
        for (int i = 0; i < kMaxMessagesPerPoll && m_slot.HasMessage(); ++i) {
            const QByteArray message = m_slot.Read();
            if (message.isEmpty())
                break; // a failed read (logged): the next idle moment tries again
            Accept(message);
        }

    IPendingChangeTable &changes = table();
    const qint64 now = m_clock();
    // The comparison is strict: with the interval of 1000 ms a refresh is held back at a
    // difference of 1000 and allowed at 1001. The merge count must also have moved, so entries
    // that no window takes cause no repeated refreshes.
    if (now - m_lastRefresh <= m_intervalMs || !changes.AnyChangePending()
        || changes.MergeCount() == m_refreshedMerges)
        return;
    // Set before the callback, so a refresh that raises is retried only after a full interval and
    // not at the next idle moment.
    m_lastRefresh = now;
    // Taken before the callback: a change merged while the windows refresh leaves the count above
    // this value and so earns another refresh.
    const quint64 merges = changes.MergeCount();
    if (m_refresh)
        m_refresh(); // may raise: this pass then counts as not done
    m_refreshedMerges = merges;
}

} // namespace tvrx
