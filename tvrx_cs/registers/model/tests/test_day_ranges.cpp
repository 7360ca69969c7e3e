// The date filters of the registers over days written every way a day
// reaches the database: through the procedures and through a writer that
// binds the day's midnight. A range counts its first and last day, and a
// range one day shorter at each end counts neither. A new date filter of a
// register joins the table.

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/PaymentRegisterFilter.h"

#include "server/payments/tests/PaymentsDb.h"

#include "client/QueryNodes.h"

#include "platform/db/Query.h"

namespace tvrx {
namespace {

using namespace pay_testing;

// A suite name of its own lets the parameterised test below be instantiated separately from the
// other suites built on PaymentsDbTest.
class DayRangeTest : public PaymentsDbTest {};

TEST_P(DayRangeTest, ARangeCountsItsFirstAndLastDay)
{
    const QDate first(2026, 3, 1), last(2026, 3, 31);
    // Saves an incoming document through the procedure, which gets the day as text, and returns
    // the new UNICUM_NUM. The payment helper below does the same for UNICUM_PLT.
    const auto doc = [this](const QDate &day) {
        const auto r = save(db(), srv::KindIncoming, {goodsLine(1, "A1", 1, sclad[0], srv::KindIncoming)},
                            {{"date_p_por", day.toString("dd.MM.yyyy")}});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_num").toInt();
    };
    const auto payment = [this](const QDate &day) {
        const auto r = pay(db(), {}, {{"date_p_por", day.toString("dd.MM.yyyy")}});
        EXPECT_EQ(r.returnValue, 0);
        return r.output("unicum_plt").toInt();
    };
    // Through the procedures, and rewritten by a writer binding the midnight.
    const QList<int> docs = {doc(first), doc(last), doc(first.addDays(5)), doc(first.addDays(6))};
    const QList<int> pays = {payment(first), payment(last), payment(first.addDays(5)), payment(first.addDays(6))};
    // Entries 2 and 3 were saved on March 6 and 7 and now move to midnight of March 1 and March
    // 31. Entries 0 and 1 keep whatever the procedures stored for those same two days, so both
    // ways of writing a day are compared. Without the move they would stay inside the shorter
    // range and spoil the inner results.
    for (int i : {2, 3}) {
        const QDateTime midnight = (i == 2 ? first : last).startOfDay();
        db().exec("UPDATE SCL_NAKL SET DATE_P_POR = :d WHERE UNICUM_NUM = :u", {{"d", midnight}, {"u", docs[i]}});
        db().exec("UPDATE SCL_PLAT SET DATE_P_POR = :d WHERE UNICUM_PLT = :u", {{"d", midnight}, {"u", pays[i]}});
    }
    // The payments were made without naming a warehouse, while the filter below is limited to two
    // of them, so all are put into the first.
    db().exec("UPDATE SCL_PLAT SET ID_SCLAD = :s", {{"s", sclad[0]}});

    // The statements have no ORDER BY, so the numbers are sorted here and the expected lists go
    // through sorted() as well.
    const auto idsOf = [this](const QString &sql, const QVariantMap &params) {
        mrl::db::Query q(db(), sql);
        q.bindAll(params);
        q.exec();
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        std::sort(out.begin(), out.end());
        return out;
    };
    // whereClause writes the values to bind into params while it builds the text, so the text must
    // be complete before the query is run with them.
    const auto ids = [&](const QString &select, const mrl::db::SqlFilter &f) {
        QVariantMap params;
        const QString sql = select + f.joinText() + f.whereClause(db().dialect(), params);
        return idsOf(sql, params);
    };
    TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), true);
    TOtborValues values;
    TDocFilterInputs docInputs;
    docInputs.dialect = &db().dialect();
    docInputs.menu = &menu;
    // Only a pointer is stored, so the dates set later in the loop reach each filter when its case
    // is run.
    docInputs.values = &values;
    docInputs.warehouseIds = {QString::number(sclad[0]), QString::number(sclad[1])};
    TPaymentFilterInputs payInputs;
    // Copies just the part both input types share: dialect, menu, values and warehouses. It must
    // come after docInputs is filled, and both then look at the same menu and values.
    static_cast<TRegisterFilterSession &>(payInputs) = docInputs;

    const auto sorted = [](QList<int> l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    const struct {
        const char *what;
        std::function<QList<int>()> run;
        QList<int> whole, inner; // over [first, last] and over [first + 1, last - 1]
    } cases[] = {
        {"goods-document register",
         [&] { return ids("SELECT SCL_NAKL.UNICUM_NUM FROM SCL_NAKL", BuildDocRegisterFilterSQL(docInputs, 0, 255)); },
         sorted(docs), {}},
        {"payment register",
         [&] { return ids("SELECT SCL_PLAT.UNICUM_PLT FROM SCL_PLAT", BuildPaymentRegisterFilterSQL(payInputs, 0, 255)); },
         sorted(pays), {}},
        {"payments up to the period's end",
         [&] {
             // This period has no lower bound. Ending on March 30 it loses the two payments of
             // March 31 but keeps the two of March 1, even though DateFrom is then March 2.
             return ids("SELECT SCL_PLAT.UNICUM_PLT FROM SCL_PLAT",
                        BuildPaymentRegisterFilterSQL(payInputs, 0, 255, TPaymentPeriod::UpToEnd));
         },
         sorted(pays), sorted({pays[0], pays[2]})},
        {"OLAP modules' query builder",
         [&] {
             TQueryNodes q(QStringLiteral("select UNICUM_PLT from "), QStringLiteral("q"), QStringLiteral("SCL_PLAT"));
             AddDateCondition(q.MainTable(), QStringLiteral("DATE_P_POR"), TDateMode::Between, values.DateFrom, values.DateTo);
             TSqlCommandBuilder b(db().dialect());
             q.BuildCommand(b);
             return idsOf(b.CommandText(), b.Params());
         },
         sorted(pays), {}},
        {"payments before the period",
         [&] {
             // The mirror case: nothing lies before March 1, but once the period starts on March 2
             // both payments of March 1 do, the midnight one included.
             return ids("SELECT SCL_PLAT.UNICUM_PLT FROM SCL_PLAT",
                        BuildPaymentRegisterFilterSQL(payInputs, 0, 255, TPaymentPeriod::BeforeStart));
         },
         {}, sorted({pays[0], pays[2]})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        values.DateFrom = first;
        values.DateTo = last;
        EXPECT_EQ(c.run(), c.whole);
        // March 2 to March 30 excludes the edge days. A stored midnight of March 31 shows up here
        // if the upper bound reaches into the next day, and one of March 1 if the lower bound
        // starts too early.
        values.DateFrom = first.addDays(1);
        values.DateTo = last.addDays(-1);
        EXPECT_EQ(c.run(), c.inner);
    }
}

MAREL_DB_ENGINES(DayRangeTest);

} // namespace
} // namespace tvrx
