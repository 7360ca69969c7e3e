// The delivery schedule as its window drives it: a stored line lowered
// trims its links in order, the remainder's lines are kept only with their
// flag, "Yes" to the waiting question saves without other changes, a
// refused save names its line and keeps everything pending, and typed
// values not above 0 are refused.

#include "orders/accepted/model/AcceptedSchedule.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

// Fixed4 counts ten-thousandths, so fx(6) is 60000 units, the same scale as the amounts the tables
// store: 200000 there is 20.
Fixed4 fx(qint64 whole)
{
    return Fixed4::fromUnits(whole * 10000);
}

// Requests 1, 2, 3 ask 10 of product 1 each; order 5 (waiting) orders 20
// of it and 4 of product 2, and has confirmed 10 of product 1 on 1 December
// for requests 1, 2, 3 with 4, 4 and 2.
class AcceptedScheduleTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it is checked here before
        // anything touches a database that may not be there.
        if (IsSkipped())
            return;
        srv::installProcedures();
        // Inserted here and not in seed(), which runs again for each case and does not empty
        // _PARTNER: a second run would insert the same partner twice.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('Р1', 'Ромашка')");
        seed();
    }
    void seed()
    {
        // Rows that name others by id go first: links and ordered quantities before the confirmed
        // lines and requests, the order before its partner, products last. Keep that order when
        // adding a table.
        for (const char *table : {"scm_bo_ordered", "scm_bo_accepted", "scm_so_accepted", "scm_bp_delivery", "scm_business_offer",
                                  "scm_so_products", "SCM_supplier_order", "scm_partner", "CRM_PRODUCT"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name) VALUES (1, 'A-1', 'Товар 1'), (2, 'B-2', 'Товар 2')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'Р1')");
        db().exec("INSERT INTO SCM_supplier_order (suo_id, suo_supplier, suo_date, suo_waiting) VALUES (5, 1, :d, :w)",
                  {{"d", day1}, {"w", true}});
        db().exec("INSERT INTO scm_so_products (sop_suo_id, sop_pr_id, sop_amount, sop_sum, sop_deliverydate) VALUES"
                  " (5, 1, 200000, 2000000, :d), (5, 2, 40000, 800000, :d)",
                  {{"d", day1}});
        for (int offer : {1, 2, 3}) {
            db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (:b, 1, :d)", {{"b", offer}, {"d", day1}});
            db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (:b, 1, 100000), (:b, 2, 100000)",
                      {{"b", offer}});
        }
        db().exec("INSERT INTO scm_so_accepted (soa_suo_id, soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut)"
                  " VALUES (5, 1, :d, 100000, 1000000, 0)",
                  {{"d", day1}});
        db().exec("INSERT INTO scm_bo_accepted (boa_bof_id, boa_suo_id, boa_pr_id, boa_soa_deliverydate, boa_amount) VALUES"
                  " (1, 5, 1, :d, 40000), (2, 5, 1, :d, 40000), (3, 5, 1, :d, 20000)",
                  {{"d", day1}});
        // Request 1 also has 3 of product 2 ordered but not yet confirmed, so a later confirmation
        // of product 2 has a quantity to take over.
        db().exec("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount) VALUES (1, 5, 2, 30000)");
    }
    // Renders the whole saved state as one line in four groups: confirmed lines, their links to
    // requests, quantities still only ordered, and the waiting flag. An empty table leaves its
    // group blank, so two separators meet. Dates are not printed, so a moved date does not show
    // here.
    QString stored()
    {
        return rowsOf("SELECT soa_pr_id, soa_amount / 10000 FROM scm_so_accepted ORDER BY 1, soa_deliverydate") + " / "
               + rowsOf("SELECT boa_bof_id, boa_pr_id, boa_amount / 10000 FROM scm_bo_accepted ORDER BY 2, 1") + " / "
               + rowsOf("SELECT bpo_bof_id, bpo_pr_id, bpo_amount / 10000 FROM scm_bo_ordered ORDER BY 2, 1") + " / "
               + rowsOf("SELECT CASE WHEN suo_waiting = :y THEN 1 ELSE 0 END FROM SCM_supplier_order", {{"y", true}});
    }
    // LinksOf gives positions in Links(), not links. Each is written as request:quantity without
    // decimals, "1:4 2:4 3:2" for the seeded line.
    static QString linksOf(const TdmAccShed &dm, int row)
    {
        QStringList out;
        for (int i : dm.LinksOf(row))
            out << QStringLiteral("%1:%2").arg(dm.Links()[i].offer).arg(dm.Links()[i].amount.toString(0));
        return out.join(QLatin1Char(' '));
    }
    const QDateTime day1{QDate(2026, 12, 1), QTime(0, 0)};
};

TEST_P(AcceptedScheduleTest, SavesAsTheUserEditedIt)
{
    // What stored() gives right after seed(). In the first case below, 6 is dealt out in link
    // order: request 1 keeps its 4, request 2 gets the 2 left, request 3 loses its link. The freed
    // 2 and 2 return to the ordered quantities.
    const QString loaded = "1 10 / 1 1 4 | 2 1 4 | 3 1 2 / 1 2 3 / 1";
    const struct {
        const char *what;
        std::function<void(TdmAccShed &)> edit;
        // Chooses SaveAndClose() over Save(), as "Yes" to the question does.
        bool close;
        const char *links; // of line 0 after the edit
        // Null stands for the loaded state with only the waiting flag gone to 0.
        const char *after;
    } cases[] = {
        {"10 lowered to 6 over links 4, 4, 2",
         [](TdmAccShed &dm) { ASSERT_TRUE(dm.SetAmount(0, fx(6))); dm.PostLine(0); }, false, "1:4 2:2",
         "1 6 / 1 1 4 | 2 1 2 / 2 1 2 | 3 1 2 | 1 2 3 / 1"},
        {"raised: no link changes", [](TdmAccShed &dm) { dm.SetAmount(0, fx(12)); dm.PostLine(0); }, false, "1:4 2:4 3:2",
         "1 12 / 1 1 4 | 2 1 4 | 3 1 2 / 1 2 3 / 1"},
        {"the remainder with its flag cleared is neither saved nor taken",
         [](TdmAccShed &dm) {
             // Adds what is ordered but not confirmed: 20 - 10 = 10 of product 1 and all 4 of
             // product 2, hence three lines.
             dm.LoadRemainder();
             ASSERT_EQ(dm.Lines().size(), 3);
             dm.SetSaveRecordAll(false);
             dm.SetDate(0, QDate(2026, 12, 3)); // the stored line still counts
         },
         false, "1:4 2:4 3:2", "1 10 / 1 1 4 | 2 1 4 | 3 1 2 / 1 2 3 / 1"},
        {"the remainder of product 2 kept takes its request's ordered quantity",
         [](TdmAccShed &dm) {
             dm.LoadRemainder();
             // This clears the flag of the stored line of product 1 too, yet it stays saved: the
             // flag decides only over lines not stored before. Of the 4 kept for product 2,
             // request 1 takes its 3, which leaves the ordered group.
             for (int i = 0; i < dm.Lines().size(); ++i)
                 dm.SetSaveRecord(i, dm.Lines()[i].productId == 2);
         },
         false, "1:4 2:4 3:2", "1 10 | 2 4 / 1 1 4 | 2 1 4 | 3 1 2 | 1 2 3 /  / 1"},
        {"\"Yes\" without other changes ends the waiting", [](TdmAccShed &) {}, true, "1:4 2:4 3:2", nullptr},
        {"a deleted line gives its requests back", [](TdmAccShed &dm) { dm.DeleteLine(0); }, false, "",
         " /  / 1 1 4 | 2 1 4 | 3 1 2 | 1 2 3 / 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and each save changes it, so each starts from fresh rows
        // and a fresh module.
        seed();
        TdmAccShed dm(db());
        dm.LoadOrder(5);
        ASSERT_FALSE(dm.IsModified());
        c.edit(dm);
        EXPECT_EQ(linksOf(dm, 0), c.links);
        // Edits, the link trimming included, live in the module's memory until the save.
        EXPECT_EQ(stored(), loaded); // nothing written before the save
        if (c.close)
            EXPECT_TRUE(dm.SaveAndClose());
        else
            EXPECT_TRUE(dm.Save());
        EXPECT_EQ(stored(), c.after ? QString::fromUtf8(c.after) : QStringLiteral("1 10 / 1 1 4 | 2 1 4 | 3 1 2 / 1 2 3 / 0"));
        EXPECT_FALSE(dm.IsModified());
        EXPECT_EQ(dm.OrderClosed, c.close);
    }
}

TEST_P(AcceptedScheduleTest, ARefusedSaveNamesItsLineAndKeepsEverythingPending)
{
    TdmAccShed dm(db());
    dm.LoadOrder(5);
    dm.LoadRemainder(); // 10 more of product 1, 4 of product 2 with request 1's 3
    ASSERT_EQ(dm.Lines().size(), 3);
    // The remainder follows the stored line: 10 of product 1 at index 1, product 2 at index 2.
    const int second = 2;
    ASSERT_EQ(dm.Lines()[second].productId, 2);
    EXPECT_EQ(linksOf(dm, second), "1:3");
    dm.SetSaveRecord(1, false);
    ASSERT_TRUE(dm.SetAmount(second, fx(5))); // above the 4 ordered
    // Moved away from the faulty line, so that the check after the save proves the save itself
    // made that line current.
    dm.CurrentLine = 0;
    const QString before = stored();
    QString shown;
    // The text goes to the handler first, then Save throws mrl::Abort, which carries no message
    // for the caller to show again.
    dm.OnSaveError = [&](const QString &m) { shown = m; };
    EXPECT_THROW(dm.Save(), mrl::Abort);
    EXPECT_EQ(shown, "Нарушение ограничения в выделенном товаре\r\n"
                     "Товар B-2 на 01.12.2026: подтверждено 5.0000 больше заказанного 4.0000");
    EXPECT_EQ(dm.CurrentLine, second);
    // The valid stored line was not written either: the save is all or nothing.
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(dm.IsModified());
    // Mended, the same changes save.
    ASSERT_TRUE(dm.SetAmount(second, fx(4)));
    EXPECT_TRUE(dm.Save());
    // Request 1's 3 moved from the ordered group to the links. The remaining 1 of the 4 belongs to
    // no request.
    EXPECT_EQ(stored(), "1 10 | 2 4 / 1 1 4 | 2 1 4 | 3 1 2 | 1 2 3 /  / 1");
}

TEST_P(AcceptedScheduleTest, EntryRefusesValuesNotAboveZeroAndASecondOrder)
{
    TdmAccShed dm(db());
    dm.LoadOrder(5);
    QString message;
    dm.OnMessage = [&](const QString &m) { message = m; };
    // A module holds one order for its lifetime: the second load is refused with a message and the
    // first order stays loaded.
    EXPECT_THROW(dm.LoadOrder(6), mrl::Abort);
    EXPECT_EQ(message, "Уже загружен заказ 6");
    EXPECT_EQ(dm.OrderId, 5);
    // Zero and -0.0001, the value nearest below it, test both sides of the bound. A refusal
    // returns false, or -1 from AddLink in place of an index, and must not mark the module
    // modified.
    for (const Fixed4 bad : {Fixed4(), Fixed4::fromUnits(-1)}) {
        EXPECT_FALSE(dm.SetAmount(0, bad));
        EXPECT_FALSE(dm.SetPrice(0, bad));
        EXPECT_FALSE(dm.SetRatio(0, bad.toDouble()));
        EXPECT_EQ(dm.AddLink(0, 1, bad), -1);
        EXPECT_FALSE(dm.SetLink(dm.LinksOf(0)[0], 1, bad));
    }
    EXPECT_FALSE(dm.IsModified());
    EXPECT_EQ(dm.Lines()[0].amount, fx(10));
    // A price sets the rouble sum of a rouble line.
    ASSERT_TRUE(dm.SetPrice(0, fx(3)));
    // 3 for each of the 10 pieces gives 30. The currency sum stays 0.
    EXPECT_EQ(dm.Lines()[0].sum, fx(30));
    EXPECT_EQ(dm.Lines()[0].sumValut, Fixed4());
    // The duplicate is a day later, new, kept and without links.
    dm.DuplicateLine(0);
    EXPECT_EQ(dm.Lines()[1].date, QDate(2026, 12, 2));
    EXPECT_EQ(dm.Lines()[1].status, TRowStatus::New);
    EXPECT_EQ(linksOf(dm, 1), "");
}

// TEST_P bodies run only for a suite that is instantiated, so a new fixture needs a line like this
// as well.
MAREL_DB_ENGINES(AcceptedScheduleTest);

} // namespace
} // namespace orders
