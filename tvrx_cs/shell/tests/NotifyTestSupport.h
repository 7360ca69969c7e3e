#pragma once
// Shared by the tests of the change notifications: a slot that keeps its
// messages in memory and a builder of change records.

#include "client/ChangeRecord.h"
#include "client/MailSlot.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQueue>
#include <QThread>

#include <functional>

namespace tvrx::test {

class TMemorySlotImpl : public TAMailSlotImpl {
public:
    QQueue<QByteArray> inbox;
    QList<QByteArray> sent;
    bool active = true;

    void Write(const QByteArray &message) override { sent << message; }
    QByteArray Read() override { return inbox.isEmpty() ? QByteArray() : inbox.dequeue(); }
    bool HasMessage() override { return !inbox.isEmpty(); }
    bool GetActive() const override { return active; }
    void SetActive(bool on) override { active = on; }
};

// Runs the event loop until Done answers true; false after Ms milliseconds.
inline bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

inline TChangeRecord MakeRecord(quint8 kind, const QList<int> &ids = {}, const QByteArray &sender = "other#1",
                                qint16 subKind = 0, quint32 flags = 0, double low = 0, double high = 0)
{
    TChangeRecord r;
    r.sender = sender;
    r.setWarehouseIds(ids);
    r.kind = kind;
    r.subKind = subKind;
    r.flags = flags;
    r.lowDate = low;
    r.highDate = high;
    return r;
}

} // namespace tvrx::test
