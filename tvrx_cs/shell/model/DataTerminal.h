#pragma once
// The object through which data-collection terminal software reaches the
// running program: a local socket in the user's runtime folder that only
// the user can open. A request is one line of JSON,
//
//   {"method": "NewIncomingInvoice", "args": ["/home/u/scan/1.txt"]}
//
// and the answer one line: {"result": true} (or the integer of GetState),
// or {"error": "<text>"}. Methods: NewIncomingInvoice (FilePath),
// FixRealPlacement (FilePath, InvoiceNumber), FixInternalMove
// (DocumentNumber), PrintInvoice (UnicumNum), GetState. Every call is logged
// with its caller; a file path is checked before the program opens it.

#include "client/ModuleServices.h"

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace tvrx {

// What the operations do; the program's implementation drives its windows.
class TAUnitechImpl {
public:
    virtual ~TAUnitechImpl() = default;
    virtual bool NewIncomingInvoice(const QString &filePath) = 0;
    virtual bool FixRealPlacement(const QString &filePath, const QString &invoiceNumber) = 0;
    virtual bool FixInternalMove(const QString &documentNumber) = 0;
    virtual void PrintDocument(int unicumNum, bool isInvoice) = 0;
};

// The socket's name: a file in the runtime folder named after the class id.
QString DataTerminalSocketPath();

// Raises mrl::Error unless Path is absolute and names a regular file of at
// most 16 MB that the caller's user owns and can read. Returns the path
// with links resolved.
QString CheckTerminalFile(const QString &path, uint callerUid);

// Answers one request line for a caller (its user id and process id).
QByteArray HandleTerminalRequest(TAUnitechImpl &impl, const QByteArray &line, uint callerUid, qint64 callerPid,
                                 const std::function<void(const QString &)> &log);

class TUnitechServ : public QObject, public IDataTerminalAutomation {
    Q_OBJECT

public:
    // Log gets one line per call (the program's log file).
    TUnitechServ(std::unique_ptr<TAUnitechImpl> impl, std::function<void(const QString &)> log);
    ~TUnitechServ() override;
    bool Register() override;
    void Revoke() override;
    QString ServerPath() const;

private:
    void takeConnection();
    void readRequests(QLocalSocket *socket);

    std::unique_ptr<TAUnitechImpl> m_impl;
    std::function<void(const QString &)> m_log;
    QLocalServer *m_server = nullptr;
};

} // namespace tvrx
