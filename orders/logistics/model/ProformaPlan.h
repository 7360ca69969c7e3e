#pragma once
// The payment plan of one proforma edited in memory: dated instalments that
// never add up above the proforma sum, each also shown as a percentage of
// it. A save sends the changes to scm_save_payshedule, which tests the plan
// again under the proforma's lock.
//
//   TdmEditPayPlan plan(db);
//   plan.LoadPayPlan(7);
//   const int row = plan.AddRow();        // -1 with "Вся сумма распределена"
//   plan.SetPercent(row, fx("50"));       // the sum follows
//   plan.Save();

#include "orders/BusOffer/model/DefferedDataModule.h"

#include "platform/base/Fixed4.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace orders {

struct TPlanRow {
    QDate date, storedDate; // storedDate invalid for a new row
    mrl::Fixed4 sum;
    bool deleted = false, changed = false;
};

class TdmEditPayPlan : public TDefferedDataModule {
public:
    explicit TdmEditPayPlan(mrl::db::Database db);

    void LoadPayPlan(qint64 proforma);
    qint64 Proforma() const { return m_proforma; }
    QString SupplierName, CodValut, PlanOplat;
    mrl::Fixed4 Whole; // pf_sum
    mrl::Fixed4 Planned() const;

    const QList<TPlanRow> &Rows() const { return m_rows; }
    QList<int> VisibleRows() const;
    // A new row dated today with the unplanned rest; -1 when all is planned.
    int AddRow();
    // Refused (false, "Вся сумма распределена") above the proforma sum.
    bool SetSum(int row, mrl::Fixed4 sum);
    bool SetPercent(int row, mrl::Fixed4 percent);
    void SetDate(int row, const QDate &date);
    void DeleteRow(int row);
    std::optional<double> Percent(int row) const;

    std::function<void(const QString &)> OnMessage;

protected:
    void FinishEditing() override {}
    void RefreshAfterSave() override {}
    void WriteChanges() override;
    void AfterSave() override;

private:
    bool refuse();
    qint64 m_proforma = 0;
    QList<TPlanRow> m_rows;
};

} // namespace orders
