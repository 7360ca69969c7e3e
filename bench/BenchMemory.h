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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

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

// The peak of the process's anonymous memory (RssAnon: its heap and stacks,
// not the pages of files it maps) while it lives, sampled every 2 ms. The
// resident peak of VmHWM also counts the pages of a mapped table that were
// read, which the system may drop at any time.
class AnonymousPeak {
public:
    AnonymousPeak() : m_peak(MemoryKb("RssAnon:")), m_thread([this] {
        while (!m_stop.load()) {
            m_peak.store(std::max(m_peak.load(), MemoryKb("RssAnon:")));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    })
    {
    }
    ~AnonymousPeak() { stop(); }
    // Stops sampling; the peak in KB.
    long stop()
    {
        if (m_thread.joinable()) {
            m_stop.store(true);
            m_thread.join();
            m_peak.store(std::max(m_peak.load(), MemoryKb("RssAnon:")));
        }
        return m_peak.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_peak;
    std::thread m_thread;
};

} // namespace bench
