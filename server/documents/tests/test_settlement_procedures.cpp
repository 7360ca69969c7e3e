// The payment-date and turnover procedures on a small fixture: the payment
// kind and salary sum written in one call, the document read as receipt
// lines with what is left to pay, and the counterparty's turnover, free
// advertising and opening balance over periods and warehouse lists.

#include "server/ProcedureRegistry.h"
#include "server/documents/SettlementProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

using mrl::db::ProcResult;

namespace {

// Runs I_REPLACE_NAL, I_GET_NAKL_AS_CHECK and I_RECL_PROC against rows inserted straight into
// SCL_NAKL and SCL_MOVE, then checks the columns, result set or output parameters that come back.
// SetUp installs the procedures and creates two warehouses and article A1, on which the lines
// written by document() depend. Each test stores its own documents through document(), calls a
// procedure by name and compares the outcome with sums worked out by hand from those lines.
// Refused input is expected to arrive as mrl::Error.
class SettlementProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base SetUp can skip or fail without throwing, so its state has to be tested here
        // before the inserts use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        // Department 2 is what the receipt-line test expects back in DEPARTAM, since SCL_MOVE is
        // filled without a department.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DEPARTAM) VALUES ('A1', :w, 'Мыло', 2)",
                  {{"w", w1}});
    }

    // A document of Org with lines (warehouse, date, sum, paid, accounting sum).
    struct Line {
        int warehouse;
        QDate date;
        // sum minus paid is what remains to be paid. A line with sum 0 and a nonzero accounting
        // value stands for goods given free of charge.
        double sum, paid, accounting;
    };
    // Writes one header and its lines and returns the document number. The list must not be empty,
    // because the header takes its warehouse and date from the first line. Lines may name other
    // warehouses, which is how one document spans w1 and w2.
    int document(const QString &org, const QList<Line> &lines, bool cash = false, const QString &kind = "Р")
    {
        // The counter is raised before use, so the first document of a test is 101.
        const int id = ++m_doc;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR, NOT_NAL, STND_UCHET)"
                  " VALUES (:u, :k, :o, :w, :d, :c, :s)",
                  {{"u", id}, {"k", kind}, {"o", org}, {"w", lines.front().warehouse}, {"d", lines.front().date},
                   {"c", cash}, {"s", true}});
        int n = 0;
        // Lines are numbered from 1 in list order. The currency columns are the rouble sums
        // divided by 100, so a line of 100 with 40 paid stores 1 and 0.4.
        for (const Line &l : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " ORG_PREDM, KOLC_PREDM, SUM_PREDM, SUM_OPL, SUM_VALUT, SUMVAL_OPL, SUM_UCHET, NOT_NAL, VOZVRAT_PR)"
                      " VALUES (:u, :n, 'A1', :w, :k, :d, :o, 1, :s, :p, :sv, :pv, :a, :c, :r)",
                      {{"u", id}, {"n", ++n}, {"w", l.warehouse}, {"k", kind}, {"d", l.date}, {"o", org},
                       {"s", l.sum}, {"p", l.paid}, {"sv", l.sum / 100}, {"pv", l.paid / 100}, {"a", l.accounting},
                       {"c", cash}, {"r", false}});
        return id;
    }
    ProcResult turnover(const QString &org, const QVariant &one, const QVariant &list, const QString &from,
                        const QString &to)
    {
        return mrl::db::callProcedure(db(), "I_RECL_PROC",
                                      {{"org", org}, {"id_sclad", one}, {"s_id", list}, {"date1", from}, {"date2", to}});
    }

    int w1 = 0, w2 = 0;

private:
    int m_doc = 100;
};

TEST_P(SettlementProceduresTest, ReplaceNalWritesTheKindAndTheSalaryInOneCall)
{
    const int doc = document("ORG1", {{w1, QDate(2026, 3, 1), 100, 0, 80}}, false);
    // The invalid QVariant passes a null salary, and the check on SUM_ZRP below makes sure it
    // stays null instead of becoming 0.
    mrl::db::callProcedure(db(), "I_REPLACE_NAL", {{"un", doc}, {"not_nal", true}, {"zrp", QVariant()}});
    EXPECT_TRUE(db().scalar("SELECT NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toBool());
    // The payment kind is held in the header and repeated in the lines, so both tables have to
    // follow the call.
    EXPECT_TRUE(db().scalar("SELECT NOT_NAL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}).toBool());
    EXPECT_TRUE(db().scalar("SELECT SUM_ZRP FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).isNull());

    mrl::db::callProcedure(db(), "I_REPLACE_NAL", {{"un", doc}, {"not_nal", false}, {"zrp", 12500.5}});
    EXPECT_FALSE(db().scalar("SELECT NOT_NAL FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toBool());
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM_ZRP FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", doc}}).toDouble(), 12500.5);

    // A salary that is no number and an unknown document change nothing.
    EXPECT_THROW(mrl::db::callProcedure(db(), "I_REPLACE_NAL", {{"un", doc}, {"not_nal", true}, {"zrp", "12;5"}}),
                 mrl::Error);
    // The preceding successful call left the kind false and the refused one asked for true, so
    // false here proves that the bad salary stopped the kind from being written too.
    EXPECT_FALSE(db().scalar("SELECT NOT_NAL FROM SCL_MOVE WHERE UNICUM_NUM = :u", {{"u", doc}}).toBool());
    try {
        mrl::db::callProcedure(db(), "I_REPLACE_NAL", {{"un", 999}, {"not_nal", true}, {"zrp", QVariant()}});
        ADD_FAILURE() << "an unknown document was accepted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Документ не найден"));
    }
}

TEST_P(SettlementProceduresTest, TheDocumentAsReceiptLinesCarriesWhatIsLeftToPay)
{
    const struct {
        const char *what;
        QList<Line> lines;
        // The expected remainders are joined by spaces in row order, so a missing, extra or
        // reordered row fails the comparison as well. For the partly paid case 100 - 40 and 50 -
        // 50 give "60 0".
        const char *left; // SUM_OPL of each line
        // Expected VALUTROUBL on every returned row: true while the remainder is zero or more,
        // false for the overpaid line with -30.
        bool settles;
    } cases[] = {
        {"unpaid", {{w1, QDate(2026, 3, 1), 100, 0, 0}, {w1, QDate(2026, 3, 1), 50.5, 0, 0}}, "100 50.5", true},
        {"partly paid", {{w1, QDate(2026, 3, 1), 100, 40, 0}, {w1, QDate(2026, 3, 1), 50, 50, 0}}, "60 0", true},
        {"paid beyond its sum", {{w1, QDate(2026, 3, 1), 100, 130, 0}}, "-30", false},
    };
    for (const auto &c : cases) {
        const int doc = document("ORG1", c.lines, true);
        const ProcResult r = mrl::db::callProcedure(db(), "I_GET_NAKL_AS_CHECK", {{"unicum_num", doc}, {"arch", false}});
        const mrl::db::ResultTable &t = r.resultSet();
        QStringList left;
        for (int i = 0; i < t.rowCount(); ++i) {
            left << QString::number(t.value(i, "SUM_OPL").toDouble());
            EXPECT_EQ(t.value(i, "DEPARTAM").toInt(), 2) << c.what;
            EXPECT_TRUE(t.value(i, "NOT_NAL").toBool()) << c.what;
            EXPECT_EQ(t.value(i, "VALUTROUBL").toBool(), c.settles) << c.what;
        }
        EXPECT_EQ(left.join(' '), QString::fromLatin1(c.left)) << c.what;
        // The currency remainder follows the same subtraction: (100 - 40) / 100 = 0.6. A tolerance
        // is used because such fractions are not exact in binary.
        EXPECT_NEAR(t.value(0, "SUMVAL_OPL").toDouble(), (c.lines[0].sum - c.lines[0].paid) / 100, 1e-9) << c.what;
    }
    // An archive switch that names the wrong table gives no lines.
    const int doc = document("ORG1", {{w1, QDate(2026, 3, 1), 10, 0, 0}});
    EXPECT_EQ(mrl::db::callProcedure(db(), "I_GET_NAKL_AS_CHECK", {{"unicum_num", doc}, {"arch", true}}).resultSet().rowCount(), 0);
}

TEST_P(SettlementProceduresTest, TurnoverFreeAdvertisingAndOpeningBalance)
{
    // ORG1 buys on both warehouses and gets goods free of charge before and
    // within the period; ORG2 never got anything free.
    document("ORG1", {{w1, QDate(2026, 1, 10), 0, 0, 15}});                              // free, before
    // Dated on the first day of the period, so the totals also prove that the start date is
    // included.
    document("ORG1", {{w1, QDate(2026, 2, 1), 1500, 0, 900}, {w2, QDate(2026, 2, 1), 500, 0, 300}});
    document("ORG1", {{w1, QDate(2026, 2, 28), 0, 0, 30}});                              // free, last day
    document("ORG1", {{w1, QDate(2026, 3, 1), 700, 0, 400}});                            // after
    document("ORG1", {{w1, QDate(2026, 2, 5), 999, 0, 0}}, false, "П");                   // a receipt
    document("ORG2", {{w1, QDate(2026, 2, 5), 250, 0, 100}});
    // Warehouse lists carry a comma before, between and after the numbers.
    const QString list = QStringLiteral(",%1,%2,").arg(w1).arg(w2);

    const struct {
        const char *org;
        QVariant one, list;
        double sum;
        // Null means that nothing was given free in the period, which differs from a sum of 0.
        QVariant free;
        // The free line of 10 January, with accounting sum 15, gives -15. It lies on w1, so the
        // case limited to w2 opens at 0.
        double opening;
    } cases[] = {
        {"ORG1", QVariant(), QVariant(), 2000, 30.0, -15},
        {"ORG1", w1, QVariant(), 1500, 30.0, -15},
        {"ORG1", QVariant(), QStringLiteral(",%1,").arg(w2), 500, QVariant(), 0},
        {"ORG1", QVariant(), list, 2000, 30.0, -15},
        {"ORG2", QVariant(), QVariant(), 250, QVariant(), 0},
        {"NOBODY", QVariant(), QVariant(), 0, QVariant(), 0},
    };
    for (const auto &c : cases) {
        // For ORG1 over both warehouses the sum is 1500 + 500 = 2000; the 700 of 1 March and the
        // 999 of kind П stay out. The free line of 28 February gives 30, so the end date counts
        // too.
        const ProcResult r = turnover(c.org, c.one, c.list, "01.02.2026", "28.02.2026");
        const std::string what = QStringLiteral("%1 %2 %3").arg(c.org, c.one.toString(), c.list.toString()).toStdString();
        EXPECT_DOUBLE_EQ(r.output("Sum").toDouble(), c.sum) << what;
        EXPECT_EQ(r.output("Sum0").isNull(), c.free.isNull()) << what;
        if (!c.free.isNull()) {
            EXPECT_DOUBLE_EQ(r.output("Sum0").toDouble(), c.free.toDouble()) << what;
        }
        EXPECT_DOUBLE_EQ(r.output("Sld0").toDouble(), c.opening) << what;
    }
    // A day that does not exist, an empty string and a date with trailing text must all be refused
    // with the same message.
    for (const char *bad : {"31.02.2026", "", "1.2.26x"}) {
        try {
            turnover("ORG1", QVariant(), QVariant(), QString::fromLatin1(bad), "28.02.2026");
            ADD_FAILURE() << bad;
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Неправильная дата!")) << bad;
        }
    }
    // One entry that is not a number rejects the whole list, even though the entry before it is
    // numeric.
    EXPECT_THROW(turnover("ORG1", QVariant(), ",1,x,", "01.02.2026", "28.02.2026"), mrl::Error);
}

MAREL_DB_ENGINES(SettlementProceduresTest);

} // namespace
