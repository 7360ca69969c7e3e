#pragma once
// The process's resident memory for the benchmarks that show what a run
// holds at its peak.
//
//   bench::ResetPeak();
//   const long before = bench::MemoryKb("VmRSS:");
//   run();
//   const long grew = bench::MemoryKb("VmHWM:") - before;

#include <QByteArray>
#include <QFile>

#include <cstring>

namespace bench {

// Resident memory now or at its peak (key "VmRSS:" or "VmHWM:"), in KB; -1
// when the system does not say.
inline long MemoryKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Starts the peak over from what is resident now.
inline void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace bench
