#pragma once
// The object through which data-collection terminal software reaches the
// running program, on the user's session bus (the desktop's running object
// table): service kDataTerminalService, object kDataTerminalPath, interface
// kDataTerminalInterface with
//
//   NewIncomingInvoice(s FilePath) -> b     FixRealPlacement(s FilePath, s InvoiceNumber) -> b
//   FixInternalMove(s DocumentNumber) -> b  PrintInvoice(i UnicumNum) -> b     GetState() -> i
//
// e.g. `gdbus call --session --dest ru.marel.tvrx.UnitechServ --object-path
// /TUnitechServ --method ru.marel.tvrx.IUnitechOperations.GetState`. A
// failure is the D-Bus error org.freedesktop.DBus.Error.Failed with the
// message. Every call is logged with its caller; a caller of another user
// is refused and a file path is checked before the program opens it.

#include "client/ModuleServices.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace tvrx {

inline constexpr const char *kDataTerminalService = "ru.marel.tvrx.UnitechServ";
inline constexpr const char *kDataTerminalPath = "/TUnitechServ";
inline constexpr const char *kDataTerminalInterface = "ru.marel.tvrx.IUnitechOperations";

// What the operations do; the program's implementation drives its windows.
class TAUnitechImpl {
public:
    virtual ~TAUnitechImpl() = default;
    virtual bool NewIncomingInvoice(const QString &filePath) = 0;
    virtual bool FixRealPlacement(const QString &filePath, const QString &invoiceNumber) = 0;
    virtual bool FixInternalMove(const QString &documentNumber) = 0;
    virtual void PrintDocument(int unicumNum, bool isInvoice) = 0;
};

// Raises mrl::Error unless Path is absolute and names a regular file of at
// most 16 MB that the caller's user owns and can read. Returns the path
// with links resolved.
QString CheckTerminalFile(const QString &path, uint callerUid);

// Runs one operation for a caller (its user id and process id) and logs
// it; the answer (bool, or the integer of GetState). A failure is logged
// and raised as mrl::Error.
QVariant HandleTerminalCall(TAUnitechImpl &impl, const QString &method, const QVariantList &args, uint callerUid,
                            qint64 callerPid, const std::function<void(const QString &)> &log);

class TUnitechServ;

// The interface on the bus: each call asks who calls and runs the
// operation; a failure becomes the call's error reply.
class TUnitechBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ru.marel.tvrx.IUnitechOperations")

public:
    explicit TUnitechBusObject(TUnitechServ &serv);

public slots:
    bool NewIncomingInvoice(const QString &filePath);
    bool FixRealPlacement(const QString &filePath, const QString &invoiceNumber);
    bool FixInternalMove(const QString &documentNumber);
    bool PrintInvoice(int unicumNum);
    int GetState();

private:
    QVariant run(const QString &method, const QVariantList &args);

    TUnitechServ &m_serv;
};

class TUnitechServ : public QObject, public IDataTerminalAutomation {
    Q_OBJECT

public:
    // Log gets one line per call (the program's log file).
    TUnitechServ(std::unique_ptr<TAUnitechImpl> impl, std::function<void(const QString &)> log);
    ~TUnitechServ() override;
    // Takes the service name on the session bus; false when there is no
    // bus or another copy of the program holds the name.
    bool Register() override;
    void Revoke() override;
    bool registered() const { return m_registered; }

private:
    friend class TUnitechBusObject;
    std::unique_ptr<TAUnitechImpl> m_impl;
    std::function<void(const QString &)> m_log;
    TUnitechBusObject *m_object = nullptr;
    bool m_registered = false;
};

} // namespace tvrx
