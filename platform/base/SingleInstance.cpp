#include "platform/base/SingleInstance.h"

#include "platform/base/Folders.h"

#include <QLockFile>

#include <unistd.h>

namespace mrl {

namespace {

// A file name made of the letters and digits of the mutex name; anything
// else (the '\' of "Global\..." names, blanks, '/') becomes '_'.
QString sanitized(const QString &name)
{
    QString result;
    result.reserve(name.size());
    for (const QChar c : name)
        result += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') ? c : QChar(u'_');
    if (result.isEmpty() || result.startsWith(QLatin1Char('.')))
        result.prepend(QLatin1Char('_'));
    return result;
}

bool runtimeIsSharedTemp()
{
    return folders::runtimeFolder() == folders::tempFolder();
}

} // namespace

SingleInstanceLock::SingleInstanceLock(const QString &mutexName)
    : m_path(folders::runtimeFolder() + lockFileName(mutexName))
{
}

SingleInstanceLock::~SingleInstanceLock()
{
    release();
}

QString SingleInstanceLock::lockFileName(const QString &mutexName)
{
    QString name = sanitized(mutexName);
    if (runtimeIsSharedTemp())
        name += QStringLiteral("-%1").arg(::getuid());
    return name + QStringLiteral(".lock");
}

bool SingleInstanceLock::tryAcquire()
{
    if (m_acquired)
        return true;
    folders::ensureFolder(folders::runtimeFolder());
    if (!m_lock) {
        m_lock = std::make_unique<QLockFile>(m_path);
        // Never stale by age: only a lock whose process is gone is taken over.
        m_lock->setStaleLockTime(0);
    }
    m_acquired = m_lock->tryLock(0);
    return m_acquired;
}

void SingleInstanceLock::release()
{
    if (m_lock && m_acquired)
        m_lock->unlock();
    m_acquired = false;
}

} // namespace mrl
