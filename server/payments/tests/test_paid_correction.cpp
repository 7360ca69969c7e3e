// A goods document and its payments through a correction: what was paid
// stays paid on the new lines, a line cannot fall below it, and the payment
// a save makes has the document's kind of money.

#include "server/payments/tests/PaymentsDb.h"

#include <cmath>

namespace {

using namespace pay_testing;

class PaidCorrectionTest : public PaymentsDbTest {
protected:
    mrl::db::ProcResult correct(int doc, const QList<std::pair<QString, double>> &lines)
    {
        QList<TStagingLine> staged;
        for (const auto &[article, q] : lines)
            staged << goodsLine(int(staged.size()) + 1, article, q, sclad[0]);
        const QVariant number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}});
        return save(db(), srv::KindOutgoing, staged, {{"corr_unicum", doc}, {"n_plat_por", number}});
    }
    QString paidLines(int doc)
    {
        return rowsOf("SELECT NAME_PREDM, KOLC_PREDM, KOLC_OPL, SUM_OPL, OPLATA_SCH FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                      " ORDER BY NUM_PREDMT",
                      {{"u", doc}});
    }
};

TEST_P(PaidCorrectionTest, ACorrectedPaidInvoiceStaysPaidAndCannotBePaidTwice)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}, {"A2", 5}}, &doc);
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 10, sclad[0]), paidLine(2, rec[1], "A2", 2, sclad[0])}).returnValue, 0);
    const int payment = db().scalar("SELECT MAX(UNICUM_PLT) FROM SCL_PLAT").toInt();

    // Corrected unchanged: the paid quantities and the payment's lines follow the new lines.
    const mrl::db::ProcResult same = correct(doc, {{"A1", 10}, {"A2", 5}});
    ASSERT_EQ(same.returnValue, 0);
    const int id = same.output("unicum_num").toInt();
    EXPECT_EQ(paidLines(id), "A1 10 10 100 true | A2 5 2 20 false");
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}), "false true");
    EXPECT_EQ(rowsOf("SELECT P.NAME_PREDM, M.NAME_PREDM FROM SCL_PMOV P JOIN SCL_MOVE M ON M.RECNO = P.RECNO_MOVE"
                     " AND M.UNICUM_NUM = P.UNICUM_NUM WHERE P.UNICUM_PLT = :p ORDER BY P.NUM_PREDMT",
                     {{"p", payment}}),
              QStringLiteral("A1 A1 | A2 A2"));
    expectPaidEqualsPayments();

    // Below what is paid, or without a paid line: refused with the line and what it has paid; nothing moves.
    const QString before = rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const struct {
        const char *what;
        QList<std::pair<QString, double>> lines;
        const char *refused; // name_predm num_predmt kolc_predm
    } lower[] = {
        {"lower than paid", {{"A1", 8}, {"A2", 5}}, "A1 1 10"},
        {"paid line left out", {{"A1", 10}}, "A2 2 2"},
    };
    for (const auto &c : lower) {
        SCOPED_TRACE(c.what);
        const mrl::db::ProcResult r = correct(id, c.lines);
        EXPECT_EQ(r.returnValue, srv::SaveBelowPaid);
        EXPECT_EQ(QStringList({r.output("name_predm").toString(), r.output("num_predmt").toString(),
                               r.output("kolc_predm").toString()})
                      .join(' '),
                  c.refused);
        db().exec("DELETE FROM TMP_MOVE");
    }
    EXPECT_EQ(paidLines(id), "A1 10 10 100 true | A2 5 2 20 false");
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"), before);

    // Lower but not below what is paid goes in.
    const mrl::db::ProcResult fewer = correct(id, {{"A1", 10}, {"A2", 3}});
    ASSERT_EQ(fewer.returnValue, 0);
    const int last = fewer.output("unicum_num").toInt();
    EXPECT_EQ(paidLines(last), "A1 10 10 100 true | A2 3 2 20 false");

    // Paying the paid line again is refused; the rest of the other line is still open.
    QList<qint64> now;
    mrl::db::Query q(db(), "SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT");
    q.bind("u", last);
    q.exec();
    while (q.next())
        now << q.value(0).toLongLong();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(pay(db(), {paidLine(1, now[0], "A1", 10, sclad[0])}).returnValue, srv::PaymentOverpaid);
    db().exec("DELETE FROM TMP_MOVE");
    EXPECT_EQ(pay(db(), {paidLine(1, now[1], "A2", 1, sclad[0])}).returnValue, srv::PaymentOk);
    EXPECT_EQ(rowsOf("SELECT OPLATA_SCH, CHAST_OPLT FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", last}}), "true false");
    expectPaidEqualsPayments();
    expectLedgerEqualsBalances();
}

// Nor may a corrected line's sum fall below what was paid for it: a lower
// price would leave the line paid beyond its worth.
TEST_P(PaidCorrectionTest, APaidLineCannotBePricedBelowItsPaidSum)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}, {"A2", 10}}, &doc);
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 10, sclad[0]), paidLine(2, rec[1], "A2", 5, sclad[0])}).returnValue, 0);
    const QString paid = paidLines(doc);
    const QString stock = rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2");
    const struct {
        const char *what;
        double a1, a2; // the unit prices corrected to, 10 units each
        const char *refused; // name_predm num_predmt sum_opl; empty: saved
    } cases[] = {
        {"paid 10 x 10, priced 1", 1, 10, "A1 1 100"},
        {"a kopeck short of the paid sum", 9.999, 10, "A1 1 100"},
        {"paid 5 of 10 for 50, priced below 5", 10, 4.99, "A2 2 50"},
        {"paid 5 of 10 for 50, priced 5", 10, 5, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<TStagingLine> staged{goodsLine(1, "A1", 10, sclad[0]), goodsLine(2, "A2", 10, sclad[0])};
        for (const auto &[line, price] : {std::pair{0, c.a1}, std::pair{1, c.a2}}) {
            staged[line].price = price;
            staged[line].sum = std::round(price * 10 * 100) / 100;
        }
        const QVariant number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}});
        const mrl::db::ProcResult r = save(db(), srv::KindOutgoing, staged, {{"corr_unicum", doc}, {"n_plat_por", number}});
        if (!*c.refused) {
            ASSERT_EQ(r.returnValue, 0);
            EXPECT_EQ(paidLines(r.output("unicum_num").toInt()), "A1 10 10 100 true | A2 10 5 50 false");
            continue;
        }
        EXPECT_EQ(r.returnValue, srv::SaveBelowPaid);
        EXPECT_EQ(QStringList({r.output("name_predm").toString(), r.output("num_predmt").toString(),
                               r.output("sum_opl").toString()})
                      .join(' '),
                  c.refused);
        db().exec("DELETE FROM TMP_MOVE");
        EXPECT_EQ(paidLines(doc), paid);
        EXPECT_EQ(rowsOf("SELECT COD_ARTIC, KON_KOLCH FROM SCL_ARTC ORDER BY 1, 2"), stock);
    }
    expectPaidEqualsPayments();
    expectLedgerEqualsBalances();
}

TEST_P(PaidCorrectionTest, ACorrectionSavedPaidPaysOnlyWhatThePaymentsLeft)
{
    int doc = 0;
    const QList<qint64> rec = invoice({{"A1", 10}, {"A2", 3}}, &doc);
    ASSERT_EQ(pay(db(), {paidLine(1, rec[0], "A1", 10, sclad[0]), paidLine(2, rec[1], "A2", 2, sclad[0])}).returnValue, 0);
    const QVariant number = db().scalar("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}});
    // Corrected and saved paid, the save pays only what the payments left unpaid.
    QList<TStagingLine> staged{goodsLine(1, "A1", 10, sclad[0]), goodsLine(2, "A2", 3, sclad[0])};
    for (TStagingLine &l : staged)
        l.paid = true;
    const mrl::db::ProcResult r =
        save(db(), srv::KindOutgoing, staged,
             {{"corr_unicum", doc}, {"n_plat_por", number}, {"oplata_sch", true}, {"sum_por", 130.0}});
    ASSERT_EQ(r.returnValue, 0);
    const int paidDoc = r.output("unicum_num").toInt();
    EXPECT_EQ(paidLines(paidDoc), "A1 10 10 100 true | A2 3 3 30 true");
    EXPECT_EQ(rowsOf("SELECT P.SUM_POR, M.NAME_PREDM, M.KOLC_PREDM FROM SCL_PLAT P JOIN SCL_PMOV M ON M.UNICUM_PLT = P.UNICUM_PLT"
                     " WHERE P.SAVED_WITH = :u",
                     {{"u", paidDoc}}),
              "10 A2 1");
    expectPaidEqualsPayments();
    // Saved unpaid again: back to what the payments paid, the save's own payment kept.
    const mrl::db::ProcResult back = correct(paidDoc, {{"A1", 10}, {"A2", 3}});
    ASSERT_EQ(back.returnValue, 0);
    EXPECT_EQ(paidLines(back.output("unicum_num").toInt()), "A1 10 10 100 true | A2 3 3 30 true");
    expectPaidEqualsPayments();
    // The unpaid rest is gone: nothing is left to pay.
    QList<qint64> records;
    mrl::db::Query q(db(), "SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT");
    q.bind("u", back.output("unicum_num"));
    q.exec();
    while (q.next())
        records << q.value(0).toLongLong();
    EXPECT_EQ(pay(db(), {paidLine(1, records[1], "A2", 1, sclad[0])}).returnValue, srv::PaymentOverpaid);
    db().exec("DELETE FROM TMP_MOVE");
    expectLedgerEqualsBalances();
}

TEST_P(PaidCorrectionTest, ThePaymentASaveMadeStaysWithTheDocumentThroughItsCorrections)
{
    TStagingLine paidLine = goodsLine(1, "A1", 4, sclad[0]);
    paidLine.paid = true;
    const mrl::db::Params paid{{"oplata_sch", true}, {"sum_por", 40.0}};
    const mrl::db::ProcResult s = save(db(), srv::KindOutgoing, {paidLine}, paid);
    ASSERT_EQ(s.returnValue, 0);
    const int doc = s.output("unicum_num").toInt();

    // Corrected unpaid: the payment stays, now the corrected document's.
    const mrl::db::ProcResult unpaid = correct(doc, {{"A1", 4}});
    ASSERT_EQ(unpaid.returnValue, 0);
    const int id = unpaid.output("unicum_num").toInt();
    EXPECT_EQ(paidLines(id), "A1 4 4 40 true");
    EXPECT_EQ(rowsOf("SELECT SAVED_WITH FROM SCL_PLAT"), QString::number(id));
    EXPECT_EQ(correct(id, {{"A1", 3}}).returnValue, srv::SaveBelowPaid);
    db().exec("DELETE FROM TMP_MOVE");
    expectPaidEqualsPayments();

    // Corrected paid: the save's new payment replaces it, never a second one.
    mrl::db::Params again = paid;
    again.insert("corr_unicum", id);
    again.insert("n_plat_por", unpaid.output("n_plat_por"));
    const mrl::db::ProcResult repaid = save(db(), srv::KindOutgoing, {paidLine}, again);
    ASSERT_EQ(repaid.returnValue, 0);
    EXPECT_EQ(paidLines(repaid.output("unicum_num").toInt()), "A1 4 4 40 true");
    EXPECT_EQ(rowsOf("SELECT SAVED_WITH FROM SCL_PLAT"), repaid.output("unicum_num").toString());
    expectPaidEqualsPayments();
    ASSERT_EQ(mrl::db::callProcedure(db(), "I_DELETE_NAKL", {{"unicum_num", repaid.output("unicum_num")}}).returnValue, 0);
    EXPECT_EQ(count("SCL_PLAT"), 0);
    EXPECT_EQ(count("SCL_PMOV"), 0);
}

TEST_P(PaidCorrectionTest, ThePaymentASaveMakesIsCashForACashInvoiceAndBankForTheOther)
{
    const struct {
        bool cash; // the document's NOT_NAL
        bool bank; // the payment's NOT_NAL
    } cases[] = {{true, false}, {false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cash ? "cash" : "bank");
        TStagingLine l = goodsLine(1, "A1", 2, sclad[0]);
        l.paid = true;
        const mrl::db::ProcResult r =
            save(db(), srv::KindOutgoing, {l}, {{"oplata_sch", true}, {"sum_por", 20.0}, {"not_nal", c.cash}});
        ASSERT_EQ(r.returnValue, 0);
        EXPECT_EQ(db().scalar("SELECT NOT_NAL FROM SCL_PLAT WHERE SAVED_WITH = :u", {{"u", r.output("unicum_num")}}).toBool(),
                  c.bank);
    }
}

MAREL_DB_ENGINES(PaidCorrectionTest);

} // namespace
