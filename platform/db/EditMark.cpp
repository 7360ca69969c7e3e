/*
 * Marks a record as being edited and reports whether another session or this run had marked it
 * before. TakeEditMark tries the dialect's session lock first and falls back to rows of
 * MRL_EDIT_MARKS when the dialect offers none. The row path drops rows of ended processes of this
 * host and adds its own, while a counter shared by the whole process catches repeated takings.
 */
#include "platform/db/EditMark.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSysInfo>

#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#endif

namespace mrl::db {

bool ProcessRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    // kill() takes zero and negative ids as process groups, so they must not reach it.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests existence; EPERM means the process exists but
    // belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    Q_UNUSED(pid);
    return true;
#endif
}

namespace {

// How often this run took each mark.
int takenBefore(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, int> taken;
    QMutexLocker lock(&mutex);
    return taken[name]++;
}

bool heldByOthersRow(Database &db, const QString &name)
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QString ownHost = QSysInfo::machineHostName().left(64);
    Query q(db, QStringLiteral("SELECT PID, HOST FROM MRL_EDIT_MARKS WHERE MARK_NAME = :n"));
    q.bind(QStringLiteral("n"), name);
    q.exec();
    bool others = false, own = false;
    std::vector<qint64> ended;
    while (q.next()) {
        const qint64 pid = q.value(0).toLongLong();
        const QString host = q.value(1).toString();
        if (host != ownHost)
            others = true; // another workstation's: whether it still runs is not known here
        else if (pid == ownPid)
            own = true;
        else if (ProcessRuns(pid))
            others = true;
        else
            ended.push_back(pid);
    }
    // Deleting waits until the rows are read, so the table does not change under the running
    // query.
    for (qint64 pid : ended)
        db.exec(QStringLiteral("DELETE FROM MRL_EDIT_MARKS WHERE MARK_NAME = :n AND PID = :p AND HOST = :h"),
                {{"n", name}, {"p", pid}, {"h", ownHost}});
    if (!own)
        db.exec(db.dialect().upsert(QStringLiteral("MRL_EDIT_MARKS"),
                                    {QStringLiteral("MARK_NAME"), QStringLiteral("PID"), QStringLiteral("HOST")},
                                    {QStringLiteral("OPENED")}),
                {{"MARK_NAME", name}, {"PID", ownPid}, {"HOST", ownHost}, {"OPENED", QDateTime::currentDateTime()}});
    return others;
}

} // namespace

bool TakeEditMark(Database db, const QString &name)
{
    const QString lock = db.dialect().sessionLock(QStringLiteral(":n"));
    const bool others = lock.isEmpty() ? heldByOthersRow(db, name) : !db.scalar(lock, {{"n", name}}).toBool();
    // Counted in its own statement: inside the || below, a mark held by others would skip the
    // count.
    const bool ownBefore = takenBefore(name) > 0;
    return others || ownBefore;
}

} // namespace mrl::db
