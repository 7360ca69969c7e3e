#pragma once
// Movement lines that tell the journal's filter, totals and goods card
// apart: eleven lines of eight documents in December 2026 around the
// period of the 1st to the 10th, in two chosen warehouses and one other;
// department, control and shipment dates at 10:00 and 23:59:59.999 of the
// last day and at midnight after it; names that differ only in letter
// case; an apostrophe and a double quote in names, codes and contracts.
// Line n has NUM_PREDMT n; line(n) gives its RECNO.

#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include <QList>

namespace tvrx::testing {

// Besides the lines: a filter state on the period of the 1st to the 10th
// in warehouses 1 and 2, and whole quantities (the decimals come back after).
class JournalDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    TJournalFilterInputs journalInputs();

    TFilterMenuState menu;
    TOtborValues values;

    // RECNO of fixture line N.
    int line(int n) const { return m_recno.value(n); }
    QList<int> lines(const QList<int> &numbers) const;
    int warehouse(int n) const { return m_warehouses.value(n - 1); }

private:
    TDecimalsSettings m_decimals;
    QHash<int, int> m_recno;
    QList<int> m_warehouses;
};

} // namespace tvrx::testing
