#pragma once
// Runs a table of date-filter cases over a range and over the range one day
// shorter at each end. A case has `what`, `run()` reading the filter values
// and the expected `whole` and `inner` results.

#include "tvrx_cs/core/model/OtborValues.h"

#include <gtest/gtest.h>

#include <QDate>

namespace tvrx::testing {

template <class Cases>
void ExpectDayRangeCases(TOtborValues &values, const QDate &first, const QDate &last, const Cases &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        values.DateFrom = first;
        values.DateTo = last;
        EXPECT_EQ(c.run(), c.whole);
        values.DateFrom = first.addDays(1);
        values.DateTo = last.addDays(-1);
        EXPECT_EQ(c.run(), c.inner);
    }
}

} // namespace tvrx::testing
