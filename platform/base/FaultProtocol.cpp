/*
 * Ends the protocol with one line counting the faults left unlisted; a second call adds no other.
 */
#include "platform/base/FaultProtocol.h"

namespace mrl {

void FaultProtocol::close()
{
    if (m_closed || m_count <= m_listed)
        return;
    m_closed = true;
    m_protocol << QStringLiteral("***** Показаны первые %1, не показано ещё %2")
                      .arg(m_listed)
                      .arg(m_count - m_listed);
}

} // namespace mrl
