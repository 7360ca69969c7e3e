#pragma once
// The list of faults an import writes into its protocol: the first few
// hundred are listed, the rest only counted, so a file of a million bad
// rows gives a protocol the user can read and the count of what was left
// out.
//
//   mrl::FaultProtocol faults(result.protocol);
//   faults.add([&] { return QStringLiteral("Ошибка %1 (строка %2)").arg(faults.count()).arg(line); });
//   ...
//   faults.close(); // "***** Показаны первые 300, не показано ещё 99700"

#include <QString>
#include <QStringList>

#include <utility>

namespace mrl {

// Faults listed in a protocol before the rest are only counted.
inline constexpr int kListedFaults = 300;

class FaultProtocol {
public:
    explicit FaultProtocol(QStringList &protocol, int listed = kListedFaults) : m_protocol(protocol), m_listed(listed) {}

    // Counts one fault and lists the line Make gives while fewer than the
    // limit are listed; Make is not called for a fault left out.
    template <class Make>
    void add(Make &&make)
    {
        ++m_count;
        if (m_count <= m_listed)
            m_protocol << std::forward<Make>(make)();
    }
    void add(const QString &line)
    {
        add([&line] { return line; });
    }
    // Faults counted so far, the one being added included.
    int count() const { return m_count; }
    // Writes the count of the faults left out, when any was.
    void close();

private:
    QStringList &m_protocol;
    int m_listed;
    int m_count = 0;
    bool m_closed = false;
};

} // namespace mrl
