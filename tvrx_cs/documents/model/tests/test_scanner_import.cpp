// A scanned file on a page: the quantities before it is read, the lots'
// prices and the lines without quantity after it.

#include "tvrx_cs/documents/model/ScannerImport.h"
#include "tvrx_cs/documents/model/SaveMenu.h"
#include "tvrx_cs/documents/model/tests/LineFixture.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Builds lines on a document page, runs one step of the scanner import over them and compares the
// whole page as text. line() goes through table() and moves its current row, while ScanCheckTest's
// put() names its page, so a scan and the lines set against it can stand side by side. Each test
// first fills its pages, then calls the step, then reads them back with prices() or state().
// TearDown is not overridden here, since nothing outside the fixture is changed by these classes.
class ScannerImportTest : public tvrx::testing::LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        for (const char *code : {"A", "B", "C"})
            addGoods(code, code, 100, 10, 10);
    }
    // A line of Code with Lot (empty: none), Quantity and Price.
    void line(const QString &code, const QString &lot, double qty, double price)
    {
        mrl::data::DataSet &t = table();
        // A line without lot goes through add(), a lot's line is written field by field. Quantity
        // and price are set below for both, so a case can ask for a line with quantity 0 or price
        // 0.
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
        // The lot branch has just posted its row, so it must be opened again; the check leaves a
        // row alone that is still being edited after add().
        if (!t.isEditing())
            t.edit();
        // The flag is raised before the two writes and lives to the end of line(), so the post
        // runs under it as well.
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        WriteLineField(t, "KOLC_PREDM", qty);
        WriteLineField(t, "Cena_PREDM", price);
        t.post();
    }
    // One entry per row, "article/lot quantity price": an empty lot leaves the slash, as in "A/ -3
    // 100". The last row is left current.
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
    // Clear runs on the quantities already negated, -3 and -2, and brings both to 0; the price 100
    // stays through both steps.
    PrepareScanQuantities(entry, PageOutgoing, TScanPreparation::Clear);
    EXPECT_EQ(prices(), "A/ 0 100 | B/ 0 100");
}

TEST_P(ScannerImportTest, LotsTakeThePriceOfTheirGoodsAndEmptyLinesGo)
{
    struct Line {
        const char *code, *lot;
        double qty, price;
    };
    // In the first case A stands at 120 with quantity 0 and its lot L1 has quantity 3 and no
    // price: the lot takes 120 and the line with 0 goes. In the last one C has no line to take a
    // price from, so L2 keeps 0 and counts as new.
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
        // The cases share one page, so the lines of the case before must go first.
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
    // Edits the row that line() left current. Counted 7 less the fact of 10 gives -3, and the
    // price is untouched.
    table().edit();
    WriteLineField(table(), "FactOstatok", 10.0);
    table().post();
    CountedLessFact(entry, PageOutgoing);
    EXPECT_EQ(prices(), "A/ -3 100");
}

// A scan on the assembly page set against the lines of another page.
class ScanCheckTest : public ScannerImportTest {
protected:
    // A line of Page: Code at Warehouse (0: the fixture's), its quantity and Field := Other.
    void put(int page, const QString &code, double qty, const char *field = "OLD_KOL", double other = 0, int warehouse = 0)
    {
        mrl::data::DataSet &t = entry.doc.lines(page);
        t.append();
        TScopedFlag updating(entry.doc.UpdatingLine, true);
        WriteLineField(t, "NAME_PREDM", code);
        // Warehouse 0 cannot be asked for here, as it means the fixture's own w.
        WriteLineField(t, "ID_SCLAD", warehouse ? warehouse : w);
        WriteLineField(t, "NUM_PREDM", t.rowCount());
        WriteLineField(t, "KOLC_PREDM", qty);
        WriteLineField(t, field, other);
        t.post();
    }
    // "article quantity/TREB_PREDM" of Page's lines.
    QString state(int page)
    {
        // Rows are read through rowView, without setCurrentRow. put() writes TREB_PREDM only when
        // told to, and a null reads as 0, hence "A 3/0".
        mrl::data::DataSet &t = entry.doc.lines(page);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row)
            out << QStringLiteral("%1 %2/%3")
                       .arg(t.rowView(row).value(QStringLiteral("NAME_PREDM")).toString().trimmed())
                       .arg(t.rowView(row).value(QStringLiteral("KOLC_PREDM")).toDouble())
                       .arg(t.rowView(row).value(QStringLiteral("TREB_PREDM")).toDouble());
        return out.join(QStringLiteral(" | "));
    }
};

TEST_P(ScanCheckTest, TransferAsksWhatTheLinesHeldBefore)
{
    put(PageOutgoing, "A", 4, "OLD_KOL", 6);
    put(PageOutgoing, "B", 1, "OLD_KOL", 0);
    // The old quantity becomes the quantity asked: A holds 4 of 6, while B, with nothing before,
    // asks 0.
    NeedFromOldQuantity(entry, PageOutgoing);
    EXPECT_EQ(state(PageOutgoing), "A 4/6 | B 1/0");
    EXPECT_EQ(ScannerTransferSaveTag(true), SaveTagTransfer);
    EXPECT_EQ(ScannerTransferSaveTag(false), SaveTagOrdinary);
}

TEST_P(ScanCheckTest, LinesTakeAtMostWhatWasScanned)
{
    const int other = w + 1000;
    // Scanned: A 5, B 2, C 0; D elsewhere.
    put(PageAssembly, "A", 5);
    put(PageAssembly, "B", 2);
    put(PageAssembly, "C", 0);
    put(PageAssembly, "D", 3, "OLD_KOL", 0, other);
    // Copies the scanned quantity into TREB_PREDM, which then serves on this page as the rest
    // still to be given out.
    ScannedAsAvailable(entry, PageAssembly);
    EXPECT_EQ(state(PageAssembly), "A 5/5 | B 2/2 | C 0/0 | D 3/3");
    EXPECT_EQ(ScannedQtyOfArticle(entry, PageAssembly, "D", other), 3);
    EXPECT_EQ(ScannedQtyOfArticle(entry, PageAssembly, "D", w), 0);
    // Two lines of A share its 5; B asks more than scanned; C and D are not there.
    put(PageOutgoing, "A", 3);
    put(PageOutgoing, "A", 4);
    put(PageOutgoing, "B", 3);
    put(PageOutgoing, "C", 1);
    put(PageOutgoing, "D", 1);
    // The lines are served in page order: the first A takes 3 of 5, the second asks 4 and gets the
    // 2 left. B asks 3 and gets 2. D was scanned at another warehouse, so its line gets 0 and the
    // scanned 3 stay unused.
    SettleAgainstScan(entry, PageOutgoing, PageAssembly);
    EXPECT_EQ(state(PageOutgoing), "A 3/3 | A 2/4 | B 2/3 | C 0/1 | D 0/1");
    EXPECT_EQ(state(PageAssembly), "A 5/0 | B 2/0 | C 0/0 | D 3/3");
    EXPECT_TRUE(entry.doc.TotalsEnabled);
}

TEST_P(ScanCheckTest, SavedQuantitiesComeOffTheScan)
{
    // DeductSavedFromScan is given no page for the scan, so the assembly page has to be the
    // selected one.
    entry.SelectPage(PageAssembly);
    put(PageAssembly, "A", 5);
    put(PageAssembly, "B", 2);
    put(PageAssembly, "C", 1);
    // The saved invoice: part of A, all of B, more C than scanned, and E never scanned.
    mrl::data::DataSet &saved = entry.doc.lines(PageOutgoing);
    put(PageOutgoing, "A", 3);
    put(PageOutgoing, "B", 2);
    put(PageOutgoing, "C", 4);
    put(PageOutgoing, "E", 1);
    // A keeps 5 - 3 = 2. B comes to 0 and C, 1 less 4, would fall below it, so both lines go; E
    // has no scanned line to reduce.
    DeductSavedFromScan(entry, *lines, saved);
    EXPECT_EQ(state(PageAssembly), "A 2/0");
    EXPECT_EQ(state(PageOutgoing), "A 3/0 | B 2/0 | C 4/0 | E 1/0") << "the saved lines stay as they are";
    EXPECT_TRUE(entry.doc.TotalsEnabled);
}

MAREL_DB_ENGINES(ScannerImportTest);
// Tests are tied to the fixture they name, so the derived fixture needs an instantiation of its
// own.
MAREL_DB_ENGINES(ScanCheckTest);

} // namespace
