/*
 * Puts itself in place of the installed procedure library and passes on names it does not hold;
 * nested overlays must go in reverse order.
 */
#include "platform/db/testing/ProcedureOverlay.h"

namespace mrl::dbtest {

ProcedureOverlay::ProcedureOverlay() : m_previous(db::installedProcedureLibrary())
{
    db::installProcedureLibrary(this);
}

ProcedureOverlay::~ProcedureOverlay()
{
    db::installProcedureLibrary(m_previous);
}

// " dbo.i_reserve " and "I_RESERVE" both become "I_RESERVE", so add and find agree.
QString ProcedureOverlay::key(const QString &name)
{
    QString k = name.trimmed().toUpper();
    if (k.startsWith(QLatin1String("DBO.")))
        k.remove(0, 4);
    return k;
}

void ProcedureOverlay::add(const QString &name, db::ProcedureFn fn)
{
    m_own.insert(key(name), std::move(fn));
}

const db::ProcedureFn *ProcedureOverlay::find(const QString &name) const
{
    const auto it = m_own.constFind(key(name));
    if (it != m_own.constEnd())
        return &it.value();
    return m_previous ? m_previous->find(name) : nullptr;
}

} // namespace mrl::dbtest
