#pragma once
// The registers of all contacts, history ("История контактов") and planned
// ("Контакты"): the statement from the filter variables the window follows
// and its sort, each contact listed once with its first linked person, its
// stage's and contract's numbers. The rows are a contact data set, so edits
// and deletes go through its posts.
//
//   TContactRegister reg(true, session.Otbors(), db, rights, defaults);
//   reg.SetSort(store);   reg.Rebuild();   // again on every change of the filters
//   reg.SortBy("CN_DESCR");                // the same column again: descending

#include "crm/records/model/ContactRecords.h"
#include "crm/shell/model/CrmFilterVars.h"

#include <memory>

namespace crm {

class TContactRegister {
public:
    TContactRegister(bool history, TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                     const TContactDefaults &defaults);
    ~TContactRegister();

    bool IsHistory() const { return m_history; }
    TContactQuery &Rows() { return *m_rows; }
    tvrx::TVarList &Vars() { return m_vars; }
    // Runs after every rebuild the filters caused (the window's refresh).
    std::function<void()> OnRebuilt;

    // "SortField" and "bSort" of the class's section; a stored field that is
    // no column of the statement falls back to CN_DATE.
    void LoadSort(tvrx::TValueStore &store);
    void SaveSort(tvrx::TValueStore &store) const;
    const QString &SortField() const { return m_sortField; }
    bool Descending() const { return m_desc; }
    // Sorting by a column: the same again toggles the direction, another
    // starts ascending; false for a column that cannot be sorted.
    bool SortBy(const QString &column);
    static bool CanSortBy(const QString &column);

    void Rebuild();
    // The statement of the last rebuild and its parameters.
    const QString &Sql() const { return m_sql; }
    QString Caption() const;
    static QString SectionName(bool history) { return history ? QStringLiteral("TfHistory") : QStringLiteral("TfContacts"); }

    // The whole statement without filters and order: what every rebuild starts with.
    static QString SelectText(bool history);

private:
    bool m_history;
    mrl::db::Database m_db;
    std::unique_ptr<TContactQuery> m_rows;
    tvrx::TVarList m_vars;
    int m_handler = 0;
    QString m_sortField = QStringLiteral("CN_DATE");
    bool m_desc = false;
    QString m_sql;
};

} // namespace crm
