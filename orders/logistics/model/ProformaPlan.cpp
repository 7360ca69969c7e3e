/*
 * Keeps one proforma's instalment plan in memory and saves only the differences. LoadPayPlan must
 * run before editing, since the proforma id and the limit in Whole come from it. The edit methods
 * then mark rows and set the modified flag, WriteChanges turns the marks into one procedure call,
 * and AfterSave makes the rows the new stored state. Row numbers index the full list, deleted rows
 * included, so VisibleRows gives the indexes that may be shown.
 */
#include "orders/logistics/model/ProformaPlan.h"

#include "orders/logistics/model/ProformaFigures.h"
#include "server/ParamDates.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

TdmEditPayPlan::TdmEditPayPlan(mrl::db::Database db) : TDefferedDataModule(std::move(db))
{
    SaveInOneProcedure = true;
}

void TdmEditPayPlan::LoadPayPlan(qint64 proforma)
{
    m_proforma = proforma;
    m_rows.clear();
    mrl::db::Query h(Db());
    h.exec(QStringLiteral("SELECT name_user, pf_cod_valut, pf_sum, pf_plan_oplat FROM scm_proforma JOIN scm_partner ON pf_supplier = par_id"
                          " LEFT JOIN _partner ON par_nuser = n_user WHERE pf_id = :f"),
           {{"f", proforma}});
    if (!h.next())
        throw mrl::Error(QStringLiteral("Счет %1 не найден").arg(proforma));
    SupplierName = h.value(0).toString();
    CodValut = h.value(1).toString().trimmed();
    Whole = FixedOfColumn(h.value(2));
    PlanOplat = h.value(3).toString();
    mrl::db::Query q(Db());
    q.exec(QStringLiteral("SELECT sps_date, sps_sum FROM scm_payshedule WHERE sps_pf_id = :f ORDER BY sps_date"), {{"f", proforma}});
    while (q.next()) {
        const QDate d = srv::DateOfValue(q.value(0));
        // The second date marks the row as stored and keeps its saved date while the first is
        // edited.
        m_rows << TPlanRow{d, d, FixedOfColumn(q.value(1))};
    }
    TDefferedDataModule::AfterSave();
}

Fixed4 TdmEditPayPlan::Planned() const
{
    Fixed4 total;
    for (const TPlanRow &r : m_rows)
        if (!r.deleted)
            total += r.sum;
    return total;
}

QList<int> TdmEditPayPlan::VisibleRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].deleted)
            rows << i;
    return rows;
}

bool TdmEditPayPlan::refuse()
{
    if (OnMessage)
        OnMessage(QStringLiteral("Вся сумма распределена"));
    return false;
}

int TdmEditPayPlan::AddRow()
{
    // With Whole 100 and 60 planned, the new row gets 40; at 100 or above nothing is left and no
    // row is added.
    if (Whole <= Planned()) {
        refuse();
        return -1;
    }
    m_rows << TPlanRow{QDate::currentDate(), QDate(), Whole - Planned(), false, true};
    SetModified(true);
    return int(m_rows.size()) - 1;
}

bool TdmEditPayPlan::SetSum(int row, Fixed4 sum)
{
    TPlanRow &r = m_rows[row];
    // The row's own sum is taken out first: with rows of 60 and 40 under Whole 100, changing 40 to
    // 30 tests 90 and passes, while 41 tests 101 and is refused.
    if (Whole < Planned() - r.sum + sum)
        return refuse();
    r.sum = sum;
    r.changed = true;
    SetModified(true);
    return true;
}

bool TdmEditPayPlan::SetPercent(int row, Fixed4 percent)
{
    return SetSum(row, InstalmentOfPercent(Whole, percent));
}

void TdmEditPayPlan::SetDate(int row, const QDate &date)
{
    m_rows[row].date = date;
    m_rows[row].changed = true;
    SetModified(true);
}

void TdmEditPayPlan::DeleteRow(int row)
{
    m_rows[row].deleted = true;
    SetModified(true);
}

std::optional<double> TdmEditPayPlan::Percent(int row) const
{
    return InstalmentPercent(m_rows[row].sum, Whole);
}

void TdmEditPayPlan::WriteChanges()
{
    QVariantList rows;
    for (const TPlanRow &r : m_rows) {
        const bool stored = r.storedDate.isValid();
        // Added and deleted between two saves: there is no stored row to delete.
        if (r.deleted && !stored)
            continue;
        const char *action = r.deleted ? "delete" : !stored ? "insert" : r.changed ? "update" : nullptr;
        if (!action)
            continue;
        rows << QVariantMap{{"action", action},
                            {"date", QDateTime(r.date, QTime(0, 0))},
                            {"old_date", QDateTime(stored ? r.storedDate : r.date, QTime(0, 0))},
                            {"sum", r.sum.units()}};
    }
    try {
        mrl::db::callProcedure(Db(), "scm_save_payshedule", {{"pf_id", m_proforma}, {"rows", rows}});
    } catch (const mrl::Abort &) {
        throw;
    } catch (const mrl::Error &e) {
        // Rewrapped as a save error with the same text, while an abort passes through unchanged.
        throw EDDMSaveError(e.message());
    }
}

void TdmEditPayPlan::AfterSave()
{
    // Later rows move up here, so indexes taken before a save may no longer fit.
    m_rows.removeIf([](const TPlanRow &r) { return r.deleted; });
    for (TPlanRow &r : m_rows) {
        r.storedDate = r.date;
        r.changed = false;
    }
    TDefferedDataModule::AfterSave();
}

} // namespace orders
