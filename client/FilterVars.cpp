/*
 * Carries a change of a filter variable to the lists that hold it and runs a list's handlers once
 * no update holds them back. The lists own the variable, which keeps plain pointers back to them,
 * so Add, Remove and the list's destructor keep both sides in step. Updates raise counts in the
 * lists, and a change made meanwhile stays as a mark until both counts are zero again.
 */
#include "client/FilterVars.h"

#include "platform/base/Errors.h"

namespace tvrx {

void TVar::SetActive(bool value)
{
    if (m_active == value)
        return;
    m_active = value;
    NotifyLists();
}

void TVar::BeginUpdate()
{
    for (TVarList *l : m_lists)
        ++l->m_varUpdateCount;
}

void TVar::EndUpdate()
{
    // Works on a copy, since a handler may add the variable to a list or take it out. The counts
    // go down in a loop of their own, so the first handler run already finds no list held by this
    // update.
    const QList<TVarList *> lists = m_lists;
    for (TVarList *l : lists)
        --l->m_varUpdateCount;
    for (TVarList *l : lists)
        l->Changed();
}

void TVar::NotifyLists()
{
    const QList<TVarList *> lists = m_lists;
    for (TVarList *l : lists)
        l->m_changed = true;
    for (TVarList *l : lists)
        l->Changed();
}

void TVar::Changed()
{
    if (m_active)
        NotifyLists();
}

TVarList::~TVarList()
{
    // A variable can outlive this list through another owner and would keep a dangling pointer to
    // it.
    for (const std::shared_ptr<TVar> &v : m_vars)
        v->m_lists.removeAll(this);
}

void TVarList::Add(const std::shared_ptr<TVar> &var)
{
    if (FindByID(var->GetID()))
        throw mrl::InternalError(QStringLiteral("Переменная отбора %1 уже есть в списке").arg(var->GetID().toString()));
    m_vars.append(var);
    var->m_lists.append(this);
}

void TVarList::Remove(const TVar *var)
{
    for (qsizetype i = 0; i < m_vars.size(); ++i)
        if (m_vars[i].get() == var) {
            m_vars[i]->m_lists.removeAll(this);
            m_vars.removeAt(i);
            return;
        }
}

TVar *TVarList::FindByID(const QUuid &id) const
{
    return SharedByID(id).get();
}

std::shared_ptr<TVar> TVarList::SharedByID(const QUuid &id) const
{
    for (const std::shared_ptr<TVar> &v : m_vars)
        if (v->GetID() == id)
            return v;
    return {};
}

void TVarList::BeginUpdate()
{
    ++m_updateCount;
    for (const std::shared_ptr<TVar> &v : m_vars)
        v->BeginUpdate();
}

void TVarList::EndUpdate()
{
    --m_updateCount;
    const QList<std::shared_ptr<TVar>> vars = m_vars;
    for (const std::shared_ptr<TVar> &v : vars)
        v->EndUpdate();
    Changed();
}

void TVarList::Changed()
{
    if (m_updateCount != 0 || m_varUpdateCount != 0 || !m_changed)
        return;
    // Cleared before the handlers run, so a change made by a handler marks the list anew instead
    // of being wiped afterwards.
    m_changed = false;
    m_handlers.Execute(0, *this);
    m_handlers.Execute(1, *this);
}

QString TVarList::GetText() const
{
    QString text;
    for (const std::shared_ptr<TVar> &v : m_vars)
        if (v->Active())
            if (const QString d = v->GetText(); !d.isEmpty())
                text += d + QLatin1Char(' ');
    return text;
}

} // namespace tvrx
