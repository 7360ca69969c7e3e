#pragma once
// In place of a named mutex: a lock file in the runtime folder
// (mrl::folders::runtimeFolder()) named after the mutex. Only one process
// holds it at a time; the lock of a process that died never blocks, because
// QLockFile takes over a lock whose process is gone. When the runtime
// folder is only the shared temporary folder, the file name includes the
// user id, so that users of one machine do not block each other.

#include <QString>

#include <memory>

class QLockFile;

namespace mrl {

class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString &mutexName);
    ~SingleInstanceLock(); // releases the lock

    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // True when this object holds the lock afterwards (also when it held it
    // already); false when another process holds it.
    bool tryAcquire();
    void release();
    bool isAcquired() const { return m_acquired; }

    QString lockFilePath() const { return m_path; }
    // The file name (without folder) of the lock of MutexName.
    static QString lockFileName(const QString &mutexName);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace mrl
