#pragma once
// The register of all contracts ("Договоры"): one row per contract and
// linked organisation that pass the filter variables it follows, sorted by
// the user's stored field. The rows are a contract data set, so edits and
// deletes go through its posts (a delete takes the contract with all its
// links, so a contract of two organisations leaves both rows).
//
//   TContractRegister reg(session.Otbors(), db, rights);
//   reg.LoadSort(store);   reg.Rebuild();
//   reg.SortBy("DG_NUMBER");              // the same column again: descending

#include "crm/records/model/ContractRecords.h"
#include "crm/records/model/StageRecords.h"
#include "crm/records/model/RegisterSort.h"
#include "crm/shell/model/CrmFilterVars.h"

#include <memory>

namespace crm {

class TContractRegister : public TFilteredRegister {
public:
    TContractRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights);
    ~TContractRegister() override;

    TQueryDogovors &Rows() { return *m_rows; }
    static bool CanSortBy(const QString &column);
    static QString SectionName() { return QStringLiteral("TfDogovors"); }
    // The statement without filters and order.
    static QString SelectText();

    void Rebuild() override;
    const QString &Sql() const { return m_sql; }
    QString Caption() const;

private:
    void CloseRows() override { m_rows->close(); }
    mrl::db::Database m_db;
    std::unique_ptr<TQueryDogovors> m_rows;
    QString m_sql;
};

// The register of all stages ("Этапы договора"): one row per stage and
// organisation of its contract that pass the filter variables it follows;
// the rows are a stage data set, new stages are not made here.
class TStageRegister : public TFilteredRegister {
public:
    TStageRegister(TCrmOtbors &otbors, mrl::db::Database db, const tvrx::TSecurityRights &rights);
    ~TStageRegister() override;

    TQueryStage &Rows() { return *m_rows; }
    static bool CanSortBy(const QString &column);
    static QString SectionName() { return QStringLiteral("TfStage"); }

    void Rebuild() override;
    QString Caption() const;

private:
    void CloseRows() override { m_rows->close(); }
    mrl::db::Database m_db;
    std::unique_ptr<TQueryStage> m_rows;
};

} // namespace crm
