#pragma once
// The services that a client program's start-up creates once per session and
// that the rest of the client reaches through the accessors below: the
// pending-change table, the stock-reservation service, the data-terminal
// automation object and the print-form designer's variable hook. Each
// interface has do-nothing defaults, so a run works before the subsystem that
// implements it is there; InstallModuleServices() puts in the implementations
// a program is given. They live in the current session (TClientSession).

#include "client/ChangeRecord.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace mrl::db {
class Database;
}

namespace tvrx {

// The local table of changes waiting to be taken by the open windows, one
// entry per change kind (0 to KindCount - 1). Each entry holds whether it is
// pending, the range of dates of its changes, a mask of the sub-kinds that
// are waiting and the flags of its changes ORed. A kind out of range is a
// broken rule of the caller: mrl::InternalError.
class IPendingChangeTable {
public:
    // The kinds a change record can carry.
    static constexpr int KindCount = kChangeKindCount;

    virtual ~IPendingChangeTable() = default;
    // Zeroes every entry (module start-up; the table lives for the run).
    virtual void Reset() {}

    // Merges one change into the entry of Kind: a pending entry's date range
    // only widens, a fresh one takes the dates; bit (SubKind mod 32) of the
    // mask is set and Flags are ORed in.
    virtual void MergePendingChange(quint8 kind, qint16 subKind, quint32 flags, double lowDate, double highDate)
    {
        Q_UNUSED(kind); Q_UNUSED(subKind); Q_UNUSED(flags); Q_UNUSED(lowDate); Q_UNUSED(highDate);
    }
    // When bit SubKind of a pending entry is set: clears it, gives the
    // entry's dates and flags and returns true; the entry stops being
    // pending (its flags cleared, its dates kept) when no bit is left.
    // Otherwise false and the outputs are not touched.
    virtual bool TakePendingChange(quint8 kind, qint16 subKind, double &lowDate, double &highDate, quint32 &flags)
    {
        Q_UNUSED(kind); Q_UNUSED(subKind); Q_UNUSED(lowDate); Q_UNUSED(highDate); Q_UNUSED(flags);
        return false;
    }
    virtual bool IsChangePending(quint8 kind) const { Q_UNUSED(kind); return false; }
    // Clears the entry's pending flag, mask and flags.
    virtual void ClearPendingChange(quint8 kind) { Q_UNUSED(kind); }
    virtual bool AnyChangePending() const { return false; }
    // How many changes were merged since the table was made or reset: the
    // poll asks the windows to refresh only when this moved, so an entry
    // that no window takes does not make them refresh again and again.
    virtual quint64 MergeCount() const { return 0; }
};

// The pending-change table of the current session (a do-nothing one until
// start-up installs another).
IPendingChangeTable &PendingChangeTable();

// The stock-reservation service that document entry asks before taking a
// line. Amounts: index 1 or 2 carries the amount of the reservation kind on
// entry; the service writes indexes 1 to 3.
class IGetTvrOstatok {
public:
    using Amounts = std::array<double, 4>;

    virtual ~IGetTvrOstatok() = default;

    virtual bool IsActive() const { return false; }
    // Returns Value.
    virtual bool SetActive(bool value) { return value; }
    virtual int GetWaitTime() const { return 0; }
    virtual void SetWaitTime(int milliseconds) { Q_UNUSED(milliseconds); }
    // Bit 0: the service has a wait time.
    virtual int GetFeatures() const { return 0; }
    // NotAnswered, when given, receives the number of workstations that did
    // not answer.
    virtual bool CheckStock(int idSclad, const QString &artic, const QString &partia, const QDate &srok,
                            Amounts &amounts, double criticalValue, quint8 mode, quint8 kind,
                            int *notAnswered)
    {
        Q_UNUSED(idSclad); Q_UNUSED(artic); Q_UNUSED(partia); Q_UNUSED(srok);
        Q_UNUSED(amounts); Q_UNUSED(criticalValue); Q_UNUSED(mode); Q_UNUSED(kind);
        if (notAnswered)
            *notAnswered = 0;
        return true;
    }
    virtual void ChangeReservation(int idSclad, const QString &artic, const QString &partia,
                                   const QDate &srok, double amount, quint8 kind)
    {
        Q_UNUSED(idSclad); Q_UNUSED(artic); Q_UNUSED(partia); Q_UNUSED(srok);
        Q_UNUSED(amount); Q_UNUSED(kind);
    }
    virtual void ClearReservations(quint8 kind) { Q_UNUSED(kind); }
    // This workstation's id in the reservation tables of the database Db
    // reaches, so a save can release its holds; 0 while it keeps none.
    virtual int ReservationUserId(const mrl::db::Database &db)
    {
        Q_UNUSED(db);
        return 0;
    }
    // Kept for the slot order of the interface; nothing calls it.
    virtual void Reserved(int a, int b) { Q_UNUSED(a); Q_UNUSED(b); }
};

// The reservation service of the current session; a do-nothing one until
// start-up installs the real one.
IGetTvrOstatok &ReservationService();
// Installs the one reservation service of the session. A second one is a broken
// rule of the start-up: mrl::InternalError. Null removes the installed one
// (module finalisation).
void SetReservationService(std::unique_ptr<IGetTvrOstatok> service);
bool HasReservationService();

// The object through which data-collection terminal software reaches the
// running program.
class IDataTerminalAutomation {
public:
    virtual ~IDataTerminalAutomation() = default;
    // Makes the object reachable from outside programs; false when that
    // failed (the object is then dropped).
    virtual bool Register() { return true; }
    // Withdraws the registration (module finalisation).
    virtual void Revoke() {}
};

// The print-form designer's variable hook: asks the user for a variable and
// gives its text to append to the caption being edited; false when the
// user cancelled. While a hook is set the designer offers its "Переменные"
// button.
using TDesignerVariableHook = std::function<bool(QString &text)>;
void SetDesignerVariableHook(TDesignerVariableHook hook);
const TDesignerVariableHook &DesignerVariableHook();

// What module start-up installs; an empty member keeps the default.
struct ModuleServices {
    std::unique_ptr<IPendingChangeTable> pendingChanges;
    std::unique_ptr<IGetTvrOstatok> reservation;
    std::unique_ptr<IDataTerminalAutomation> dataTerminal;
};

// Installs the services of the current session: an empty pending-change table
// (TPendingChangeTable unless given), the reservation service (a second one is
// an mrl::InternalError) and the data-terminal object, kept unregistered.
void InstallModuleServices(ModuleServices services);
// Makes the kept data-terminal object reachable from outside programs, once;
// the object is dropped when that fails.
void RegisterDataTerminal();
// Revokes the data-terminal object and frees the session's services and the
// designer hook.
void ReleaseModuleServices();

} // namespace tvrx
