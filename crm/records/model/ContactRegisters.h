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
#include "crm/records/model/RegisterSort.h"
#include "crm/shell/model/CrmFilterVars.h"

#include <memory>

namespace crm {

// The technique filter's condition on CN_ID: the contacts linked to one of
// the machines of its value (their VINs, before "-?-", looked up bound);
// "CN_ID IN (NULL)" when none is, so nothing is listed.
QString ContactTechniqueCondition(mrl::db::Database db, const QString &value);

class TContactRegister : public TFilteredRegister {
public:
    TContactRegister(bool history, TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights,
                     const TContactDefaults &defaults);
    ~TContactRegister() override;

    bool IsHistory() const { return m_history; }
    TContactQuery &Rows() { return *m_rows; }

    static bool CanSortBy(const QString &column);

    void Rebuild() override;
    // The statement of the last rebuild and its parameters.
    const QString &Sql() const { return m_sql; }
    QString Caption() const;
    static QString SectionName(bool history) { return history ? QStringLiteral("TfHistory") : QStringLiteral("TfContacts"); }

    // The whole statement without filters and order: what every rebuild starts with.
    static QString SelectText(bool history);

    // With the technique setting on: the register follows the technique
    // filter too, narrowing the contacts to those linked to its machines.
    void FollowTechnique(TCrmOtbors &otbors);

private:
    void CloseRows() override { m_rows->close(); }
    bool m_history;
    bool m_technique = false;
    mrl::db::Database m_db;
    std::unique_ptr<TContactQuery> m_rows;
    QString m_sql;
};

} // namespace crm
