// A line split by the lots the company database offers through
// A_POTBOR_PARTIA, on both engines.

#include "tvrx_cs/dialogs/model/LotCard.h"
#include "tvrx_cs/dialogs/model/LotPicking.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs picking against a real company database: QueryLotRows supplies the lots, and TLotPicking
// divides the document line among them. SetUp installs the server procedures before anything
// queries them, then stores one warehouse and article A1 with two lots of 7 and 5, 12 in all. The
// tests share these rows as a base, and some add lots, goods or codes of their own.
class LotPickingDbTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip raised inside the base SetUp ends only that function, so it has to be checked
        // here before the database is touched.
        if (IsSkipped())
            return;
        srv::installProcedures();
        w = insertWarehouse(QStringLiteral("Основной"));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, EDN_V_UPAK)"
                  " VALUES ('A1', :w, 'Чай', 12, 12, 1)",
                  {{"w", w}});
        // L1 is stored first but expires later than L2, so a pick in order of insertion or of name
        // would give a different result from one by expiry.
        for (const auto &[batch, expiry, balance] :
             {std::tuple{"L1", QDate(2027, 5, 1), 7.0}, {"L2", QDate(2027, 3, 1), 5.0}})
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, N10) VALUES ('A1', :w, :p, :s, :q, 9)",
                      {{"w", w}, {"p", QString::fromLatin1(batch)}, {"s", expiry}, {"q", balance}});
        doc.open();
    }
    TGoodsDocument doc;
    int w = 0;
};

TEST_P(LotPickingDbTest, TheEarliestLotsCoverTheLine)
{
    const struct {
        const char *what;
        double qty;
        // A line of 9 empties L2, which expires first, and takes 9 - 5 = 4 from L1. A line of 15
        // gets only the 12 in stock.
        const char *lines;
    } cases[] = {
        {"one lot", 4, "L2 4"},
        {"two lots by expiry", 9, "L2 5 | L1 4"},
        {"all there is", 15, "L2 5 | L1 7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mrl::data::DataSet &t = doc.lines(PageOutgoing);
        doc.resetLines(PageOutgoing);
        t.append();
        t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
        t.fieldByName("ID_SCLAD").setValue(w);
        t.fieldByName("KOLC_PREDM").setValue(c.qty);
        t.fieldByName("PARTIA").setValue(QString(QChar(0xA0)));
        t.post();
        TLotPickContext context;
        context.methodParty = 0; // by the earliest expiry
        // With defContr on, the line takes the lots' retail price from N10, 9 for both, which is
        // checked on every line below.
        context.defContr = true;
        context.rows = [this](const TLotPickParams &p) { return QueryLotRows(db(), p, {}); };
        TLotPicking pick(context);
        ASSERT_TRUE(pick.PickLotsCore(t, true));
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            out << v.value("PARTIA").toString() + ' ' + QString::number(v.value("KOLC_PREDM").toDouble());
            EXPECT_EQ(v.value("Cena_PREDM").toDouble(), 9); // the lots' retail price
        }
        EXPECT_EQ(out.join(" | "), QString::fromLatin1(c.lines));
        // The two lots hold 5 + 7 = 12, so only the line of 15 is short.
        EXPECT_EQ(pick.shortage(), c.qty > 12);
    }
}

TEST_P(LotPickingDbTest, TheFreeLotFieldsOfferTheirValuesOnce)
{
    const struct {
        const char *batch;
        // A null leaves the field unset for that lot. The lots from SetUp have none of the three
        // fields either, and no empty choice may come from them.
        QVariant s50, s75, s100;
    } lots[] = {
        {"L3", QStringLiteral("blue"), QStringLiteral("Box"), QVariant()},
        {"L4", QStringLiteral("amber"), QStringLiteral("Box"), QStringLiteral("x1")},
        {"L5", QStringLiteral("blue"), QVariant(), QStringLiteral("x0")},
    };
    for (const auto &l : lots)
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, S50P, S75P, S100P)"
                  " VALUES ('A1', :w, :p, 1, :a, :b, :c)",
                  {{"w", w}, {"p", QString::fromLatin1(l.batch)}, {"a", l.s50}, {"b", l.s75}, {"c", l.s100}});
    const struct {
        // The length picks the column: 50 reads S50P, 75 S75P and 100 S100P; 20 gives the same
        // values as 50.
        int maxLength;
        // Values come sorted and without repeats: "blue" is on two lots but is offered once, after
        // "amber".
        QStringList values;
    } cases[] = {
        {50, {"amber", "blue"}},
        {20, {"amber", "blue"}},
        {75, {"Box"}},
        {100, {"x0", "x1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LotFieldChoices(db(), c.maxLength), c.values) << c.maxLength;
}

TEST_P(LotPickingDbTest, SerialLotsBecomeBarCodesOfTheirArticle)
{
    // "S002" is another goods' code already: that lot stays on its line, the
    // code is not taken over.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC) VALUES ('B1', :w, 'Кофе')", {{"w", w}});
    db().exec("INSERT INTO SCL_CODE (ARTIC, BAR_KIND, BARCODE, CODE) VALUES ('B1', 0, 'S002', 1)");
    mrl::data::DataSet &t = doc.lines(PageIncoming);
    t.append();
    t.fieldByName("NAME_PREDM").setValue(QStringLiteral("A1"));
    t.fieldByName("ID_SCLAD").setValue(w);
    t.fieldByName("KOLC_PREDM").setValue(3.0);
    // Three units starting at S001 give S001, S002 and S003, so the middle one runs into the code
    // already held by B1.
    t.fieldByName("PARTIA").setValue(QStringLiteral("S001"));
    t.fieldByName("SROK_GODN").setValue(QDate(2027, 6, 1));
    t.post();
    TLotPickContext context;
    context.page = PageIncoming;
    QList<int> answers;
    // Called once for each serial line; the results are kept in order, 0 for a stored code and
    // anything else for a refused one.
    context.saveSerialCode = [&](const QString &article, int idSclad, const QString &lot, const QDate &expiry) {
        answers << SaveSerialLotCode(db(), article, idSclad, lot, expiry);
    };
    TLotPicking pick(context);
    ASSERT_TRUE(pick.SplitIntoSerialLots(t));
    // The refusal of S002 neither drops its line nor stops the split, so S003 is still stored.
    EXPECT_EQ(t.rowCount(), 3);
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0], 0);
    EXPECT_NE(answers[1], 0);
    EXPECT_EQ(answers[2], 0);
    // The row of B1 keeps its article, kind and empty lot, while the new codes carry the lot and
    // kind 9.
    EXPECT_EQ(rowsOf("SELECT ARTIC, PARTIA, BAR_KIND, BARCODE FROM SCL_CODE ORDER BY BARCODE"),
              QStringLiteral("A1 S001 9 S001 | B1  0 S002 | A1 S003 9 S003"));
}

// A parameterized test runs only when its suite is instantiated, so each of the two fixtures needs
// this line of its own.
MAREL_DB_ENGINES(LotPickingDbTest);

// Uses the filled demo company instead of hand-made rows, so it also checks that the demo data has
// lots that can be picked, with a declaration number and a price on them.
class DemoLotPickingTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d, QDate(2026, 12, 17));
        doc.open();
    }
    TGoodsDocument doc;
};

TEST_P(DemoLotPickingTest, TheDemoGoodsOfThreeLotsSplitsAnIssueByLot)
{
    // The article and the warehouse are looked up through lot Л-1, so the test does not depend on
    // the codes the demo data gives them.
    const QString article = db().scalar("SELECT ARTICUL FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("Л-1")}}).toString();
    ASSERT_FALSE(article.isEmpty());
    const int w = db().scalar("SELECT ID_SCLAD FROM SCL_SROK WHERE PARTIA = :p", {{"p", QStringLiteral("Л-1")}}).toInt();
    const struct {
        const char *what;
        double qty;
        // The first two lots are used up before the next one is opened: 20 takes 10 and 10, and 40
        // takes 10 + 15 and the last 15 from Л-3, without a shortage.
        const char *lines;
    } cases[] = {
        {"within the earliest lot", 6, "Л-1 6"},
        {"over two lots", 20, "Л-1 10 | Л-2 10"},
        {"all three", 40, "Л-1 10 | Л-2 15 | Л-3 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        doc.resetLines(PageOutgoing);
        mrl::data::DataSet &t = doc.lines(PageOutgoing);
        t.append();
        t.fieldByName("NUM_PREDM").setValue(1);
        t.fieldByName("NAME_PREDM").setValue(article);
        t.fieldByName("ID_SCLAD").setValue(w);
        t.fieldByName("KOLC_PREDM").setValue(c.qty);
        t.fieldByName("PARTIA").setValue(QString(QChar(0xA0)));
        t.post();
        t.first();
        TLotPickContext context;
        context.page = PageOutgoing;
        context.methodParty = 0; // the earliest expiry first
        context.defContr = true;
        // The lambda keeps its own copy of the database handle and does not refer to the fixture.
        mrl::db::Database d = db();
        context.rows = [d](const TLotPickParams &p) { return QueryLotRows(d, p, QString()); };
        TLotPicking pick(context);
        pick.PickLotsCore(t, false);
        QStringList out;
        for (int row = 0; row < t.rowCount(); ++row) {
            const mrl::data::RowView v = t.rowView(row);
            out << QStringLiteral("%1 %2").arg(v.value("PARTIA").toString()).arg(v.value("KOLC_PREDM").toDouble());
            EXPECT_TRUE(v.value("N_GTD").toString().startsWith(QStringLiteral("10130010/"))) << row;
            EXPECT_GT(v.value("PP4").toDouble(), 0) << row;
        }
        EXPECT_EQ(out.join(QStringLiteral(" | ")), QString::fromUtf8(c.lines));
        EXPECT_FALSE(pick.shortage());
    }
}

MAREL_DB_ENGINES(DemoLotPickingTest);

} // namespace
