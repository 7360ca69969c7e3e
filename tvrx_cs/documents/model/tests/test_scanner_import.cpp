// A scanned file on a page: the quantities before it is read, the lots'
// prices and the lines without quantity after it.

#include "tvrx_cs/documents/model/ScannerImport.h"
#include "tvrx_cs/documents/model/tests/LineFixture.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class ScannerImportTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *code : {"A", "B", "C"})
            addGoods(code, code, 100, 10, 10);
    }
    // A line of Code with Lot (empty: none), Quantity and Price.
    void line(const QString &code, const QString &lot, double qty, double price)
    {
        mrl::data::DataSet &t = table();
        if (lot.isEmpty()) {
            add(code, {.silent = true});
        } else {
            // A lot's line: appended by hand.
            t.append();
            WriteLineField(t, "NAME_PREDM", code);
            WriteLineField(t, "ID_SCLAD", w);
            WriteLineField(t, "NUM_PREDM", t.rowCount());
            WriteLineField(t, "PARTIA", lot);
            t.post();
        }
        if (!t.isEditing())
            t.edit();
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        WriteLineField(t, "KOLC_PREDM", qty);
        WriteLineField(t, "Cena_PREDM", price);
        t.post();
    }
    QString prices()
    {
        mrl::data::DataSet &t = table();
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            t.setCurrentRow(row);
            out << QStringLiteral("%1/%2 %3 %4")
                       .arg(LineFieldText(t, "NAME_PREDM"), LineFieldText(t, "PARTIA"))
                       .arg(LineFieldNumber(t, "KOLC_PREDM"))
                       .arg(LineFieldNumber(t, "Cena_PREDM"));
        }
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(ScannerImportTest, PreparationClearsOrNegatesEveryQuantity)
{
    line("A", "", 3, 100);
    line("B", "", 2, 100);
    PrepareScanQuantities(entry, PageOutgoing, TScanPreparation::Negate);
    EXPECT_EQ(prices(), "A/ -3 100 | B/ -2 100");
    EXPECT_FALSE(entry.doc.TotalsEnabled) << "the import switches the totals on again";
    PrepareScanQuantities(entry, PageOutgoing, TScanPreparation::Clear);
    EXPECT_EQ(prices(), "A/ 0 100 | B/ 0 100");
}

TEST_P(ScannerImportTest, LotsTakeThePriceOfTheirGoodsAndEmptyLinesGo)
{
    struct Line {
        const char *code, *lot;
        double qty, price;
    };
    const struct {
        const char *what;
        std::vector<Line> lines;
        const char *after;
        bool newGoods;
    } cases[] = {
        {"a scanned lot of a bill's line", {{"A", "", 0, 120}, {"A", "L1", 3, 0}}, "A/L1 3 120", false},
        {"a scanned line without lot is new", {{"A", "", 0, 120}, {"B", "", 2, 100}}, "B/ 2 100", true},
        {"a lot without its goods' line is new", {{"C", "L2", 1, 0}}, "C/L2 1 0", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(PageOutgoing);
        for (const Line &l : c.lines)
            line(l.code, l.lot, l.qty, l.price);
        EXPECT_EQ(SettleScannedBillLines(entry, *lines, PageOutgoing), c.newGoods);
        EXPECT_EQ(prices(), c.after);
    }
}

TEST_P(ScannerImportTest, InventoryByBalanceIsTheCountLessTheFact)
{
    line("A", "", 7, 100);
    table().edit();
    WriteLineField(table(), "FactOstatok", 10.0);
    table().post();
    CountedLessFact(entry, PageOutgoing);
    EXPECT_EQ(prices(), "A/ -3 100");
}

MAREL_DB_ENGINES(ScannerImportTest);

} // namespace
