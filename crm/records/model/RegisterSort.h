#pragma once
// The sort of a CRM register: the field and direction kept per user as
// "SortField" and "bSort" of the window's section. A stored field the
// register cannot sort by falls back to the register's default.

#include "client/IniStorage.h"
#include "crm/shell/model/CrmFilterWhere.h"
#include "platform/data/SqlDataSet.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

namespace crm {

struct TRegisterSort {
    QString section;  // "TfHistory", ...
    QString fallback; // "CN_DATE", ...
    std::function<bool(const QString &)> canSort;
    QString field = fallback;
    bool desc = false;

    void Load(tvrx::TValueStore &store);
    void Save(tvrx::TValueStore &store) const;
    // The same column again toggles the direction, another starts
    // ascending; false (nothing changed) for a column not sortable.
    bool Toggle(const QString &column);
    // " ORDER BY " + Prefix + field (+ " DESC").
    QString OrderBy(const QString &prefix = {}) const;
};

} // namespace crm

namespace tvrx {
class TVarList;
}

namespace crm {

class TCrmOtbors;

// Select + the further tables the active variables of List need +
// "\r\nWHERE " + Fixed + their conditions; the conditions' values go into
// Params (beside what it holds).
QString FilteredStatement(const tvrx::TVarList &list, const QString &select, TOtborTables tables, const QString &fixed,
                          const mrl::db::Dialect &dialect, QVariantMap &params);

// Rows closed and opened again on FilteredStatement + Tail (the order),
// Params and the conditions' values bound; the statement run.
QString OpenFilteredRows(mrl::data::SqlDataSet &rows, mrl::db::Database db, const tvrx::TVarList &list, const QString &select,
                         TOtborTables tables, const QString &fixed, const QString &tail, QVariantMap params = {});

// The filters of one organisation's own lists (the organisations window's
// history, planned contacts and contracts, the warehouse documents of an
// organisation's contracts): the own-records restriction alone.
class TDetailFilters {
public:
    explicit TDetailFilters(TCrmOtbors &otbors);
    ~TDetailFilters();
    tvrx::TVarList &Vars() { return *m_vars; }
    QString Open(mrl::data::SqlDataSet &rows, mrl::db::Database db, const QString &select, TOtborTables tables, const QString &fixed,
                 const QString &tail, const QVariantMap &params) const
    {
        return OpenFilteredRows(rows, db, *m_vars, select, tables, fixed, tail, params);
    }

private:
    std::unique_ptr<tvrx::TVarList> m_vars;
};

// A register that follows some filter variables: each change closes its
// rows, then rebuilds them once; sorting by a column rebuilds too.
class TFilteredRegister {
public:
    virtual ~TFilteredRegister();
    tvrx::TVarList &Vars() { return *m_vars; }
    const tvrx::TVarList &Vars() const { return *m_vars; }
    // Runs after every rebuild the filters caused (the window's refresh).
    std::function<void()> OnRebuilt;

    void LoadSort(tvrx::TValueStore &store) { m_sort.Load(store); }
    void SaveSort(tvrx::TValueStore &store) const { m_sort.Save(store); }
    const QString &SortField() const { return m_sort.field; }
    bool Descending() const { return m_sort.desc; }
    // TRegisterSort::Toggle, then a rebuild.
    bool SortBy(const QString &column);

    virtual void Rebuild() = 0;

protected:
    // Follows the variables of Otbors named in Filters, in that order.
    TFilteredRegister(TCrmOtbors &otbors, std::initializer_list<const char *> filters, TRegisterSort sort);
    virtual void CloseRows() = 0;
    // Opens Rows on Select + the further tables the filters need +
    // "WHERE " + Fixed + the filters' conditions + the sort + Tail, with
    // Fixed's own parameters beside the filters'; gives the statement.
    QString OpenFiltered(mrl::data::SqlDataSet &rows, mrl::db::Database db, const QString &select, TOtborTables tables,
                         const QString &fixed, const QString &tail, const QVariantMap &fixedParams = {});
    TRegisterSort m_sort;

private:
    std::unique_ptr<tvrx::TVarList> m_vars;
    int m_handler = 0;
};

} // namespace crm
