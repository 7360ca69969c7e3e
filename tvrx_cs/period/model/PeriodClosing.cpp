/*
 * Names the log file, composes the text that marks a run, and relays log changes to the listener.
 */
#include "tvrx_cs/period/model/PeriodClosing.h"

#include <QDateTime>
#include <QDir>
#include <QSysInfo>

namespace tvrx {

TPeriodLog::TPeriodLog()
{
    m_log.SetLogFile(QString::fromUtf8(PeriodLogFileName));
}

void TPeriodLog::SetFolder(const QString &folder)
{
    m_log.SetLogFile(QDir(folder).filePath(QString::fromUtf8(PeriodLogFileName)));
}

QString TPeriodClosing::NewMarkText() const
{
    return QStringLiteral("%1 %2")
        .arg(workstation.isEmpty() ? QSysInfo::machineHostName() : workstation,
             QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")))
        .trimmed();
}

void TPeriodLog::Changed()
{
    if (!m_sink)
        return;
    // Only SetSink clears this flag, so a second Start on the same sink shows a line instead of
    // opening the listener again.
    if (!m_begun) {
        m_begun = true;
        m_sink->BeginProgress(Title);
        return;
    }
    const QStringList &lines = m_log.Lines();
    if (!lines.isEmpty())
        m_sink->ShowProgressLine(lines.last(), int(lines.size()));
}

} // namespace tvrx
