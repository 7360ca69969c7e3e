/*
 * Keeps a register's sort order and opens its rows on a statement built from the active filters. A
 * filter change first closes the rows, then calls the derived register's Rebuild, which can use
 * OpenFiltered to combine select, conditions and order. OpenFiltered goes through OpenFilteredRows
 * to FilteredStatement, which also gathers the values to bind. A sort change goes straight to
 * Rebuild without OnRebuilt.
 */
#include "crm/records/model/RegisterSort.h"

namespace crm {

void TRegisterSort::Load(tvrx::TValueStore &store)
{
    const tvrx::TIniStorage ini(store, section);
    desc = ini.ReadBool(QStringLiteral("bSort"), false);
    // Toggle compares upper-case names, so the stored one is raised here. The fallback is used as
    // written and should itself be upper-case. canSort must be set before this call; an empty
    // std::function throws.
    const QString stored = ini.ReadString(QStringLiteral("SortField"), fallback).trimmed().toUpper();
    field = canSort(stored) ? stored : fallback;
}

void TRegisterSort::Save(tvrx::TValueStore &store) const
{
    tvrx::TIniStorage ini(store, section);
    ini.WriteBool(QStringLiteral("bSort"), desc);
    ini.WriteString(QStringLiteral("SortField"), field);
}

bool TRegisterSort::Toggle(const QString &column)
{
    if (!canSort(column))
        return false;
    const QString c = column.toUpper();
    // With CN_DATE ascending, another "cn_date" gives descending and a third ascending again; a
    // different column starts ascending.
    desc = c == field ? !desc : false;
    field = c;
    return true;
}

QString TRegisterSort::OrderBy(const QString &prefix) const
{
    // A column name cannot be bound as a parameter, so it is written into the text; Load and
    // Toggle let in only the fallback or a name canSort accepts.
    return QStringLiteral("\r\nORDER BY ") + prefix + field + (desc ? QStringLiteral(" DESC") : QString());
}

} // namespace crm

#include "crm/shell/model/CrmFilterVars.h"

namespace crm {

QString FilteredStatement(const tvrx::TVarList &list, const QString &select, TOtborTables tables, const QString &fixed,
                          const mrl::db::Dialect &dialect, QVariantMap &params)
{
    TOtborParams found;
    QString where;
    GetOtborWhere(list, tables, where, found, dialect);
    // WHERE is written even when no variable is active, so Fixed must hold a condition of its own.
    QString sql = select + GetOtborTables(tables) + QStringLiteral("\r\nWHERE ") + fixed;
    AppendCondition(sql, where);
    // On an equal name the filter's value replaces the one already in Params, so Fixed's
    // parameters need names the filters do not use.
    params.insert(found.values);
    return sql;
}

TDetailFilters::TDetailFilters(TCrmOtbors &otbors) : m_vars(std::make_unique<tvrx::TVarList>())
{
    if (auto own = otbors.Shared("SecUser"))
        m_vars->Add(own);
}

TDetailFilters::~TDetailFilters() = default;

TFilteredRegister::TFilteredRegister(TCrmOtbors &otbors, std::initializer_list<const char *> filters, TRegisterSort sort)
    : m_sort(std::move(sort)), m_vars(std::make_unique<tvrx::TVarList>())
{
    for (const char *name : filters)
        if (auto v = otbors.Shared(name))
            m_vars->Add(v);
    // The handler calls pure virtual methods, so no variable may change while this base class is
    // being constructed or destroyed.
    m_handler = m_vars->AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage == 0) {
            CloseRows();
        } else {
            Rebuild();
            if (OnRebuilt)
                OnRebuilt();
        }
    });
}

TFilteredRegister::~TFilteredRegister()
{
    m_vars->RemoveChangeHandler(m_handler);
}

QString OpenFilteredRows(mrl::data::SqlDataSet &rows, mrl::db::Database db, const tvrx::TVarList &list, const QString &select,
                         TOtborTables tables, const QString &fixed, const QString &tail, QVariantMap params)
{
    rows.close();
    const QString sql = FilteredStatement(list, select, tables, fixed, db.dialect(), params) + tail;
    rows.setSql(sql);
    // The set of conditions varies from one opening to the next; values left from the previous
    // statement would have no place in this one.
    rows.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        rows.setParam(it.key(), it.value());
    rows.open();
    return sql;
}

QString TFilteredRegister::OpenFiltered(mrl::data::SqlDataSet &rows, mrl::db::Database db, const QString &select, TOtborTables tables,
                                        const QString &fixed, const QString &tail, const QVariantMap &fixedParams)
{
    return OpenFilteredRows(rows, db, Vars(), select, tables, fixed, m_sort.OrderBy() + tail, fixedParams);
}

bool TFilteredRegister::SortBy(const QString &column)
{
    if (!m_sort.Toggle(column))
        return false;
    Rebuild();
    return true;
}

} // namespace crm
