// The procedures of the reservation tables: checks and changes of one
// workstation's reservations, the workstation ids, and the lock that makes
// a check and its reservation one step for every other connection.

#include "server/ProcedureRegistry.h"
#include "server/reservation/ReservationProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QThread>

#include <atomic>
#include <ostream>
#include <thread>

// Readable failure messages for the rows compared below.
using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// The seeded rows and expected texts below write this id as a literal 1, and use 2 and 3 for the
// other workstations, so the value cannot change alone.
constexpr int Me = 1;

TEST(ReservationProcedures, RegistersTheirNames)
{
    // names() is compared as an ordered list, so a procedure added to the registration has to be
    // entered here at its alphabetical place.
    srv::ProcedureRegistry registry;
    srv::RegisterReservationProcedures(registry);
    EXPECT_EQ(registry.names(), QStringList({"A_TR_CHANGE_NR", "A_TR_CHANGE_NS", "A_TR_CLEAR_NR", "A_TR_CLEAR_NS",
                                             "A_TR_GET_NR", "A_TR_GET_NS", "A_TR_GET_USERID"}));
}

// Gives each test the goods A1 in two warehouses: w, with 5 free units, where the procedures are
// called, and other, whose rows show whether a procedure reaches outside its warehouse. reserve()
// writes reservations from short texts and reservations() reads them back in the same form, so a
// test compares table contents as string lists.
class ReservationProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp() only returns from that function; without this test the code
        // below would go on without a usable database.
        if (IsSkipped())
            return;
        srv::RegisterReservationProcedures(registry);
        w = addWarehouse("Основной");
        other = addWarehouse("Второй");
        // Fact 6, free 5 (one unit in a saved bill).
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH) VALUES ('A1', :w, 6, 5)",
                  {{"w", w}});
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, KON_KOLCH, REZ_KOLCH) VALUES ('A1', :w, 1000, 1000)",
                  {{"w", other}});
        // What the other warehouse holds never counts.
        reserve(other, "NR 2 A1 100 - -");
        // Were these 200 units counted for w, every request for a positive amount there would fail
        // against its 5 free units, and the answered sums would be 100 too high.
        reserve(other, "NS 2 A1 100 - -");
    }

    int addWarehouse(const QString &name)
    {
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)", {{"name", name}});
        // The new id is found by name, so each warehouse of a test needs a name of its own.
        return db().scalar("SELECT ID_SCLAD FROM SCLAD_R WHERE NAME_SCLAD = :name", {{"name", name}}).toInt();
    }

    // A row written as "NR user article amount lot date" ("NS ..." for a
    // bill, "-" for no lot or no date).
    void reserve(int warehouse, const QString &row)
    {
        // Fields are split at single spaces and read by position, so an outgoing invoice's row
        // needs all six, with "-" for a blank one. "NR 1 A1 4 L1 2027-01-31" gives user 1, article
        // A1, amount 4, lot L1 and the date.
        const QStringList f = row.split(' ');
        Params p{{"user", f[1].toInt()}, {"w", warehouse}, {"a", f[2]}, {"n", f[3].toDouble()}};
        if (f[0] == "NS") {
            db().exec("INSERT INTO SCL_NS (UserID, ID_SCLAD, SC_Artic, SC_Amount) VALUES (:user, :w, :a, :n)", p);
            return;
        }
        // "-" becomes a null value and so NULL in the column, which reservations() turns back into
        // "-". An empty string stored instead would read back as an empty field and fail the
        // comparison.
        p.insert("lot", f[4] == "-" ? QVariant() : QVariant(f[4]));
        p.insert("srok", f[5] == "-" ? QVariant() : QVariant(QDate::fromString(f[5], Qt::ISODate)));
        db().exec("INSERT INTO SCL_NR (UserID, ID_SCLAD, RN_Artic, RN_Amount, RN_Partia, RN_Srok)"
                  " VALUES (:user, :w, :a, :n, :lot, :srok)",
                  p);
    }

    // The rows of a warehouse written as reserve() takes them, sorted.
    QStringList reservations(int warehouse)
    {
        // Amounts go through QString::number(), which drops trailing zeros: 3.000 reads as "3" and
        // 1.50 as "1.5", whatever scale the column returns. It keeps six significant digits, so
        // larger test amounts would be rounded.
        QStringList rows;
        Query nr(db(), "SELECT UserID, RN_Artic, RN_Amount, RN_Partia, RN_Srok FROM SCL_NR WHERE ID_SCLAD = :w");
        nr.bind("w", warehouse);
        nr.exec();
        while (nr.next())
            rows << QStringList{"NR", nr.value(0).toString(), nr.value(1).toString(),
                                QString::number(nr.value(2).toDouble()),
                                nr.isNull(3) ? "-" : nr.value(3).toString(),
                                nr.isNull(4) ? "-" : nr.value(4).toDate().toString(Qt::ISODate)}
                        .join(' ');
        Query ns(db(), "SELECT UserID, SC_Artic, SC_Amount FROM SCL_NS WHERE ID_SCLAD = :w");
        ns.bind("w", warehouse);
        ns.exec();
        while (ns.next())
            rows << QStringList{"NS", ns.value(0).toString(), ns.value(1).toString(),
                                QString::number(ns.value(2).toDouble()), "-", "-"}
                        .join(' ');
        // Neither query has an ORDER BY, so only this sort makes the result comparable. It is a
        // sort by text: NR rows come before NS rows, then the user id as a string.
        rows.sort();
        return rows;
    }

    Params request(const Params &extra, int user = Me) const
    {
        Params p{{"@UserID", user}, {"@ID_SCLAD", w}, {"@Artic", "A1"}};
        // Entries of extra replace those set above. The case with article A2 relies on it: with A1
        // left in place, its amount of 1 would be granted.
        p.insert(extra);
        return p;
    }

    srv::ProcedureRegistry registry;
    int w = 0;
    int other = 0;
};

TEST_P(ReservationProceduresTest, ChecksAndChangesOneWorkstationsReservations)
{
    // The same day as the "2027-01-31" in the row texts; a reservation is replaced only when both
    // lot and date match, so the two must stay equal.
    const QDate d(2027, 1, 31);
    struct Case {
        const char *name;
        QStringList before;
        const char *procedure;
        Params params; // besides @UserID = Me, @ID_SCLAD and @Artic = A1
        int status;    // -1: a CHANGE procedure, no answer
        // Compared only for the GET procedures; the CHANGE cases carry zeros here that nothing
        // reads.
        double nr, ns; // what the others hold, as answered
        QStringList after;
    };
    // The free balance is 5 throughout. With 1 + 1 held by others, 3 just fits and 3.5 makes 5.5.
    // Replacing the own L1 row of 2 by 4 gives 1 + 4 = 5, while an own row of another lot counts:
    // 3 + 3 = 6 is refused although the others hold 0. A missing amount is 0 and releases the row
    // even when another workstation holds 9. A CHANGE stores 7 beside 5, and its empty lot finds
    // the row whose lot is NULL.
    const Case cases[] = {
        {"fits beside the others", {"NR 2 A1 1 - -", "NS 3 A1 1 - -"}, "A_TR_GET_NR",
         {{"@Amount", 3.0}, {"@CriticalValue", 10.0}}, 1, 1, 1,
         {"NR 1 A1 3 - -", "NR 2 A1 1 - -", "NS 3 A1 1 - -"}},
        {"over the free balance", {"NR 2 A1 1 - -", "NS 3 A1 1 - -"}, "A_TR_GET_NR",
         {{"@Amount", 3.5}, {"@CriticalValue", 10.0}}, 0, 1, 1, {"NR 2 A1 1 - -", "NS 3 A1 1 - -"}},
        {"over the caller's limit", {}, "A_TR_GET_NR", {{"@Amount", 3.0}, {"@CriticalValue", 2.0}}, 0, 0, 0, {}},
        {"replaces its own row of the lot", {"NR 1 A1 2 L1 2027-01-31", "NR 2 A1 1 - -"}, "A_TR_GET_NR",
         {{"@Amount", 4.0}, {"@Partia", "L1"}, {"@SROK", d}, {"@CriticalValue", 10.0}}, 1, 1, 0,
         {"NR 1 A1 4 L1 2027-01-31", "NR 2 A1 1 - -"}},
        {"its own other lots count", {"NR 1 A1 3 L1 -"}, "A_TR_GET_NR",
         {{"@Amount", 3.0}, {"@Partia", "L2"}, {"@CriticalValue", 10.0}}, 0, 0, 0, {"NR 1 A1 3 L1 -"}},
        {"a bill counts the invoices", {"NR 2 A1 4 L1 -", "NS 1 A1 1 - -"}, "A_TR_GET_NS",
         {{"@Amount", 1.0}, {"@CriticalValue", 10.0}}, 1, 4, 0, {"NR 2 A1 4 L1 -", "NS 1 A1 1 - -"}},
        {"a bill over the free balance", {"NR 2 A1 4 L1 -", "NS 1 A1 1 - -"}, "A_TR_GET_NS",
         {{"@Amount", 2.0}, {"@CriticalValue", 10.0}}, 0, 4, 0, {"NR 2 A1 4 L1 -", "NS 1 A1 1 - -"}},
        {"no amount releases its row", {"NR 1 A1 2 - -", "NR 2 A1 9 - -"}, "A_TR_GET_NR",
         {{"@CriticalValue", 1.0}}, 1, 9, 0, {"NR 2 A1 9 - -"}},
        {"goods the warehouse lacks", {}, "A_TR_GET_NR", {{"@Artic", "A2"}, {"@Amount", 1.0}, {"@CriticalValue", 10.0}},
         0, 0, 0, {}},
        {"a change is not checked", {"NR 1 A1 2 - -", "NR 2 A1 5 - -"}, "A_TR_CHANGE_NR",
         {{"@Amount", 7.0}, {"@Partia", ""}}, -1, 0, 0, {"NR 1 A1 7 - -", "NR 2 A1 5 - -"}},
        {"a change to 0 removes that lot only", {"NR 1 A1 2 L1 2027-01-31", "NR 1 A1 3 - -"}, "A_TR_CHANGE_NR",
         {{"@Partia", "L1"}, {"@SROK", d}}, -1, 0, 0, {"NR 1 A1 3 - -"}},
        {"a bill's change", {"NS 1 A1 2 - -", "NS 2 A1 2 - -"}, "A_TR_CHANGE_NS", {{"@Amount", 1.5}}, -1, 0, 0,
         {"NS 1 A1 1.5 - -", "NS 2 A1 2 - -"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each starts by emptying w. The other warehouse is left
        // alone, which lets the check after the loop cover all the calls.
        db().exec("DELETE FROM SCL_NR WHERE ID_SCLAD = :w", {{"w", w}});
        db().exec("DELETE FROM SCL_NS WHERE ID_SCLAD = :w", {{"w", w}});
        for (const QString &row : c.before)
            reserve(w, row);

        const ProcResult r = registry.call(db(), c.procedure, request(c.params));
        if (c.status >= 0) {
            // An ASSERT, because rows[0] below would be out of range on an empty result.
            ASSERT_EQ(r.resultSet().rowCount(), 1);
            const QVariantList &answer = r.resultSet().rows[0];
            EXPECT_EQ(answer.value(0).toInt(), c.status);
            EXPECT_DOUBLE_EQ(answer.value(1).toDouble(), c.nr);
            EXPECT_DOUBLE_EQ(answer.value(2).toDouble(), c.ns);
        }
        QStringList after = c.after;
        after.sort();
        EXPECT_EQ(reservations(w), after);
    }
    EXPECT_EQ(reservations(other), QStringList({"NR 2 A1 100 - -", "NS 2 A1 100 - -"}));
}

// A workstation switching the service off or leaving a document drops all
// it holds of one kind, in every warehouse, and nobody else's.
TEST_P(ReservationProceduresTest, ClearingRemovesOneKindOfOneWorkstation)
{
    // Each row guards one limit of clearing: another lot or article of the same workstation,
    // another workstation, the other kind of document, and the other warehouse.
    reserve(w, "NR 1 A1 2 L1 -");
    reserve(w, "NR 1 A2 1 - -");
    reserve(w, "NR 2 A1 3 - -");
    reserve(w, "NS 1 A1 4 - -");
    reserve(other, "NR 1 A1 5 - -");
    // The steps build on each other: the bill of workstation 1 must survive the first and go in
    // the second. The lists are compared as written, so they have to be in sorted order.
    const struct {
        const char *procedure;
        QStringList here, there;
    } steps[] = {
        {"A_TR_CLEAR_NR", {"NR 2 A1 3 - -", "NS 1 A1 4 - -"}, {"NR 2 A1 100 - -", "NS 2 A1 100 - -"}},
        {"A_TR_CLEAR_NS", {"NR 2 A1 3 - -"}, {"NR 2 A1 100 - -", "NS 2 A1 100 - -"}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.procedure);
        registry.call(db(), step.procedure, {{"@UserID", Me}});
        EXPECT_EQ(reservations(w), step.here);
        EXPECT_EQ(reservations(other), step.there);
        // Had the failed call in the first step removed anything of workstation 2, the comparisons
        // of the second step would show it.
        EXPECT_THROW(registry.call(db(), step.procedure, {}), mrl::Error);
    }
}

TEST_P(ReservationProceduresTest, MissingParametersChangeNothing)
{
    reserve(w, "NR 1 A1 2 - -");
    reserve(w, "NS 1 A1 2 - -");
    const QStringList before = reservations(w);
    for (const char *procedure : {"A_TR_GET_NR", "A_TR_GET_NS", "A_TR_CHANGE_NR", "A_TR_CHANGE_NS"}) {
        for (const char *missing : {"@UserID", "@ID_SCLAD", "@Artic"}) {
            SCOPED_TRACE(std::string(procedure) + " " + missing);
            // An amount of 0 means removal, so a call that went ahead with a parameter missing
            // could delete the rows seeded above.
            Params p = request({{"@Amount", 0.0}, {"@CriticalValue", 10.0}});
            p.remove(missing);
            EXPECT_THROW(registry.call(db(), procedure, p), mrl::Error);
        }
    }
    EXPECT_EQ(reservations(w), before);
}

TEST_P(ReservationProceduresTest, WorkstationIdsAreGivenOnceForEachComputer)
{
    auto idOf = [&](Database on, const QString &name) {
        const ProcResult r = registry.call(on, "A_TR_GET_USERID", {{"@CompName", name}});
        EXPECT_EQ(r.resultSet().value(0, "UserID"), r.output("UserID"));
        return r.output("UserID").toInt();
    };
    // Names that differ only in their first eight characters.
    const int first = idOf(db(), "OFFICE01-PC0001");
    const int second = idOf(db(), "OFFICE02-PC0001");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    // The id belongs to the computer's name and not to the connection, and blanks around the name
    // do not count; the two rows found afterwards show that neither call added one.
    EXPECT_EQ(idOf(otherConnection(), "OFFICE01-PC0001"), first);
    EXPECT_EQ(idOf(db(), " OFFICE02-PC0001 "), second);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NRUSER").toInt(), 2);

    for (const QString &bad : {QString(), QStringLiteral("  "), QString(65, QLatin1Char('N'))}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(registry.call(db(), "A_TR_GET_USERID", {{"@CompName", bad}}), mrl::Error);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SCL_NRUSER").toInt(), 2);
}

// A check waits for the reservation another connection has made and not yet
// committed, and then counts it. Without the lock it would pass on the
// units the first one holds.
TEST_P(ReservationProceduresTest, ACheckWaitsForAnotherConnectionsReservation)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite takes the write lock when the transaction begins";
    srv::installProcedures();
    // Five is the whole free balance: either request passes alone, but together they make 10. The
    // user id is added for each side separately.
    const Params last{{"@ID_SCLAD", w}, {"@Artic", "A1"}, {"@Amount", 5.0}, {"@CriticalValue", 5.0}};

    // The reservation held in this process's own transaction; the second comes as a workstation's.
    const mrl::db::InProcessProcedures inProcess(db());
    db().begin(mrl::db::TxMode::Write);
    Params mine = last;
    mine.insert("@UserID", Me);
    const ProcResult held = mrl::db::callProcedure(db(), "A_TR_GET_NR", mine);
    // This must stay ahead of the thread: leaving the test by a failed ASSERT with a joinable
    // std::thread would terminate the process.
    ASSERT_EQ(held.resultSet().rows[0].value(0).toInt(), 1);

    // Polled while the thread runs, hence atomic; status and nr are plain because they are read
    // only after join().
    std::atomic<bool> done{false};
    int status = -1;
    double nr = -1;
    const mrl::db::ConnectionParams where = params();
    std::thread second([&] {
        Database conn;
        Params theirs = last;
        theirs.insert("@UserID", 2);
        try {
            conn = Database::open(where, "second-" + mrl::dbtest::uniqueSuffix());
            const ProcResult r = mrl::db::callProcedure(conn, "A_TR_GET_NR", theirs);
            status = r.resultSet().rows[0].value(0).toInt();
            nr = r.resultSet().rows[0].value(1).toDouble();
        } catch (const std::exception &e) {
            // An exception leaving the thread function would end the whole test program, so it is
            // recorded as a failure here.
            ADD_FAILURE() << e.what();
        }
        if (!conn.isNull())
            conn.remove();
        // Set last and on the failure path too, or the loop below would never end when the call
        // raises before waiting for a lock.
        done = true;
    });
    // Until the second connection waits for the goods row, or is done.
    Database watcher = otherConnection();
    // Polled on a connection of its own: db() is inside the open transaction, for whose length
    // PostgreSQL keeps showing the same snapshot of session activity.
    while (!done && watcher.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND wait_event_type = 'Lock'")
                            .toInt() == 0)
        QThread::msleep(10);
    // Ends the first transaction and with it the row lock; the waiting check goes on and now sees
    // 5 units held, so its own 5 no longer fit.
    db().commit();
    second.join();
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(nr, 5);
    EXPECT_EQ(reservations(w), QStringList({"NR 1 A1 5 - -"}));
}

MAREL_DB_ENGINES(ReservationProceduresTest);

} // namespace
