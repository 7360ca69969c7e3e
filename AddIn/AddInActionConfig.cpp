/*
 * Ties program actions to add-in modules and holds the edited result. SelectAction sets the type
 * filter of the module collection, and Modules and Add both count through that filter, so a row
 * index names the same item in each. The configured collection has its filter cleared once, which
 * keeps the rows of Configured aligned with Remove. The type registry is held by pointer and must
 * outlive this object.
 */
#include "AddIn/AddInActionConfig.h"

namespace tvrx {

TAddInActionConfig::TAddInActionConfig(const TAddInTypeRegistry &types, TAddInCollection modules,
                                       TAddInActionCollection configured)
    : m_types(&types), m_modules(std::move(modules)), m_configured(std::move(configured))
{
    m_configured.typeFilter = QUuid();
    SelectAction(0);
}

QStringList TAddInActionConfig::ActionNames() const
{
    QStringList names;
    for (const TAddInAction &a : m_types->Actions())
        names << a.name;
    return names;
}

void TAddInActionConfig::SelectAction(int index)
{
    const QList<TAddInAction> &actions = m_types->Actions();
    // An empty registry also lands here from the constructor. The previous type filter stays set,
    // but Modules and Add test m_action first and never read it.
    if (index < 0 || index >= actions.size()) {
        m_action = -1;
        return;
    }
    m_action = index;
    m_modules.typeFilter = actions[index].type;
}

QList<TAddInActionConfig::TRow> TAddInActionConfig::Modules() const
{
    QList<TRow> rows;
    if (m_action < 0)
        return rows;
    for (int i = 0; const TAddInCollectionItem *item = m_modules.GetFilteredItem(i); ++i)
        rows.append({QString(), item->description, m_types->NameOf(item->type)});
    return rows;
}

QList<TAddInActionConfig::TRow> TAddInActionConfig::Configured() const
{
    QList<TRow> rows;
    for (int i = 0; const TAddInCollectionItem *item = m_configured.GetFilteredItem(i); ++i)
        rows.append({m_types->ActionName(item->action), item->description, m_types->NameOf(item->type)});
    return rows;
}

QString TAddInActionConfig::Add(int module)
{
    const TAddInCollectionItem *item = m_action < 0 ? nullptr : m_modules.GetFilteredItem(module);
    if (!item || module < 0)
        return QStringLiteral("Необходимо выбрать действие и модуль расширения.");
    const QUuid action = m_types->Actions()[m_action].action;
    if (m_configured.Find(action))
        return QStringLiteral("Такое действие уже зарегистрированно.");
    m_configured.AddIns.append(TAddInCollectionItem::ForAction(action, *item));
    return {};
}

void TAddInActionConfig::Remove(int row)
{
    if (row >= 0)
        m_configured.DeleteFilteredItem(row);
}

} // namespace tvrx
