// The additional information of a new document: which dates start from the
// document date and which start empty.

#include "tvrx_cs/documents/model/DocAdditionalInfo.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

QString infoDates(const tvrx::TDocAdditionalInfo &i)
{
    // The order is that of the dates column in the table below. An empty date leaves nothing
    // between its bars, so "|||||" stands for six empty dates.
    return QStringList{i.OTGRDATE, i.OPLTDATE, i.OTDELDATE, i.VOZVRDATE, i.SCLADDATE, i.SCH_DATE}.join(QLatin1Char('|'));
}

TEST(AdditionalInfoReset, DatesOfANewDocument)
{
    const struct {
        const char *name;
        bool clear, packing, billDate;
        const char *dates; // shipment|payment|department|return|warehouse|tax invoice
    } cases[] = {
        {"plain", false, false, false, "01.03.2026|01.03.2026|01.03.2026|01.03.2026|01.03.2026|01.03.2026"},
        {"cleared", true, false, false, "|||||"},
        {"cleared, bills page of the special mode", true, false, true, "|||||01.03.2026"},
        {"packing", false, true, false, "01.03.2026|01.03.2026|||01.03.2026|01.03.2026"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tvrx::TDocAdditionalInfo info;
        // Old values are put in first, so the check after the call shows that the reset emptied
        // them and not that they were empty from the start.
        info.TOWN_OTPR = info.STATION_OTPR = info.N_ZD_NAKL = info.NAME_TVR = QStringLiteral("прежний");
        // Differs from the document date, so a department date left untouched would show in each
        // case: the plain one expects it replaced, the others expect it empty.
        info.OTDELDATE = QStringLiteral("05.02.2026 10:00:00");
        tvrx::ResetAdditionalInfo(info, QStringLiteral("01.03.2026"), c.clear, c.packing, c.billDate);
        EXPECT_EQ(infoDates(info), c.dates);
        // The joined text is empty only when all four fields are.
        EXPECT_EQ(info.TOWN_OTPR + info.STATION_OTPR + info.N_ZD_NAKL + info.NAME_TVR, "");
    }
}

} // namespace
